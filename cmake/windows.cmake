# mirdal.dll for 32-bit Windows: the export table comes from exports/mirdal.def
# alone, the C++ run-time is linked in, and the import library carries the
# stdcall names that compilers emit for the declarations in mirdal.h.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4 OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|i[3-6]86)$")
  message(FATAL_ERROR "mirdal.dll is a 32-bit x86 DLL: configure with -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake")
endif()
if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "dlltool not found (set CMAKE_DLLTOOL)")
endif()

set(MIRDAL_DEF ${PROJECT_SOURCE_DIR}/exports/mirdal.def)

# The DLL's file properties (VERSIONINFO) carry the project's version.
enable_language(RC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/mirdal.rc.in ${PROJECT_BINARY_DIR}/mirdal.rc @ONLY)
target_sources(mirdal PRIVATE ${PROJECT_BINARY_DIR}/mirdal.rc)

# A .def among the sources is the only source of exports: nothing is marked
# dllexport, so nothing else appears in the table.
target_sources(mirdal PRIVATE ${MIRDAL_DEF})
set_target_properties(mirdal PROPERTIES
  PREFIX ""            # mirdal.dll, the name hosts load
  IMPORT_PREFIX "lib"
  IMPORT_SUFFIX ".dll.a")
target_link_options(mirdal PRIVATE
  -static -static-libgcc -static-libstdc++
  "LINKER:--no-undefined"
  # A .def line whose internal name lacks its @N would otherwise still link,
  # with a warning, through ld's guess at the decoration.
  "LINKER:--disable-stdcall-fixup")

# Programs of this build link against the decorated import library below and
# must find every symbol under its exact name.
add_link_options("LINKER:--disable-stdcall-fixup")

# The import library ld writes beside the DLL names the functions as the .def
# exports them (_mirdal_union), but a caller compiled against mirdal.h asks
# for _mirdal_union@20. dlltool -k builds one with the decorated symbols that
# still imports the undecorated names; it replaces ld's, so it is also the
# one installed. Its input is derived from mirdal.def: "name=internal@N @ord"
# becomes "name@N @ord".
file(STRINGS ${MIRDAL_DEF} mirdal_def_lines)
set(mirdal_import_def "LIBRARY mirdal.dll\nEXPORTS\n")
foreach(line IN LISTS mirdal_def_lines)
  if(line MATCHES "^[ \t]*(;.*)?$" OR line MATCHES "^(LIBRARY|EXPORTS)")
    continue()
  endif()
  if(NOT line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*[A-Za-z_][A-Za-z0-9_]*(@[0-9]+)[ \t]+(@[0-9]+)[ \t]*$")
    message(FATAL_ERROR "mirdal.def: cannot derive an import from \"${line}\"")
  endif()
  string(APPEND mirdal_import_def "  ${CMAKE_MATCH_1}${CMAKE_MATCH_2} ${CMAKE_MATCH_3}\n")
endforeach()
set(MIRDAL_IMPORT_DEF ${PROJECT_BINARY_DIR}/mirdal-import.def)
file(CONFIGURE OUTPUT ${MIRDAL_IMPORT_DEF} CONTENT "${mirdal_import_def}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIRDAL_DEF})

# Run beside the output: dlltool names the library's internal symbols after
# the path it is given.
add_custom_command(TARGET mirdal POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${MIRDAL_IMPORT_DEF}
          --dllname $<TARGET_FILE_NAME:mirdal> --output-lib $<TARGET_LINKER_FILE_NAME:mirdal>
  WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:mirdal>
  COMMENT "Import library of mirdal.dll with stdcall names"
  VERBATIM)
