#!/usr/bin/env bash
# Builds the project with a sanitizer and runs the test suite under it.
#   tools/sanitize.sh address   ASan + UBSan, in build-asan/
#   tools/sanitize.sh thread    TSan, in build-tsan/
#   tools/sanitize.sh           both, one after the other
# Extra arguments after the first are handed to ctest (for example -R Concurrency).
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
jobs="${QUARRION_JOBS:-2}"
kinds=("${1:-address}")
[ $# -eq 0 ] && kinds=(address thread)
shift || true

for kind in "${kinds[@]}"; do
    case "$kind" in
        address) dir=build-asan ;;
        thread) dir=build-tsan ;;
        *) echo "unknown sanitizer: $kind (address or thread)" >&2; exit 2 ;;
    esac
    # Debug information for readable reports; optimised so the suite runs in reasonable time.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARRION_SANITIZE="$kind" \
        -DQUARRION_BUILD_BENCHMARKS=OFF
    cmake --build "$dir" --parallel "$jobs"

    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tools/sanitizers/lsan.supp:print_suppressions=0}"
    run=(ctest --test-dir "$dir" --no-tests=error --output-on-failure --parallel "$jobs" "$@")
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
        xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
    else
        "${run[@]}"
    fi
done
