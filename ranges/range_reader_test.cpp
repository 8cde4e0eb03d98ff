// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/int_list.h"
#include "ranges/int_list_testing.h"

namespace mirdal {
namespace {

using Values = std::vector<int32_t>;

struct ReadCase {
  const char* text;
  Values values;
};

TEST(ParseRanges, ReadsEachKindOfItem) {
  const ReadCase kCases[] = {
      {"1-3,5", {1, 2, 3, 5}},
      {"3,1,2", {3, 1, 2}},
      {"1/2", {1, 2}},
      {"2-4,1-5", {2, 3, 4, 1, 5}},
      {"1,1,1", {1}},
      {"5-3", {}},
      {"7-7", {7}},
      {"007", {7}},
      {"1 2", {12}},
      {"a1b2", {12}},
      {"1x-y2", {1, 2}},
      {"1-2-3", {2, 3}},
      {"1,,2", {1, 2}},
      {",1,2,", {1, 2}},
      {"abc", {}},
      {"", {}},
      {"2147483647", {2147483647}},
      {"0002147483647", {2147483647}},
      {"2147483646-2147483647", {2147483646, 2147483647}},
      {"'1|2'", {12}},
  };
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.text);
    TIntList list;
    list.ParseRanges(c.text);
    EXPECT_EQ(ValuesOf(list), c.values);
  }
}

struct FailCase {
  std::string text;
  std::string message;
  Values before;  // what earlier items added
};

TEST(ParseRanges, FailsOnAMissingOrTooLargeNumberAfterKeepingEarlierItems) {
  const FailCase kCases[] = {
      {"2147483648", "'2147483648' is not a valid integer value", {}},
      {"99999999999999999999", "'99999999999999999999' is not a valid integer value", {}},
      {"0-4294967297", "'4294967297' is not a valid integer value", {}},
      {"-5", "'' is not a valid integer value", {}},
      {"5-", "'' is not a valid integer value", {}},
      {"1--2", "'' is not a valid integer value", {}},
      {"x-", "'' is not a valid integer value", {}},
      {"1,2,-5", "'' is not a valid integer value", {1, 2}},
      {"4,21474 83648", "'2147483648' is not a valid integer value", {4}},
      {"3-1,9,1x0-2147483648", "'2147483648' is not a valid integer value", {9}},
      {std::string(1000000, '7'), "'" + std::string(1000000, '7') + "' is not a valid integer value", {}},
  };
  for (const FailCase& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    TIntList list;
    try {
      list.ParseRanges(c.text);
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
    EXPECT_EQ(ValuesOf(list), c.before);
  }
}

// Items inside a long text are read by the fast reader; each must read exactly
// as it does in a short text, which is read byte by byte, whatever its digits
// and wherever they fall against the words.
TEST(ParseRanges, ItemsOfALongTextReadAsInAShortOne) {
  const std::string kItems[] = {
      "7", "12", "123", "1234", "12345", "123456", "1234567", "12345678", "123456789", "1234567890",
      "2147483647", "0002147483647", "00000000000", "000000001", "99999999", "100000000", "2147483646-2147483647",
      "12345678-87654321", "0-2147483647", "5-3", "1-2-3", "1 2", "12a3", "3/4", "1,,2", "9-9", "1x-y2",
      "'1|2'", "8-'9'", "2147483648", "4294967297", "12345678901", "0-2147483648", "5-", "-5", "1--2",
      "000000000000042", "0000000000000042", "00000000000000042", "1234567890123456", "12345678-000000009",
      "1234567\xe9" "8", "12345678\xe9", "0000000012345678",
  };
  const std::string prefix = "1,3,5,7,9,11,13,15,17,19,";
  std::string suffix;
  for (int v = 1001; v < 1030; v += 2) suffix += "," + std::to_string(v);
  for (const std::string& item : kItems) {
    for (const std::string& lead : {std::string(), std::string("21,"), std::string("21,234,")}) {
      SCOPED_TRACE(lead + item);
      // Reference: the same text as four short ones, read one after another.
      TIntList expected;
      std::string expectedFailure;
      try {
        expected.ParseRanges(prefix);
        expected.ParseRanges(lead);
        expected.ParseRanges(item);
        expected.ParseRanges(suffix);
      } catch (const EConvertError& e) {
        expectedFailure = e.what();
      }
      TIntList list;
      std::string failure;
      try {
        list.ParseRanges(prefix + lead + item + suffix);
      } catch (const EConvertError& e) {
        failure = e.what();
      }
      EXPECT_EQ(failure, expectedFailure);
      // As text: 0-2147483647 is too many values to list.
      EXPECT_EQ(list.FormatRanges(), expected.FormatRanges());
    }
  }
}

// The same values out of order, again and again: the ranges that wait to be
// added at once are added whenever they come to four times the runs held (and
// 2^18 at least), and what the list holds is the same as when they are added
// all at the end.
TEST(ParseRanges, ValuesNamedAgainAndAgainOutOfOrder) {
  std::vector<int32_t> values;
  for (int32_t v = 0; v < 100; v += 2) values.push_back(v);
  std::mt19937 rng(5);
  std::string text;
  Values expected;
  for (int round = 0; round < 7000; ++round) {
    std::shuffle(values.begin(), values.end(), rng);
    for (int32_t v : values) text += std::to_string(v) + ",";
    if (round == 0) expected.assign(values.begin(), values.end());
  }
  text += "1000-1002,99,1";
  for (int32_t v : {1000, 1001, 1002, 99, 1}) expected.push_back(v);
  TIntList list;
  list.ParseRanges(text);
  EXPECT_EQ(ValuesOf(list), expected);
  EXPECT_TRUE(list.Contains(1001));
  EXPECT_FALSE(list.Contains(3));
}

// A text of short items once made the list reserve room for millions of runs:
// its forecast of the runs still to come divided by the bytes read before the
// first batch, which was none. No text of n bytes names more than n / 2 + 1
// items, and the room reserved must stay within that.
TEST(ParseRanges, ReservesNoMoreRoomThanTheTextCanFill) {
  struct Shape {
    const char* name;
    int step;    // between the first values of two items
    int width;   // values per item
  };
  const Shape kShapes[] = {{"single values", 2, 1}, {"pairs", 3, 2}, {"ranges", 12, 10}};
  for (const Shape& shape : kShapes) {
    for (const size_t bytes : {size_t{100}, size_t{1000}, size_t{8000}, size_t{16000}, size_t{200000}}) {
      std::string text;
      int64_t values = 0;
      for (int v = 0; text.size() < bytes; v += shape.step) {
        if (!text.empty()) text += ',';
        text += std::to_string(v);
        if (shape.width == 2) text += "," + std::to_string(v + 1);
        if (shape.width > 2) text += "-" + std::to_string(v + shape.width - 1);
        values += shape.width;
      }
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(text.size()) + " bytes");
      TIntList list;
      list.ParseRanges(text);
      EXPECT_EQ(list.Count(), values);
      EXPECT_LE(list.Runs().capacity(), text.size() / 2 + 2);
    }
  }
}

// The room for the runs is forecast from the start of the text: an even text
// (values of one width) gets little more than its runs, whatever the size of
// its items, and not a fixed share of the text or what doubling lands on.
TEST(ParseRanges, EvenTextGetsRoomForLittleMoreThanItsRuns) {
  for (const int width : {1, 2, 10}) {
    for (const size_t bytes : {size_t{200000}, size_t{2000000}}) {
      std::string text;
      for (int v = 10000000; text.size() < bytes; v += width + 2) {
        if (!text.empty()) text += ',';
        text += std::to_string(v);
        if (width == 2) text += "," + std::to_string(v + 1);
        if (width > 2) text += "-" + std::to_string(v + width - 1);
      }
      SCOPED_TRACE(std::to_string(width) + " values per item, " + std::to_string(text.size()) + " bytes");
      TIntList list;
      list.ParseRanges(text);
      const size_t runs = list.Runs().size();
      EXPECT_LE(list.Runs().capacity(), runs + runs / 8 + 64);
    }
  }
}

}  // namespace
}  // namespace mirdal
