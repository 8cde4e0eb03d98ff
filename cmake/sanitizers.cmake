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
