# SPDX-License-Identifier: MIT
# mirdal.dll for 32-bit and 64-bit Windows: the export table comes from
# exports/mirdal.def alone, under the same names and ordinals in both, and the
# C++ run-time is linked in. A 32-bit host loads the 32-bit DLL, a 64-bit
# host the 64-bit one.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|X86|i[3-6]86)$")
  set(MIRDAL_WINDOWS_BITS 32)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(AMD64|amd64|x86_64)$")
  set(MIRDAL_WINDOWS_BITS 64)
else()
  message(FATAL_ERROR "mirdal.dll is built for x86 or x64 Windows: configure with "
                      "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake (32-bit) or cmake/mingw-x86_64.cmake (64-bit)")
endif()
if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "dlltool not found (set CMAKE_DLLTOOL)")
endif()

set(MIRDAL_DEF ${PROJECT_SOURCE_DIR}/exports/mirdal.def)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIRDAL_DEF})

# mirdal.def is written for 32-bit x86, where the functions are __stdcall and
# their own symbols carry the size of their arguments: "name=internal@N @ord".
# x64 has a single calling convention and no such decoration, so the 64-bit
# link takes the same lines with "@N" dropped from the internal name; the
# 32-bit import library (below) takes them as "name@N @ord".
file(STRINGS ${MIRDAL_DEF} mirdal_def_lines)
set(mirdal_def_64 "LIBRARY mirdal\nEXPORTS\n")
set(mirdal_import_def "LIBRARY mirdal.dll\nEXPORTS\n")
foreach(line IN LISTS mirdal_def_lines)
  if(line MATCHES "^[ \t]*(;.*)?$" OR line MATCHES "^(LIBRARY|EXPORTS)")
    continue()
  endif()
  if(NOT line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)[ \t]+(@[0-9]+)[ \t]*$")
    message(FATAL_ERROR "mirdal.def: cannot derive an export from \"${line}\"")
  endif()
  string(APPEND mirdal_def_64 "  ${CMAKE_MATCH_1}=${CMAKE_MATCH_2} ${CMAKE_MATCH_4}\n")
  string(APPEND mirdal_import_def "  ${CMAKE_MATCH_1}${CMAKE_MATCH_3} ${CMAKE_MATCH_4}\n")
endforeach()

if(MIRDAL_WINDOWS_BITS EQUAL 64)
  set(MIRDAL_LINK_DEF ${PROJECT_BINARY_DIR}/mirdal-x64.def)
  file(CONFIGURE OUTPUT ${MIRDAL_LINK_DEF} CONTENT "${mirdal_def_64}")
else()
  set(MIRDAL_LINK_DEF ${MIRDAL_DEF})
endif()

# The DLL's file properties (VERSIONINFO) carry the project's version.
enable_language(RC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/mirdal.rc.in ${PROJECT_BINARY_DIR}/mirdal.rc @ONLY)
target_sources(mirdal PRIVATE ${PROJECT_BINARY_DIR}/mirdal.rc)

# A .def among the sources is the only source of exports: nothing is marked
# dllexport, so nothing else appears in the table.
target_sources(mirdal PRIVATE ${MIRDAL_LINK_DEF})
set_target_properties(mirdal PROPERTIES
  PREFIX ""            # mirdal.dll, the name hosts load
  IMPORT_PREFIX "lib"
  IMPORT_SUFFIX ".dll.a")
target_link_options(mirdal PRIVATE
  -static -static-libgcc -static-libstdc++
  "LINKER:--no-undefined")

if(MIRDAL_WINDOWS_BITS EQUAL 32)
  # A .def line whose internal name lacks its @N would otherwise still link,
  # with a warning, through ld's guess at the decoration; programs of this
  # build link against the decorated import library below and must find every
  # symbol under its exact name.
  target_link_options(mirdal PRIVATE "LINKER:--disable-stdcall-fixup")
  add_link_options("LINKER:--disable-stdcall-fixup")

  # The import library ld writes beside the DLL names the functions as the
  # .def exports them (_mirdal_union), but a caller compiled against mirdal.h
  # asks for _mirdal_union@20. dlltool -k builds one with the decorated
  # symbols that still imports the undecorated names; it replaces ld's, so it
  # is also the one installed. On x64 ld's own import library is right as it
  # is: callers ask for the undecorated names.
  set(MIRDAL_IMPORT_DEF ${PROJECT_BINARY_DIR}/mirdal-import.def)
  file(CONFIGURE OUTPUT ${MIRDAL_IMPORT_DEF} CONTENT "${mirdal_import_def}")
  # Run beside the output: dlltool names the library's internal symbols after
  # the path it is given.
  add_custom_command(TARGET mirdal POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${MIRDAL_IMPORT_DEF}
            --dllname $<TARGET_FILE_NAME:mirdal> --output-lib $<TARGET_LINKER_FILE_NAME:mirdal>
    WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:mirdal>
    COMMENT "Import library of mirdal.dll with stdcall names"
    VERBATIM)
endif()
