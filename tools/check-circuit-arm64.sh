#!/usr/bin/env bash
# The circuit model on 64-bit ARM, the processor family of current Macs: builds the circuit
# library and its tests with clang for aarch64 (the two-lane SIMD code must compile and give the
# same results there) and runs them under qemu. Installs the cross compiler's headers and qemu if
# they are missing. Needs no JUCE.
#
# Usage: tools/check-circuit-arm64.sh [WORK_DIR]   (default: build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build-arm64}"
packages=(clang-14 g++-aarch64-linux-gnu qemu-user libgtest-dev)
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

sysroot=/usr/aarch64-linux-gnu
gtest=/usr/src/googletest/googletest
cxx=(clang++-14 --target=aarch64-linux-gnu --gcc-toolchain=/usr
     -isystem "$sysroot/include/c++/12" -isystem "$sysroot/include/c++/12/aarch64-linux-gnu"
     -isystem "$sysroot/include" -std=c++17 -O3)

mkdir -p "$work"
objects=()
compile() { # compile SOURCE [flags...]
    local source="$1" object
    shift
    object="$work/$(basename "${source%.*}").o"
    "${cxx[@]}" "$@" -c "$source" -o "$object"
    objects+=("$object")
}

compile "$gtest/src/gtest-all.cc" -w -I"$gtest/include" -I"$gtest"
compile "$gtest/src/gtest_main.cc" -w -I"$gtest/include"
for source in source/circuit/*.cpp; do
    compile "$source" -Wall -Wextra -Werror -Isource
done
# AllocationTests replaces the global operator new and runs in a program of its own on the host.
for source in tests/circuit/*Tests.cpp; do
    [ "$(basename "$source")" = AllocationTests.cpp ] && continue
    compile "$source" -Wall -Wextra -Isource -Itests -I"$gtest/include"
done

aarch64-linux-gnu-g++ -o "$work/quarrion_circuit_tests" "${objects[@]}" -lpthread
qemu-aarch64 -L "$sysroot" "$work/quarrion_circuit_tests"
