// SPDX-License-Identifier: MIT
// Properties of the layer's commands on random lists of the bytes that
// matter to the reading for people, which hold whatever the lists say:
// several lists read as one are their union, a list's ranges written again
// are the list, the sorted list is the list in ascending order, and every
// command answers each list, or fails on it alike.
#include <gtest/gtest.h>

#include <mirdal.hpp>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A list's failure, or its answer.
template <class Body>
std::string Outcome(Body&& body) {
  try {
    return body();
  } catch (const mirdal::EMirdalError& e) {
    return std::string("!") + e.what();
  }
}

TEST(PeopleProperties, CommandsAgree) {
  const std::string alphabet = "0123456789012345678901234567890123456789,,,--//\n\r\n \t '\"x.\xc2\xa0\xef\xbb\xbf";
  std::mt19937 random(3012027);
  int answered = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string lists[2];
    for (std::string& list : lists) {
      const size_t length = random() % 20;
      for (size_t i = 0; i < length; ++i) list += alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE(testing::PrintToString(lists[0]) + " and " + testing::PrintToString(lists[1]));
    const std::string both = lists[0] + "\n" + lists[1];
    const std::string unioned = Outcome([&] { return mirdal::Union(lists[0], lists[1]); });
    // Several lists of a command on one list are read as one, as a line
    // break between them reads (a mark at the second's start aside, which
    // only the start of a list skips).
    if (lists[1].rfind("\xef\xbb\xbf", 0) != 0) {
      ASSERT_EQ(unioned, Outcome([&] { return mirdal::Normalize(both); }));
    }
    mirdal::TCall count;
    count.Command = mirdal::TCommand::Count;
    count.Lists = {lists[0], lists[1]};
    const std::string counted = Outcome([&] { return std::to_string(mirdal::Run(count).Count); });
    if (unioned[0] == '!') {
      ASSERT_EQ(counted, unioned);
      continue;
    }
    ++answered;
    // The ranges of the list, written again, are the list; sorted, they are
    // its values in ascending order.
    const std::vector<mirdal::TRange> ranges = mirdal::Parse(unioned);
    ASSERT_EQ(mirdal::Format(ranges), unioned);
    std::set<int64_t> values;
    int64_t held = 0;
    for (const mirdal::TRange& r : ranges)
      for (int64_t v = r.First; v <= r.Last && values.size() < 100000; ++v) values.insert(v), ++held;
    ASSERT_EQ(static_cast<int64_t>(values.size()), held);  // no value twice
    ASSERT_EQ(counted, std::to_string(mirdal::Count(unioned)));
    const std::string sorted = mirdal::Normalize(unioned, mirdal::TOrder::Ascending);
    std::vector<mirdal::TRange> ascending = mirdal::Parse(sorted);
    ASSERT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                               [](const mirdal::TRange& a, const mirdal::TRange& b) { return a.Last + 1 < b.First; }));
    ASSERT_EQ(mirdal::Count(sorted), mirdal::Count(unioned));
    // The union holds both lists; each list holds their intersection.
    ASSERT_TRUE(mirdal::Contains(unioned, {}, {lists[0], lists[1]}));
    const std::string common = mirdal::Intersect(lists[0], lists[1]);
    ASSERT_TRUE(mirdal::Contains(lists[0], common) && mirdal::Contains(lists[1], common));
    // explain reads the list to the same count of values.
    std::string table;
    mirdal::Explain(both, [&table](std::string_view text) {
      table += text;
      return true;
    });
    const std::string summary = table.substr(table.rfind('\n', table.size() - 2) + 1);
    ASSERT_NE(summary.find("the list holds " + counted + " value"), std::string::npos) << table;
  }
  EXPECT_GT(answered, 2000);
}

}  // namespace
