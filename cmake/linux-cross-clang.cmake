# SPDX-License-Identifier: MIT
# What the Linux cross builds with clang share (cmake/linux-aarch64-clang.cmake,
# cmake/linux-s390x-clang.cmake set MIRDAL_CROSS_TRIPLE, MIRDAL_CROSS_QEMU and
# CMAKE_SYSTEM_PROCESSOR, then include this). clang --target finds Debian's
# cross layout by itself: the C library and headers in /usr/TRIPLE, libstdc++
# and libgcc under /usr/lib/gcc-cross/TRIPLE, and links with binutils'
# TRIPLE-ld (lld 14 has no s390x). The programs run under qemu-user with that
# C library (-L), which the build's test discovery and ctest use.
set(CMAKE_SYSTEM_NAME Linux)
set(MIRDAL_CROSS_ROOT /usr/${MIRDAL_CROSS_TRIPLE})
if(NOT DEFINED CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER clang-14)
endif()
if(NOT DEFINED CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER clang++-14)
endif()
set(CMAKE_C_COMPILER_TARGET ${MIRDAL_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MIRDAL_CROSS_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRDAL_CROSS_QEMU} -L ${MIRDAL_CROSS_ROOT})
# Libraries and packages of the target only; programs (python3, sh) are the host's.
set(CMAKE_FIND_ROOT_PATH ${MIRDAL_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
