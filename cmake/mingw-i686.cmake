# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686-win32):
#   cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# The test programs then run under wine (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MIRDAL_MINGW_TRIPLE i686-w64-mingw32)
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
# libgcc_s_dw2-1.dll, libstdc++-6.dll or libwinpthread-1.dll beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(MIRDAL_WINE NAMES wine)
if(MIRDAL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRDAL_WINE})
endif()
