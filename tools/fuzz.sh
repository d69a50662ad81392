#!/usr/bin/env bash
# Builds the fuzz configuration (clang 14, libFuzzer, ASan and UBSan) in build-fuzz/ and runs each
# target for a fixed time, one after the other, then reports executions and findings per target.
# Never run by CI; CI replays tests/fuzz/regressions/ through the same entry functions instead.
#
#   tools/fuzz.sh [seconds per target] [target...]
#
# Targets: vst3_state component_state_check state_document preset_file settings_file news_payload
# news_cache (default: all). A finding stops its target's run and is kept in
# build-fuzz/findings/<target>/: minimise it (run the fuzzer with -minimize_crash=1 on it), fix
# the fault, and add the file to tests/fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(vst3_state component_state_check state_document preset_file settings_file
             news_payload news_cache)
fi
build_dir="${QUARRION_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${QUARRION_JOBS:-2}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
# JUCE syncs every file it writes; on a memory file system that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
# UBSan reports stop the run like a crash, so the input is kept.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

seeds_for() {
    case "$1" in
        vst3_state | component_state_check) echo tests/fuzz/seeds/state ;;
        state_document) echo tests/fuzz/seeds/state presets ;;
        preset_file) echo presets ;;
        settings_file) echo tests/fuzz/seeds/settings ;;
        news_payload) echo tests/fuzz/seeds/news_payload tests/newsfeed/payloads ;;
        news_cache) echo tests/fuzz/seeds/news_cache ;;
        *) echo "unknown target: $1" >&2; exit 2 ;;
    esac
}

programs=()
for t in "${targets[@]}"; do
    seeds_for "$t" >/dev/null
    programs+=("quarrion_fuzz_$t")
done

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUARRION_BUILD_FUZZERS=ON -DQUARRION_BUILD_TESTS=OFF -DQUARRION_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target "${programs[@]}"

report=()
status=0
for t in "${targets[@]}"; do
    corpus="$build_dir/corpus/$t"
    findings="$build_dir/findings/$t"
    log="$build_dir/fuzz-$t.log"
    mkdir -p "$corpus" "$findings" "tests/fuzz/regressions/$t"
    before=$(find "$findings" -type f | wc -l)

    echo "== $t: $seconds s"
    start=$(date +%s)
    # The first folder collects new inputs; seeds and kept regressions are read only.
    # shellcheck disable=SC2046
    "$build_dir/tests/fuzz/quarrion_fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" $(seeds_for "$t") "tests/fuzz/regressions/$t" >"$log" 2>&1 || status=1
    elapsed=$(($(date +%s) - start))

    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    sanitizer=$(grep -c 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:' "$log" || true)
    new=$(($(find "$findings" -type f | wc -l) - before))
    report+=("$(printf '%-22s %12s execs %6s s  %3s findings  %3s sanitizer reports' \
        "$t" "${runs:-?}" "$elapsed" "$new" "$sanitizer")")
    tail -n 3 "$log"
done

echo
echo "Fuzz summary ($build_dir/fuzz-<target>.log has each run):"
printf '%s\n' "${report[@]}"
exit $status
