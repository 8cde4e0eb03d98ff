// SPDX-License-Identifier: MIT
// The one-text form of the layer reads a text exactly as the library does:
// on random texts of the bytes that matter to either reading, OnText gives
// the library's result or its exact message, for each operation.
#include <gtest/gtest.h>

#include <mirdal.hpp>

#include <random>
#include <string>

namespace {

TEST(OneText, AsTheLibraryReadsIt) {
  const mirdal::TCommand commands[] = {mirdal::TCommand::Union, mirdal::TCommand::Intersect,
                                       mirdal::TCommand::Exclude, mirdal::TCommand::Missing};
  const mirdal::TReportingFunction library[] = {mirdal_union, mirdal_intersect, mirdal_exclude, mirdal_missing};
  // Digits weigh most; then what divides a text, separates or joins items,
  // or is layout to people and not to the library.
  const std::string alphabet = "0123456789012345678901234567890123456789,,,---//||\n\r \t'\"x.\xc2\xa0";
  std::mt19937 random(20270103);
  int failures = 0, results = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t length = random() % 24;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    if (random() % 8 == 0) text += "99999999999";
    const size_t op = random() % 4;
    SCOPED_TRACE(testing::PrintToString(text) + " op " + std::to_string(op));
    const mirdal::TReported expected = mirdal::CallReporting(library[op], text);
    std::string got;
    bool ok = true;
    try {
      got = mirdal::OnText(commands[op], text);
    } catch (const mirdal::EMirdalError& e) {
      ok = false;
      got = e.what();
    }
    ASSERT_EQ(ok, expected.Ok);
    ASSERT_EQ(got, expected.Text);
    (ok ? results : failures) += 1;
  }
  // The texts were of both kinds, in number.
  EXPECT_GT(results, 2000);
  EXPECT_GT(failures, 2000);
}

}  // namespace
