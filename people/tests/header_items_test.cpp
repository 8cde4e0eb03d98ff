// SPDX-License-Identifier: MIT
// mirdal_people.hpp's call gives each item as it is read, and a failing item's
// place and what is wrong with its number, as the C call gives them: the
// Python package's explain() is made of these.
#include <gtest/gtest.h>

#include <mirdal.hpp>

#include <string>
#include <vector>

namespace {

// One item as the callback got it, its bytes [Begin, End) in the list; First and Last are expected
// to be 0 where Names is false.
struct TSeen {
  size_t Begin, End;
  bool Names;
  int32_t First, Last;
  // EXPECT_EQ on two vectors of TSeen compares their elements with this.
  bool operator==(const TSeen& o) const {
    return Begin == o.Begin && End == o.End && Names == o.Names && First == o.First && Last == o.Last;
  }
};

TEST(HeaderItems, EachItemThenTheFailingOne) {
  mirdal::TCall call;
  call.Command = mirdal::TCommand::Count;
  const std::string list = "1..5, 7 ,5-1\n8-9,12-";
  call.Lists = {list};
  std::vector<TSeen> seen;
  call.Items = [&](const mirdal::TItem& item) {
    seen.push_back({item.Place.Begin, item.Place.End, item.Names, item.First, item.Last});
    // Returning true lets the reading go on; false would stop the call before the failing item.
    return true;
  };
  mirdal::TReading reading;
  std::vector<std::string> notes;
  reading.Notes = [&](const mirdal::TNote& note) { notes.push_back(note.Item); };
  try {
    mirdal::Run(call, reading);
    FAIL() << "no failure";
  } catch (const mirdal::EListConvertError& e) {
    EXPECT_EQ(e.Fault(), mirdal::TFault::NoNumberAfter);
    // The span covers the whole item, bytes 17 to 20, not just the place of the absent number.
    EXPECT_EQ(list.substr(e.ItemPlace().Begin, e.ItemPlace().End - e.ItemPlace().Begin), "12-");
    EXPECT_EQ(e.ItemPlace().Line, 2u);
  }
  // The dots of 1..5 are skipped, so it names 15; the span of 7 leaves out the spaces around it;
  // 5-1 runs backwards and names nothing. The failing 12- is not among the items.
  const std::vector<TSeen> want = {
      {0, 4, true, 15, 15}, {6, 7, true, 7, 7}, {9, 12, false, 0, 0}, {13, 16, true, 8, 9}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(notes, (std::vector<std::string>{"1..5", "5-1"}));
}

TEST(HeaderItems, AnItemCallbackStopsTheCall) {
  mirdal::TCall call;
  call.Command = mirdal::TCommand::Count;
  call.Lists = {"1,2,3,4"};
  size_t seen = 0;
  // True for the first item (1 < 2), false for the second, so 3 and 4 are never given.
  call.Items = [&](const mirdal::TItem&) { return ++seen < 2; };
  EXPECT_TRUE(mirdal::Run(call).Stopped);
  EXPECT_EQ(seen, 2u);
}

TEST(HeaderItems, TooLargeAndNoNumberBefore) {
  for (const auto& [list, fault] : {std::pair<std::string, mirdal::TFault>{"3,99999999999", mirdal::TFault::TooLarge},
                                    {"3,-4", mirdal::TFault::NoNumberBefore}}) {
    try {
      mirdal::Count(list);
      // Unlike FAIL, this does not return from the test, so the other case still runs.
      ADD_FAILURE() << list;
    } catch (const mirdal::EListConvertError& e) {
      EXPECT_EQ(e.Fault(), fault) << list;
      // Both failing items follow "3,", so they begin at byte 2 and run to the end of the list.
      EXPECT_EQ(e.ItemPlace().Begin, 2u) << list;
      EXPECT_EQ(e.ItemPlace().End, list.size()) << list;
    }
  }
}

}  // namespace
