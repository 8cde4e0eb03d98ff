# SPDX-License-Identifier: MIT
# GoogleTest built from its sources (MIRDAL_GTEST_SOURCE) inside this build,
# for a target whose ABI the installed libraries do not match (cmake/
# linux-i686.cmake). It stands in for CMake's own FindGTest: the same
# GTest_FOUND and targets GTest::gtest and GTest::gtest_main.
function(mirdal_add_gtest_source)
  # Static, not installed, without GoogleMock; these stay inside the function.
  set(BUILD_SHARED_LIBS OFF)
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  add_subdirectory(${MIRDAL_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endfunction()

if(NOT TARGET GTest::gtest)
  if(NOT EXISTS ${MIRDAL_GTEST_SOURCE}/googletest/include/gtest/gtest.h)
    message(FATAL_ERROR "MIRDAL_GTEST_SOURCE=${MIRDAL_GTEST_SOURCE} holds no GoogleTest sources "
      "(Debian: googletest, with libgtest-dev, installs them in /usr/src/googletest)")
  endif()
  mirdal_add_gtest_source()
endif()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
