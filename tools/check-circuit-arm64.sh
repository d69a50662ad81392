#!/usr/bin/env bash
# The circuit model on 64-bit ARM, the processor family of current Macs: cross-builds the
# circuit's own CMake test targets (tests/circuit) with clang for aarch64 — the two-lane SIMD code
# must compile and give the same results there — and runs them with ctest under qemu. Configures
# the project with cmake/toolchains/aarch64-linux-gnu-clang.cmake and QUARRION_CIRCUIT_ONLY, so it
# needs no JUCE; GoogleTest is compiled for ARM from Debian's sources. Installs the cross
# compiler, qemu and the tools if they are missing. QUARRION_JOBS (2) sets the parallel jobs.
#
# Usage: tools/check-circuit-arm64.sh [WORK_DIR]   (default: build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build-arm64}"
jobs="${QUARRION_JOBS:-2}"
packages=(clang-14 g++-aarch64-linux-gnu qemu-user libgtest-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
# Warnings fail the check: clang's for aarch64 are ones the host's GCC build never shows.
cmake -S . -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/toolchains/aarch64-linux-gnu-clang.cmake" \
    -DQUARRION_CIRCUIT_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$work" --parallel "$jobs"
ctest --test-dir "$work" --no-tests=error --output-on-failure --parallel "$jobs"
