# SPDX-License-Identifier: MIT
# Installs a Windows build into a fresh directory and checks that the DLL, its
# import library and the header are where a Windows developer looks for them
# (bin/, lib/, include/), and that the import library offers the names a
# program compiled against mirdal.h asks for:
#   cmake -DBUILD=build/win64 -DPREFIX=DIR -DNM=x86_64-w64-mingw32-nm -DBITS=64 -P check_install.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} failed (${rc})")
endif()

set(errors "")
foreach(file bin/mirdal.dll lib/libmirdal.dll.a include/mirdal.h include/mirdal.hpp include/mirdal_errors.hpp
             bin/mirdal_people.dll lib/libmirdal_people.dll.a include/mirdal_people.h)
  if(NOT EXISTS ${PREFIX}/${file})
    string(APPEND errors "${file} not installed\n")
  endif()
endforeach()
file(GLOB_RECURSE misplaced RELATIVE ${PREFIX} ${PREFIX}/*.dll)
list(REMOVE_ITEM misplaced bin/mirdal.dll bin/mirdal_people.dll)
if(misplaced)
  string(APPEND errors "DLLs outside bin/: ${misplaced}\n")
endif()

# A 32-bit caller asks for the __stdcall names with their argument sizes
# (_mirdal_union@20), a 64-bit one for the plain names.
if(BITS STREQUAL "32")
  set(expected _exclude@12 _intersect@12 _mirdal_exclude@20 _mirdal_intersect@20 _mirdal_missing@20
               _mirdal_union@20 _missing@12 _union@12)
else()
  set(expected exclude intersect mirdal_exclude mirdal_intersect mirdal_missing mirdal_union missing union)
endif()
if(EXISTS ${PREFIX}/lib/libmirdal.dll.a)
  execute_process(COMMAND ${NM} ${PREFIX}/lib/libmirdal.dll.a OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND errors "${NM} failed (${rc})\n")
  endif()
  string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" defined "${out}")
  set(symbols "")
  foreach(entry IN LISTS defined)
    string(REGEX REPLACE "^[0-9a-f]+ T " "" name "${entry}")
    list(APPEND symbols ${name})
  endforeach()
  list(SORT symbols)
  if(NOT symbols STREQUAL expected)
    string(APPEND errors "the import library defines [${symbols}], expected [${expected}]\n")
  endif()
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
message(STATUS "${PREFIX}: bin/mirdal.dll, lib/libmirdal.dll.a (${BITS}-bit names), include/mirdal.h")
