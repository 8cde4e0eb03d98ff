# SPDX-License-Identifier: MIT
# 32-bit x86 Linux build of the library and its tests with the host's gcc and
# its multilib (Debian: gcc-multilib, g++-multilib):
#   cmake -S . -B build/m32 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake \
#         -DMIRDAL_GTEST_SOURCE=/usr/src/googletest
# The baseline is plain i686 (x87 arithmetic, no MMX, SSE or SSE2), so that
# everything but the vector kernels, which are compiled for their own level
# and chosen at run time, runs on any 32-bit x86 processor from the Pentium
# Pro on. The system's GoogleTest is built for the host's 64-bit ABI only,
# hence MIRDAL_GTEST_SOURCE. Where the kernel does not run 32-bit programs,
# give -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-i386 so that the build's test
# discovery runs them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
if(NOT DEFINED CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER gcc)
endif()
if(NOT DEFINED CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER g++)
endif()
set(CMAKE_C_FLAGS_INIT "-m32 -march=i686 -mfpmath=387")
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=i686 -mfpmath=387")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()
# The host's 64-bit libraries and packages are never this build's.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
