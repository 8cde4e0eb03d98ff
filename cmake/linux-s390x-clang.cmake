# SPDX-License-Identifier: MIT
# 64-bit IBM Z Linux build of the library and its tests, the big-endian
# machine of the tests, with the host's clang and Debian's cross libraries,
# run under qemu-user:
#   cmake -S . -B build/s390x -DCMAKE_TOOLCHAIN_FILE=cmake/linux-s390x-clang.cmake \
#         -DMIRDAL_GTEST_SOURCE=/usr/src/googletest
# Packages: clang-14, libc6-dev-s390x-cross, libstdc++-12-dev-s390x-cross,
# libgcc-12-dev-s390x-cross, binutils-s390x-linux-gnu, qemu-user. Debian's
# gcc cross compilers are not needed (and conflict with gcc-multilib).
set(MIRDAL_CROSS_TRIPLE s390x-linux-gnu)
set(MIRDAL_CROSS_QEMU qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-clang.cmake)
