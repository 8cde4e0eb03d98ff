/*
 * Checks range-list text in both directions through TIntList: ParseRanges turns text into values,
 * and FormatRanges turns values back into text. The cases sit in tables, and each row gets a fresh
 * list, so no state passes between rows. Values are compared in list order, because the order of
 * first appearance is part of the result. The last test feeds written text back to the reader to
 * tie the two halves together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/int_list.h"

namespace mirdal {
namespace {

using Values = std::vector<int32_t>;

struct ReadCase {
  const char* text;
  Values values;
};

TEST(ParseRanges, ReadsEachKindOfItem) {
  // A value already in the list keeps its first place: "2-4,1-5" adds 2, 3, 4, then only 1 and 5.
  // Other bytes between digits join them, so "1 2" is 12, while in "1-2-3" only the last dash
  // makes a range, 2-3.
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
    EXPECT_EQ(list.Values(), c.values);
  }
}

struct FailCase {
  std::string text;
  std::string message;
  Values before;  // what earlier items added
};

TEST(ParseRanges, FailsOnAMissingOrTooLargeNumberAfterKeepingEarlierItems) {
  // 4294967297 is 2^32 + 1, so 32-bit wrapping would turn it into 1 and wrongly accept the range.
  // In the row with "1x0", 3-1 adds nothing, 9 stays, and the failing item adds not even its valid
  // first number, 10.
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
      // This failure is not fatal, so the list's contents are still checked below.
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
    EXPECT_EQ(list.Values(), c.before);
  }
}

struct WriteCase {
  Values values;
  const char* text;
};

TEST(FormatRanges, WritesRunsOfThreeOrMoreAsRanges) {
  const WriteCase kCases[] = {
      {{}, ""},
      {{7}, "7"},
      {{1, 2}, "1,2"},
      {{1, 2, 3}, "1-3"},
      {{1, 2, 3, 5, 6, 8}, "1-3,5,6,8"},
      {{5, 6, 7, 1, 2, 3}, "5-7,1-3"},
      {{3, 2, 1}, "3,2,1"},
      {{4, 5, 1, 2, 3}, "4,5,1-3"},
      {{0, 1, 2, 10}, "0-2,10"},
      {{2147483646, 2147483647}, "2147483646,2147483647"},
      {{2147483645, 2147483646, 2147483647, 0}, "2147483645-2147483647,0"},
  };
  for (const WriteCase& c : kCases) {
    SCOPED_TRACE(c.text);
    TIntList list;
    for (int32_t v : c.values) list.Add(v);
    EXPECT_EQ(list.FormatRanges(), c.text);
  }
}

TEST(FormatRanges, JoinsOnlyValuesAdjacentInListOrder) {
  TIntList list;
  // 5 is already present when 1-10 arrives, which splits that range into 1-4 and 6-10.
  list.ParseRanges("5,1-10");
  EXPECT_EQ(list.FormatRanges(), "5,1-4,6-10");
  TIntList all;
  all.ParseRanges("0-2147483647");
  EXPECT_EQ(all.FormatRanges(), "0-2147483647");
}

TEST(FormatRanges, ReadingTheTextBackGivesTheSameList) {
  for (const char* text : {"9,3-7,1,2,100-98,11-13,4-12,0", "5,1-10", "2147483647,0-3,2147483640-2147483647"}) {
    SCOPED_TRACE(text);
    TIntList list;
    list.ParseRanges(text);
    TIntList again;
    again.ParseRanges(list.FormatRanges());
    EXPECT_EQ(again.Values(), list.Values());
    // Equal values must also give equal text, however the original items were split or overlapped.
    EXPECT_EQ(again.FormatRanges(), list.FormatRanges());
  }
}

}  // namespace
}  // namespace mirdal
