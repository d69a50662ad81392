#!/usr/bin/env bash
# The same tests built with JUCE 8 (the release a macOS build made today gets), in build-juce8/,
# beside Debian's JUCE 7.0.5 of the other runs. JUCE 8.0.12 comes from ../shared/vendor/ next to
# the checkout when it is there (QUARRION_JUCE8_ARCHIVE names another copy); a clone without it
# skips this run. When the JUCE 7 Release build (build/) has its bundles, the cross-build host
# tests load them beside this build's.
set -euo pipefail
cd "$(dirname "$0")/.."

archive="${QUARRION_JUCE8_ARCHIVE:-../shared/vendor/juce-8.0.12.tar.xz}"
if [ ! -f "$archive" ]; then
    echo "JUCE 8 run skipped: $archive is not there (it is not part of a clone)."
    exit 0
fi

build_dir="${QUARRION_JUCE8_BUILD_DIR:-build-juce8}"
juce_dir="$build_dir/juce-source/JUCE-8.0.12"
if [ ! -f "$juce_dir/CMakeLists.txt" ]; then
    mkdir -p "$build_dir/juce-source"
    tar -xJf "$archive" -C "$build_dir/juce-source"
fi

compare=()
other="${QUARRION_COMPARE_WITH:-$PWD/build/Quarrion_artefacts/Release}"
if [ -d "$other/VST3/Quarrion.vst3" ]; then
    compare=(-DQUARRION_COMPARE_WITH="$other")
else
    echo "No JUCE 7 bundles in $other: the cross-build tests skip."
fi

QUARRION_BUILD_DIR="$build_dir" QUARRION_BUILD_BENCHMARKS="${QUARRION_BUILD_BENCHMARKS:-OFF}" \
    exec bash tools/run-tests.sh -DQUARRION_JUCE_PATH="$PWD/$juce_dir" "${compare[@]}"
