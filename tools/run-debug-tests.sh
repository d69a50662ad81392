#!/usr/bin/env bash
# The test run in a Debug configuration (build-debug/): JUCE's assertions and leak detector are
# live there, and a test whose output reports either fails. CI runs it after the Release run.
set -euo pipefail
cd "$(dirname "$0")/.."

QUARRION_BUILD_DIR="${QUARRION_DEBUG_BUILD_DIR:-build-debug}" QUARRION_BUILD_TYPE=Debug \
    QUARRION_BUILD_BENCHMARKS=OFF exec bash tools/run-tests.sh
