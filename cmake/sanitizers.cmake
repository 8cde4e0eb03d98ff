# SPDX-License-Identifier: MIT
# Instrumented builds of everything, library and tests alike.
#
#   -DMIRDAL_SANITIZE="address;undefined"   AddressSanitizer (with LeakSanitizer)
#                                           and UndefinedBehaviorSanitizer
#   -DMIRDAL_SANITIZE=thread                ThreadSanitizer
#   -DMIRDAL_FUZZ=ON (clang)                coverage for libFuzzer in every
#                                           target, and the fuzz targets
#
# Any report ends the process: a sanitizer finding must fail the test that
# caused it, not scroll past in its output.
set(MIRDAL_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address;undefined or thread")
option(MIRDAL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(MIRDAL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "MIRDAL_FUZZ needs clang (libFuzzer), e.g. CC=clang-14 CXX=clang++-14")
endif()

if(MIRDAL_SANITIZE)
  list(JOIN MIRDAL_SANITIZE "," mirdal_sanitizers)
  add_compile_options(-fsanitize=${mirdal_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${mirdal_sanitizers} -fno-sanitize-recover=all)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang links its sanitizer run-time statically into executables only; the
    # shared library, linked with --no-undefined, needs the shared run-time,
    # and so every executable must use that same one.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE mirdal_sanitizer_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan "LINKER:-rpath,${mirdal_sanitizer_runtime_dir}")
  endif()
endif()

if(MIRDAL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A host program built without the sanitizers (python, a project using the
# installed library) can load the instrumented library only with the run-time
# preloaded, the C++ run-time with it so that exceptions can be intercepted.
# Leaks are such hosts' own business, so LeakSanitizer is off in them.
set(MIRDAL_SANITIZER_HOST_ENVIRONMENT "")
if("address" IN_LIST MIRDAL_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(mirdal_asan_runtime ${mirdal_sanitizer_runtime_dir}/libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
  else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE mirdal_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                  OUTPUT_VARIABLE mirdal_cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(MIRDAL_SANITIZER_HOST_ENVIRONMENT "LD_PRELOAD=${mirdal_asan_runtime}:${mirdal_cxx_runtime};ASAN_OPTIONS=detect_leaks=0")
endif()
