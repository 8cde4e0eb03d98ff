# SPDX-License-Identifier: MIT
# What the two Windows toolchain files share; each sets first
#   CMAKE_SYSTEM_PROCESSOR  x86 or AMD64
#   MIRDAL_MINGW_TRIPLE     i686-w64-mingw32 or x86_64-w64-mingw32
#   MIRDAL_WINE_NAMES       the wine loader that runs programs of that width
#   MIRDAL_WINEARCH         win32 or win64, the kind of wine prefix it makes
# The test programs run under that loader (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
# The win32 thread model needs no libwinpthread at run time; the posix one
# would import libwinpthread-1.dll unless everything is linked with -static.
set(MIRDAL_MINGW_THREADS win32 CACHE STRING "mingw-w64 thread model of the compilers: win32 or posix")

set(CMAKE_C_COMPILER   ${MIRDAL_MINGW_TRIPLE}-gcc-${MIRDAL_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${MIRDAL_MINGW_TRIPLE}-g++-${MIRDAL_MINGW_THREADS})
set(CMAKE_RC_COMPILER  ${MIRDAL_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${MIRDAL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${MIRDAL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_DLLTOOL      ${MIRDAL_MINGW_TRIPLE}-dlltool CACHE FILEPATH "")
set(CMAKE_OBJDUMP      ${MIRDAL_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MIRDAL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program and DLL carries its C++ run-time inside: nothing needs
# libgcc_s_*.dll, libstdc++-6.dll or libwinpthread-1.dll beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian keeps both loaders in /usr/lib/wine; elsewhere they are on the PATH.
find_program(MIRDAL_WINE NAMES ${MIRDAL_WINE_NAMES} HINTS /usr/lib/wine)
if(MIRDAL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRDAL_WINE})
endif()
