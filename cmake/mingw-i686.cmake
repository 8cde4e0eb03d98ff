# SPDX-License-Identifier: MIT
# Cross build of mirdal.dll for 32-bit Windows hosts with Debian's mingw-w64
# (g++-mingw-w64-i686-win32):
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# The test programs then run under wine's 32-bit loader, on machines whose
# kernel runs 32-bit x86 programs.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MIRDAL_MINGW_TRIPLE i686-w64-mingw32)
# Debian installs the 32-bit loader as /usr/lib/wine/wine; /usr/bin/wine is a
# script that starts it.
set(MIRDAL_WINE_NAMES wine)
set(MIRDAL_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
