# SPDX-License-Identifier: MIT
# Cross build of mirdal.dll for 64-bit Windows hosts with Debian's mingw-w64
# (g++-mingw-w64-x86-64-win32):
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
# The test programs then run under wine's 64-bit loader.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MIRDAL_MINGW_TRIPLE x86_64-w64-mingw32)
# Called directly: /usr/bin/wine starts the 32-bit loader whenever wine32 is
# installed, even for a 64-bit program.
set(MIRDAL_WINE_NAMES wine64)
set(MIRDAL_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
