# SPDX-License-Identifier: MIT
# cmake -DC_COMPILER=cc -DCXX_COMPILER=c++ -DINCLUDE_DIRS="dir;dir" -DWORK_DIR=dir
#       -P language_level_test.cmake
# Each public header, compiled below the language level it needs, stops at
# its own #error, which says what it needs, and gives no other error that
# could mislead; at the level it needs it compiles without a diagnostic. (GCC and
# Clang spell the options; other compilers are not asked.)
cmake_policy(VERSION 3.20)
set(cases
  # language | standard | header | the first error's text ("" compiles)
  "c|c89|mirdal.h|mirdal.h needs C99 or later"
  "c|gnu89|mirdal.h|mirdal.h needs C99 or later"
  "c|c99|mirdal.h|"
  "c|c11|mirdal.h|"
  "c|c99|mirdal_people.h|"
  "c++|c++98|mirdal_people.h|"
  "c|c99|mirdal.hpp|mirdal.hpp is C++"
  "c|c99|mirdal_errors.hpp|mirdal_errors.hpp is C++"
  "c++|c++98|mirdal.h|"
  "c++|c++11|mirdal.hpp|mirdal.hpp needs C++17 or later"
  "c++|c++14|mirdal.hpp|mirdal.hpp needs C++17 or later"
  "c++|c++14|mirdal_errors.hpp|mirdal_errors.hpp needs C++17 or later"
  "c++|c++17|mirdal.hpp|"
  "c++|c++17|mirdal_errors.hpp|"
  "c++|c++20|mirdal.hpp|")

set(include_flags "")
foreach(dir IN LISTS INCLUDE_DIRS)
  list(APPEND include_flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 language)
  list(GET fields 1 standard)
  list(GET fields 2 header)
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 3)
    list(GET fields 3 expected)
  endif()
  if(language STREQUAL "c")
    set(compiler "${C_COMPILER}")
  else()
    set(compiler "${CXX_COMPILER}")
  endif()
  set(source "${WORK_DIR}/includes_${header}.${language}")
  string(REPLACE "+" "x" source "${source}")
  file(WRITE "${source}" "#include \"${header}\"\n")
  execute_process(
    COMMAND "${compiler}" -x ${language} -std=${standard} -Wall -Wextra -pedantic-errors -fsyntax-only
            ${include_flags} "${source}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(name "${header} as ${standard}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0 OR NOT output STREQUAL "")
      message(SEND_ERROR "${name}: expected to compile cleanly, got status ${status}:\n${output}")
      math(EXPR failures "${failures} + 1")
    else()
      message(STATUS "ok   ${name}: compiles")
    endif()
  else()
    # The first line that reports an error must be the header's own.
    string(REGEX MATCH "error: [^\n]*" first_error "${output}")
    string(REGEX MATCHALL ": (fatal )?error: " errors "${output}")
    list(LENGTH errors error_count)
    string(FIND "${first_error}" "${expected}" at)
    # Below C++17 the C++ headers give their #error alone.
    if(status EQUAL 0 OR at EQUAL -1 OR (language STREQUAL "c++" AND NOT error_count EQUAL 1))
      message(SEND_ERROR "${name}: expected to stop at \"${expected}\", got status ${status}:\n${output}")
      math(EXPR failures "${failures} + 1")
    else()
      message(STATUS "ok   ${name}: ${first_error}")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} language level case(s) failed")
endif()
