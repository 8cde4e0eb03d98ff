// SPDX-License-Identifier: MIT
// The shared multibyte table (multibyte_cases.tsv) through the shared library:
// in the locale ja_JP.CP932 (glibc's charmap WINDOWS-31J) every row must give
// the answer the Windows DLL gives in code page 932, in the C locale the one
// it gives in code page 1252. The Win32 host runs the same rows.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "tests/cases.h"
#include "tests/locale_test.h"
#include "tests/operations.h"

namespace {

using cases::Answer;
using cases::MultibyteCase;

const std::vector<MultibyteCase>& Cases() {
  static const std::vector<MultibyteCase> all = cases::LoadMultibyte(MIRDAL_MULTIBYTE_CASES_FILE);
  return all;
}

const Operation& Find(const std::string& name) {
  for (const Operation& op : kOperations)
    if (name == op.name) return op;
  throw std::runtime_error("no operation " + name);
}

// Runs every row through the raising export and the reporting function and
// compares with the answer of the given column.
void RunTable(Answer MultibyteCase::*column) {
  ASSERT_GE(Cases().size(), 20u);
  for (const MultibyteCase& c : Cases()) {
    const Answer& expected = c.*column;
    SCOPED_TRACE("multibyte_cases.tsv:" + std::to_string(c.line) + " " + c.operation + " " +
                 ::testing::PrintToString(c.input));
    const Operation& op = Find(c.operation);

    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    try {
      EXPECT_EQ(op.raising(c.input.c_str(), buffer, sizeof buffer), 1);
      EXPECT_FALSE(expected.fails) << "succeeded with \"" << buffer << "\"";
      if (!expected.fails) EXPECT_EQ(std::string(buffer), expected.text);
    } catch (const mirdal::EMirdalError& e) {
      EXPECT_TRUE(expected.fails) << "failed: " << e.what();
      if (expected.fails) EXPECT_EQ(std::string(e.what()), expected.text);
    }

    char error[128] = "";
    std::memset(buffer, '#', sizeof buffer);
    const ptrdiff_t length = op.reporting(c.input.c_str(), buffer, sizeof buffer, error, sizeof error);
    if (expected.fails) {
      EXPECT_EQ(length, -1);
      EXPECT_EQ(std::string(error), expected.text);
    } else {
      EXPECT_EQ(length, static_cast<ptrdiff_t>(expected.text.size()));
      EXPECT_EQ(std::string(buffer), expected.text);
    }
  }
}

using MultibyteTable = LocaleTest;

TEST_F(MultibyteTable, DoubleByteAnswersInTheCodePage932Locale) {
  Use("ja_JP.CP932");
  ASSERT_EQ(MB_CUR_MAX, 2u);
  RunTable(&MultibyteCase::doubleByte);
}

TEST_F(MultibyteTable, SingleByteAnswersInTheCLocale) {
  Use("C");
  RunTable(&MultibyteCase::singleByte);
}

}  // namespace
