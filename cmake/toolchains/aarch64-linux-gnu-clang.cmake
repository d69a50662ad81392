# 64-bit ARM Linux (aarch64) with clang 14, against Debian's cross toolchain: the C and C++
# libraries of g++-aarch64-linux-gnu under /usr/aarch64-linux-gnu and its GCC under
# /usr/lib/gcc-cross. Programs built with it run under qemu-aarch64 (qemu-user), so ctest and
# gtest_discover_tests can run the tests on an x86 machine.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu-clang.cmake
#         -DQUARRION_CIRCUIT_ONLY=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUARRION_CROSS_TRIPLE aarch64-linux-gnu)
set(QUARRION_CROSS_ROOT /usr/${QUARRION_CROSS_TRIPLE})

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${QUARRION_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QUARRION_CROSS_TRIPLE})
# --gcc-toolchain=/usr: clang finds the cross GCC's headers, start files and linker there. The
# cross root is not a whole system image, so it is not given as a --sysroot.
set(CMAKE_C_COMPILER_EXTERNAL_TOOLCHAIN /usr)
set(CMAKE_CXX_COMPILER_EXTERNAL_TOOLCHAIN /usr)

# Libraries and packages come from the cross root only, never from the build machine.
set(CMAKE_FIND_ROOT_PATH ${QUARRION_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${QUARRION_CROSS_ROOT})
