#!/usr/bin/env bash
# Builds the tests in a Debug configuration (build-debug/) and runs them: JUCE's assertions and
# leak detector are live there, and a test whose output reports either fails. CI runs this after
# the Release run.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${QUARRION_DEBUG_BUILD_DIR:-build-debug}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
jobs="${QUARRION_JOBS:-2}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARRION_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel "$jobs"

run_ctest=(ctest --test-dir "$build_dir" --no-tests=error --output-on-failure --parallel "$jobs")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "${run_ctest[@]}"
else
    "${run_ctest[@]}"
fi
