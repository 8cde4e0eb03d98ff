// SPDX-License-Identifier: MIT
// A test that sets LC_CTYPE to a locale the test set-up made (LOCPATH), and
// puts the C locale back after it. A missing locale fails the test rather
// than letting it pass in a locale it was not meant for.
#ifndef MIRDAL_TESTS_LOCALE_TEST_H
#define MIRDAL_TESTS_LOCALE_TEST_H

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

class LocaleTest : public ::testing::Test {
 protected:
  void Use(const char* name) {
    ASSERT_NE(std::setlocale(LC_CTYPE, name), nullptr)
        << "locale " << name << " missing (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

#endif
