// SPDX-License-Identifier: MIT
// The exported functions, through the shared library as a host sees them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "tests/operations.h"
#include "tests/cases.h"

namespace {

using cases::Case;

// An unknown operation name in the case table ends in an exception that the table tests do not
// catch, so a misspelt row fails instead of being skipped.
const Operation& Find(const std::string& name) {
  for (const Operation& op : kOperations)
    if (name == op.name) return op;
  throw std::runtime_error("no operation " + name);
}

// The table is read on first use and then shared by both table tests.
const std::vector<Case>& Cases() {
  static const std::vector<Case> all = cases::Load(MIRDAL_CASES_FILE);
  return all;
}

// These bytes lie past the size told to the library, so an overrun changes them. They also give
// sizes of zero or below a real buffer to compare.
constexpr size_t kGuard = 8;

// A buffer of the case's size plus guard bytes, all '#' to start with.
std::string Canvas(int32_t size) { return std::string(static_cast<size_t>(size > 0 ? size : 0) + kGuard, '#'); }

// What the buffer must hold after the call.
std::string Expected(const Case& c) {
  // A failing case keeps the canvas as it is, which demands that a failed call writes nothing. For
  // size 4 and expected text "1-1", the result is "1-1", a NUL and eight '#'.
  std::string canvas = Canvas(c.outputSize);
  if (c.outcome == Case::Ok) {
    std::memcpy(canvas.data(), c.expected.data(), c.expected.size());
    canvas[c.expected.size()] = '\0';
  }
  return canvas;
}

std::string Trace(const Case& c) {
  return "cases.tsv:" + std::to_string(c.line) + " " + c.operation + " " + ::testing::PrintToString(c.input);
}

TEST(Exports, CaseTableThroughTheRaisingExports) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(Trace(c));
    std::string buffer = Canvas(c.outputSize);
    try {
      EXPECT_EQ(Find(c.operation).raising(c.input.c_str(), buffer.data(), c.outputSize), 1);
      EXPECT_NE(c.outcome, Case::Fail) << "succeeded";
    } catch (const mirdal::EMirdalError& e) {
      EXPECT_EQ(c.outcome, Case::Fail) << e.what();
      EXPECT_EQ(std::string(e.what()), c.expected);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The message alone decides which exception class is expected.
      const bool listError = c.expected.rfind("List index", 0) == 0;
      EXPECT_STREQ(e.ClassName(), listError ? "EStringListError" : "EConvertError");
      // The class name is only a string; the cast checks that the type itself is recognised across
      // the library boundary.
      EXPECT_EQ(listError, dynamic_cast<const mirdal::EStringListError*>(&e) != nullptr);
    }
    // Compared after the try block, so the check covers success and failure alike.
    EXPECT_EQ(buffer, Expected(c));
  }
}

TEST(Exports, CaseTableThroughTheReportingFunctions) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(Trace(c));
    std::string buffer = Canvas(c.outputSize);
    char error[128];
    std::memset(error, '#', sizeof error);
    // A negative size must become 0 here, because converting it straight to size_t would give a
    // huge capacity.
    const size_t size = c.outputSize > 0 ? static_cast<size_t>(c.outputSize) : 0;
    const ptrdiff_t length = Find(c.operation).reporting(c.input.c_str(), buffer.data(), size, error, sizeof error);
    if (c.outcome == Case::Fail) {
      EXPECT_EQ(length, -1);
      EXPECT_EQ(std::string(error), c.expected);
    } else {
      // The returned length is that of the whole result, even when the buffer holds only a cut
      // part.
      EXPECT_EQ(length, static_cast<ptrdiff_t>(c.whole.size()));
      EXPECT_EQ(error[0], '#') << "error buffer written on success";
    }
    EXPECT_EQ(buffer, Expected(c));
  }
}

// Hosts look the four operations up by their own names.
TEST(Exports, UndecoratedNamesResolveAtRunTime) {
  void* library = dlopen(MIRDAL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    auto fn = reinterpret_cast<mirdal_set_operation>(dlsym(library, op.name));
    ASSERT_NE(fn, nullptr);
    char buffer[16];
    EXPECT_EQ(fn("1-5|4-9", buffer, sizeof buffer), 1);
    // With A = 1-5 and B = 4-9 the four answers differ, so a name bound to the wrong function
    // shows. "missing" gives what B has and A lacks.
    const std::string expected = std::string(op.name) == "union"       ? "1-9"
                                 : std::string(op.name) == "intersect" ? "4,5"
                                 : std::string(op.name) == "exclude"   ? "1-3"
                                                                       : "6-9";
    EXPECT_STREQ(buffer, expected.c_str());
  }
  dlclose(library);
}

TEST(Exports, CallerMemoryIsWrittenLast) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // The full result is "1-10,20"; four bytes hold three characters and the NUL. The explicit
  // length of 8 keeps the comparison going past that NUL.
  EXPECT_EQ(mirdal_op_union("1-10|20", buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("1-1\0####", 8));

  std::memset(buffer, '#', sizeof buffer);
  // The fault is at the very end of B, after valid items, and still no byte may have been written.
  EXPECT_THROW(mirdal_op_union("1-10|20-", buffer, 8), mirdal::EConvertError);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "########");
}

TEST(Exports, NullPointersAreHarmless) {
  EXPECT_THROW(mirdal_op_union(nullptr, nullptr, 64), mirdal::EStringListError);
  EXPECT_EQ(mirdal_op_union("1|2", nullptr, 64), 1);
  // The result "1-3,7" has five characters, so null buffers still yield the length.
  EXPECT_EQ(mirdal_union("1-3|7", nullptr, 0, nullptr, 0), 5);
  EXPECT_EQ(mirdal_union(nullptr, nullptr, 0, nullptr, 0), -1);
  char error[4] = {'#', '#', '#', '#'};
  // With an error size of 0 there is no room even for a NUL.
  EXPECT_EQ(mirdal_union("", nullptr, 0, error, 0), -1);
  EXPECT_EQ(error[0], '#');
}

TEST(Exports, ReportedMessageIsCutToTheErrorBuffer) {
  char error[8];
  std::memset(error, '#', sizeof error);
  // Five bytes take four characters of the message and the NUL, leaving three '#'.
  EXPECT_EQ(mirdal_exclude("1|x-", nullptr, 0, error, 5), -1);
  EXPECT_EQ(std::string(error, sizeof error), std::string("'' i\0###", 8));
  EXPECT_EQ(mirdal_exclude("1|x-", nullptr, 0, error, 1), -1);
  EXPECT_EQ(error[0], '\0');
}

TEST(Exports, HugeNumberIsQuotedWhole) {
  const std::string digits(1000000, '9');
  const std::string input = "1|" + digits;
  try {
    mirdal_op_intersect(input.c_str(), nullptr, 0);
    FAIL() << "no failure";
  } catch (const mirdal::EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + digits + "' is not a valid integer value");
  }
}

TEST(Exports, WideRangesAnswerAtOnce) {
  char buffer[64];
  EXPECT_EQ(mirdal_op_exclude("0-2147483647|1000-2000", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "0-999,2001-2147483647");
  EXPECT_EQ(mirdal_op_missing("5|0-2147483647", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "0-4,6-2147483647");
  // Results keep list order: A's single value comes first, then what B adds, now ending one lower.
  EXPECT_EQ(mirdal_op_union("2147483647|0-2147483647", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "2147483647,0-2147483646");
}

}  // namespace
