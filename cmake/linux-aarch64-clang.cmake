# SPDX-License-Identifier: MIT
# 64-bit Arm Linux build of the library and its tests with the host's clang
# and Debian's cross libraries, run under qemu-user:
#   cmake -S . -B build/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64-clang.cmake \
#         -DMIRDAL_GTEST_SOURCE=/usr/src/googletest
# Packages: clang-14, libc6-dev-arm64-cross, libstdc++-12-dev-arm64-cross,
# libgcc-12-dev-arm64-cross, binutils-aarch64-linux-gnu, qemu-user. Debian's
# gcc cross compilers are not needed (and conflict with gcc-multilib).
set(MIRDAL_CROSS_TRIPLE aarch64-linux-gnu)
set(MIRDAL_CROSS_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-clang.cmake)
