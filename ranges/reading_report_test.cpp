// SPDX-License-Identifier: MIT
#include "ranges/reading_report.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ranges/reading_report_check.h"

namespace mirdal {
namespace {

// Pins down what ReportReading says about a list text: its items with their spans, the notes on
// surprising readings, and the failure that can end a reading. The first tests walk tables of
// texts, with spans and offsets counted in bytes from 0 and a span's end exclusive. The later ones
// build texts and hand most of them to the check functions, whose result is compared with the
// empty string, so that a mismatch prints the problem itself. The generators have fixed seeds and
// draw by plain remainders, not library distributions, so a failing text comes up again on the
// next run.
struct ItemCase {
  const char* text;
  // Each item: its span and what it names ("" for nothing, "a" or "a-b").
  std::vector<std::pair<TByteSpan, std::string>> items;
};

// The flag is asked first because an item that names nothing can still carry numbers: "5-1" holds
// 5 and 1 and would otherwise print as "5-1". Equal ends print as one number, so "7-7" gives "7".
std::string Names(const TReportedItem& item) {
  if (!item.Names) return "";
  if (item.First == item.Last) return std::to_string(item.First);
  return std::to_string(item.First) + "-" + std::to_string(item.Last);
}

TEST(ReadingReport, ItemsWithTheirSpansAndValues) {
  // Spans leave out the white space and quotes around an item: in " 1 , '2' " the 2 is at byte 6,
  // inside its quotes. An empty item has an empty span at its start, {2, 2} in "1,,2,", and one of
  // white space alone has it before that space, {0, 0} in "  ,3". A separator at the end opens no
  // further item, so "," is one item and "" is none.
  const ItemCase kCases[] = {
      {"", {}},
      {"1-5,8", {{{0, 3}, "1-5"}, {{4, 5}, "8"}}},
      {" 1 , '2' ", {{{1, 2}, "1"}, {{6, 7}, "2"}}},
      {"1,,2,", {{{0, 1}, "1"}, {{2, 2}, ""}, {{3, 4}, "2"}}},
      {",", {{{0, 0}, ""}}},
      {"  ,3", {{{0, 0}, ""}, {{3, 4}, "3"}}},
      {"3/1", {{{0, 1}, "3"}, {{2, 3}, "1"}}},
      {"5-1,7-7", {{{0, 3}, ""}, {{4, 7}, "7"}}},
      {"a.txt", {{{0, 5}, ""}}},
      {"\"0-2147483647\"", {{{1, 13}, "0-2147483647"}}},
  };
  for (const ItemCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const TReadingReport report = ReportReading(c.text);
    EXPECT_FALSE(report.Failure);
    // The sizes must match before the loop indexes both lists. A failed ASSERT leaves the whole
    // test, so the cases after it don't run.
    ASSERT_EQ(report.Items.size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(report.Items[i].Span.Begin, c.items[i].first.Begin) << "item " << i;
      EXPECT_EQ(report.Items[i].Span.End, c.items[i].first.End) << "item " << i;
      EXPECT_EQ(Names(report.Items[i]), c.items[i].second) << "item " << i;
    }
  }
}

TEST(ReadingReport, ARangeThatNamesNothingKeepsItsNumbers) {
  const TReadingReport report = ReportReading("5-1");
  ASSERT_EQ(report.Items.size(), 1u);
  EXPECT_FALSE(report.Items[0].Names);
  EXPECT_EQ(report.Items[0].First, 5);
  EXPECT_EQ(report.Items[0].Last, 1);
}

// The item is expected as its raw bytes, the sentence with unprintable or easily confused
// characters spelled out, as in <U+2013>.
struct NoteCase {
  const char* text;
  TNoteKind kind;
  TByteSpan span;
  const char* item;
  const char* sentence;
};

// One note each, and only that note.
TEST(ReadingReport, NotesWhatAPersonWouldNotGuess) {
  // A span may be narrower than its item: in "4,1\t0-20" it covers the joined "1\t0", bytes 2 to
  // 5, and in "x1-y2" it runs from the first ignored byte to the last. An item without digits is
  // covered whole. Literals are split after some escapes, as in "\x93" "3", because a hex escape
  // takes in all hex digits that follow it.
  const NoteCase kCases[] = {
      {"1..5", TNoteKind::JoinedDigits, {0, 4}, "1..5", "'1..5' read as 15: the digits join across '..'"},
      {"1 2", TNoteKind::JoinedDigits, {0, 3}, "1 2", "'1 2' read as 12: the digits join across ' '"},
      {"0x10", TNoteKind::JoinedDigits, {0, 4}, "0x10", "'0x10' read as 10: the digits join across 'x'"},
      {"1\xe2\x80\x93" "3", TNoteKind::JoinedDigits, {0, 5}, "1\xe2\x80\x93" "3",
       "'1<U+2013>3' read as 13: the digits join across '<U+2013>'"},
      {"1 2 3", TNoteKind::JoinedDigits, {0, 5}, "1 2 3", "'1 2 3' read as 123: the digits join across ' ' and ' '"},
      {"4,1\t0-20", TNoteKind::JoinedDigits, {2, 5}, "1\t0-20", "'1\\t0-20' read as 10-20: the digits join across '\\t'"},
      {"'1|2'", TNoteKind::JoinedDigits, {1, 4}, "1|2", "'1|2' read as 12: the digits join across '|'"},
      {"5-1", TNoteKind::EmptyRange, {0, 3}, "5-1", "'5-1' names nothing: the range's last number, 1, is below its first, 5"},
      {"1-2-3", TNoteKind::SeveralDashes, {0, 5}, "1-2-3",
       "'1-2-3' read as 2-3: with several '-' in one item, only the last one makes a range"},
      {"a.txt", TNoteKind::IgnoredBytes, {0, 5}, "a.txt", "'a.txt' names nothing: it holds no digits"},
      {"1, 5x ,2", TNoteKind::IgnoredBytes, {4, 5}, "5x", "'5x' read as 5: 'x' is ignored"},
      {"x1-y2", TNoteKind::IgnoredBytes, {0, 4}, "x1-y2", "'x1-y2' read as 1-2: 'x' and 'y' are ignored"},
      {"\xe2\x80\x9c" "7\xe2\x80\x9d", TNoteKind::IgnoredBytes, {0, 7}, "\xe2\x80\x9c" "7\xe2\x80\x9d",
       "'<U+201C>7<U+201D>' read as 7: '<U+201C>' and '<U+201D>' are ignored"},
      {"1\x01", TNoteKind::IgnoredBytes, {1, 2}, "1\x01", "'1\\x01' read as 1: '\\x01' is ignored"},
      // Letters other than ASCII as they are; a byte that is no UTF-8 escaped.
      {"\xe3\x82\xa2\xe3\x82\xa4", TNoteKind::IgnoredBytes, {0, 6}, "\xe3\x82\xa2\xe3\x82\xa4",
       "'\xe3\x82\xa2\xe3\x82\xa4' names nothing: it holds no digits"},
      {"5\xff", TNoteKind::IgnoredBytes, {1, 2}, "5\xff", "'5\\xff' read as 5: '\\xff' is ignored"},
      // Full-width digits are named for what they are.
      {"\xef\xbc\x91\xef\xbc\x92", TNoteKind::IgnoredBytes, {0, 6}, "\xef\xbc\x91\xef\xbc\x92",
       "'<U+FF11><U+FF12>' names nothing: full-width digits are not read as digits"},
      {"7\xef\xbc\x98", TNoteKind::IgnoredBytes, {1, 4}, "7\xef\xbc\x98",
       "'7<U+FF18>' read as 7: '<U+FF18>' is ignored (full-width digits are not read as digits)"},
      // An apostrophe in what is quoted: in double quotes, or escaped beside
      // a double quote.
      {"it's", TNoteKind::IgnoredBytes, {0, 4}, "it's", "\"it's\" names nothing: it holds no digits"},
      {"1's 2", TNoteKind::JoinedDigits, {0, 5}, "1's 2", "\"1's 2\" read as 12: the digits join across \"'s \""},
      {"a'\"b", TNoteKind::IgnoredBytes, {0, 4}, "a'\"b", "'a\\'\"b' names nothing: it holds no digits"},
  };
  for (const NoteCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const TReadingReport report = ReportReading(c.text);
    EXPECT_FALSE(report.Failure);
    ASSERT_EQ(report.Notes.size(), 1u);
    const TReadingNote& note = report.Notes[0];
    EXPECT_EQ(note.Kind, c.kind);
    EXPECT_EQ(note.Span.Begin, c.span.Begin);
    EXPECT_EQ(note.Span.End, c.span.End);
    EXPECT_EQ(note.Item, c.item);
    EXPECT_EQ(note.Sentence, c.sentence);
  }
}

// A sentence stays one line a person can read, however long the item.
TEST(ReadingReport, LongItemsAndManyGapsAreShownShort) {
  // The item is 72 bytes. The sentence shows its first 28 and last 28 around "..." and adds the
  // full length; the gap of 70 dots is cut the same way on its own. Note.Item stays uncut.
  const std::string dots(70, '.');
  const TReadingReport joined = ReportReading("1" + dots + "2");
  ASSERT_EQ(joined.Notes.size(), 1u);
  EXPECT_EQ(joined.Notes[0].Item, "1" + dots + "2");
  EXPECT_EQ(joined.Notes[0].Sentence, "'1" + std::string(27, '.') + "..." + std::string(27, '.') +
                                          "2' (72 bytes) read as 12: the digits join across '" + std::string(28, '.') +
                                          "..." + std::string(28, '.') + "' (70 bytes)");
  // Six digits leave five gaps: three are quoted and the other two counted.
  EXPECT_EQ(ReportReading("1 2 3 4 5 6").Notes[0].Sentence,
            "'1 2 3 4 5 6' read as 123456: the digits join across ' ', ' ', ' ' and 2 more");
  const TReadingReport failed = ReportReading(std::string(100000, '7'));
  ASSERT_TRUE(failed.Failure);
  EXPECT_EQ(failed.Failure->Sentence, "'" + std::string(28, '7') + "..." + std::string(28, '7') +
                                          "' (100000 bytes): a number above 2147483647, the largest value a list can hold");
}

TEST(ReadingReport, AnItemMayHaveSeveralNotes) {
  // The last "-" makes the range 2-1, which is empty as 2 is above 1. The joined "1 0" stands
  // before the first "-" and so adds nothing to the range, yet still gets its note. The order of
  // the notes is part of what is tested.
  const TReadingReport report = ReportReading("1 0-2-1 x");
  ASSERT_EQ(report.Notes.size(), 4u);
  EXPECT_EQ(report.Notes[0].Kind, TNoteKind::JoinedDigits);
  EXPECT_EQ(report.Notes[1].Kind, TNoteKind::SeveralDashes);
  EXPECT_EQ(report.Notes[2].Kind, TNoteKind::EmptyRange);
  EXPECT_EQ(report.Notes[3].Kind, TNoteKind::IgnoredBytes);
  // Read as its range, though it names nothing: no note says an item was
  // read as nothing and then why its digits joined.
  EXPECT_EQ(report.Notes[0].Sentence, "'1 0-2-1 x' read as 2-1: the digits join across ' '");
  // The range's first number is made of the digits between the last two "-", so "3|4" joins to 34
  // and the leading 1 is dropped. The third note is counted here but its sentence is not compared.
  const TReadingReport bar = ReportReading("1-3|4-6");
  ASSERT_EQ(bar.Notes.size(), 3u);
  EXPECT_EQ(bar.Notes[0].Sentence, "'1-3|4-6' read as 34-6: the digits join across '|'");
  EXPECT_EQ(bar.Notes[1].Sentence, "'1-3|4-6' read as 34-6: with several '-' in one item, only the last one makes a range");
}

// Lists as people lay them out, which the reader takes as written.
TEST(ReadingReport, LayoutIsNoReasonForANote) {
  // "0002147483647" has 13 digits but is exactly the largest value, so leading zeros must count
  // neither towards the limit nor as something to remark on.
  const char* const kTexts[] = {
      "1-5,8,10,11", " 1 , 2 ", "1 - 5", "'1-5'", "\"3\",\"4\"", "1,\n2,\r\n3\n", "1,,2,", ",", "", "  ",
      "0002147483647", "7-7", "1/2", "'' , \"\"",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    const TReadingReport report = ReportReading(text);
    EXPECT_FALSE(report.Failure);
    // Fails once per note with its sentence, which tells more than a wrong count would.
    for (const TReadingNote& note : report.Notes) ADD_FAILURE() << note.Sentence;
  }
}

// The offset counts from the start of the whole text, not of the item. The items before the
// failing one stay in the report, and itemsBefore is their number.
struct FailureCase {
  const char* text;
  const char* message;
  TFaultKind kind;
  size_t offset;
  const char* item;
  size_t itemsBefore;
};

TEST(ReadingReport, AFailureSaysWhereAndWhy) {
  // In "1--2" the fault is laid on the second "-", at offset 2, which has no digits between it and
  // the first. A number too large fails even where the last "-" would drop it, as in
  // "1-2147483648-3". 4294967297 is 2^32 + 1 and would pass as 1 if the value wrapped at 32 bits.
  // The message quotes the digits as joined, with their leading zeros, while the item keeps its
  // gaps. "3-1" names nothing but still counts as an item before.
  const FailureCase kCases[] = {
      {"5-", "'' is not a valid integer value", TFaultKind::NoNumberAfter, 1, "5-", 0},
      {"1,2, -5", "'' is not a valid integer value", TFaultKind::NoNumberBefore, 5, "-5", 2},
      {"1--2", "'' is not a valid integer value", TFaultKind::NoNumberBefore, 2, "1--2", 0},
      {"x-", "'' is not a valid integer value", TFaultKind::NoNumberBefore, 1, "x-", 0},
      {"4,21474 83648", "'2147483648' is not a valid integer value", TFaultKind::TooLarge, 2, "21474 83648", 1},
      {"9,1-2147483648-3", "'2147483648' is not a valid integer value", TFaultKind::TooLarge, 4, "1-2147483648-3",
       1},
      {"3-1,0-4294967297", "'4294967297' is not a valid integer value", TFaultKind::TooLarge, 6, "0-4294967297", 1},
      {"00000000002147483648", "'00000000002147483648' is not a valid integer value", TFaultKind::TooLarge, 0,
       "00000000002147483648", 0},
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const TReadingReport report = ReportReading(c.text);
    ASSERT_TRUE(report.Failure);
    EXPECT_EQ(report.Failure->Message, c.message);
    EXPECT_EQ(report.Failure->Kind, c.kind);
    EXPECT_EQ(report.Failure->Offset, c.offset);
    EXPECT_EQ(report.Failure->Item, c.item);
    EXPECT_EQ(report.Items.size(), c.itemsBefore);
  }
  EXPECT_EQ(ReportReading("5-").Failure->Sentence, "'5-': the '-' has no number after it (a range is FIRST-LAST)");
}

// The report against ParseRanges, on texts made of the bytes that matter
// most, and of every byte.
TEST(ReadingReport, AgreesWithParseRangesOnRandomTexts) {
  // Small alphabets make separators and "-" frequent, so that odd neighbours turn up in texts of
  // at most 39 bytes. The last one holds the three bytes of U+2013, drawn singly, so broken UTF-8
  // comes up as well as whole characters.
  const std::string kAlphabets[] = {"0123456789,-", "0123456789,/- x'\"|", "19,-", std::string("9\xe2\x80\x93 ,-")};
  std::mt19937 rng(15);
  for (const std::string& alphabet : kAlphabets) {
    for (int round = 0; round < 3000; ++round) {
      std::string text(rng() % 40, ' ');
      for (char& c : text) c = alphabet[rng() % alphabet.size()];
      SCOPED_TRACE(text);
      EXPECT_EQ(check::ReadingReportProblem(text), "");
    }
  }
  // These texts can hold NUL and control bytes, so a failure prints them through PrintToString,
  // which escapes them.
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng() % 24, ' ');
    for (char& c : text) c = static_cast<char>(rng() % 256);
    EXPECT_EQ(check::ReadingReportProblem(text), "") << testing::PrintToString(text);
  }
}

// Plain items are read by the fast scanner a batch at a time, and plain ones
// in white space or quotes without a close look; texts of mostly plain items,
// long enough for several batches, laid out tight or loose, with now and then
// an item that is not plain, report as they do byte by byte.
TEST(ReadingReport, FastReportIsTheOneMadeByteByByte) {
  const char* const kOdd[] = {"5-1", "1..5", " 7 ", "", "1-2-3", "x", "'9'", "2147483648", "-4", "6-",
                              "00000000000000042", "4294967297", "1 2"};
  std::mt19937 rng(17);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int items = static_cast<int>(rng() % 1200);
    for (int i = 0; i < items; ++i) {
      const char* const kSeparators[] = {",", ",", ",", "/", ", ", " , ", ",\n", "',"};
      // Odd rounds use the bare comma throughout and are the tight layout; even rounds draw from
      // all eight separators.
      if (i > 0) text += kSeparators[round % 2 ? 0 : rng() % 8];
      // One draw picks both the size and the shape: below 50 the first number is under 1000, below
      // 2 + round % 3 the item is an odd one, so 2 to 4 in a hundred, then up to 59 a single
      // number, and from 60 on a range.
      const uint32_t kind = rng() % 100;
      const uint32_t first = rng() % (kind < 50 ? 1000u : 2147483647u);
      if (kind < 2 + round % 3) {
        text += kOdd[rng() % (sizeof kOdd / sizeof *kOdd)];
      } else if (kind < 60) {
        text += std::to_string(first);
      } else {
        // Two ranges in three go up by 0 to 99; the rest go down by 0 to 4, mostly giving empty
        // ranges. A first number near the limit can push the last one past 2147483647, so this
        // branch may also produce a failure.
        text += std::to_string(first) + "-" + std::to_string(rng() % 3 ? first + rng() % 100 : first - rng() % 5);
      }
    }
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_EQ(check::FastReportProblem(text), "");
  }
}

TEST(ReadingReport, AgreesWithParseRangesOnHostileTexts) {
  std::string wide;
  // 7 and 20011 share no factor, so the 20000 values are distinct and out of order. Every third
  // one is followed by "-", which gives 0-7,14,21-28,35 and so on.
  for (int v = 0; v < 20000; ++v) wide += std::to_string(v * 7 % 20011) + (v % 3 ? "," : "-");
  // Long inputs that stress one thing each, such as 100000 zeros before a value that is still in
  // range. The last text needs its explicit length, since a plain C string would end at the NUL,
  // and its split literal, since "\02" would be one octal escape.
  const std::string kTexts[] = {
      std::string(1000000, '7'),
      "1," + std::string(100000, '0') + "2147483647",
      std::string(100000, ','),
      std::string(100000, '-'),
      "0-2147483647,2147483647-0,0-2147483647",
      std::string(50000, '1') + "-",
      wide,
      std::string("1\0" "2", 3),
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(check::ReadingReportProblem(text), "");
  }
}

// Texts written as a person means them, with white space and quotes laid
// around items and around their "-": no note, and the values as written.
TEST(ReadingReport, CleanTextsGiveNoNotes) {
  std::mt19937 rng(16);
  const char* const kLayout[] = {"", " ", "  ", "\t", "'", "\"", "\n", " '"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    std::string expected;
    const int items = static_cast<int>(rng() % 8);
    for (int i = 0; i < items; ++i) {
      // The last number is at least the first, so no range is empty and no note about one can be
      // due.
      const uint32_t first = rng() % 1000, last = first + rng() % 50;
      const bool range = rng() % 2;
      const std::string before = kLayout[rng() % 8], after = kLayout[rng() % 8];
      // The layout before the first number is repeated before the last, and likewise after: with
      // "'" and " ", 7 to 9 becomes "'7 -'9 ". Quotes need not pair up, and that must not give a
      // note either.
      text += before + std::to_string(first) + (range ? after + "-" + before + std::to_string(last) : "") + after;
      text += i + 1 < items ? (rng() % 2 ? "," : "/") : "";
      expected += std::to_string(first) + (range ? "-" + std::to_string(last) : "") + ",";
    }
    SCOPED_TRACE(text);
    const TReadingReport report = ReportReading(text);
    EXPECT_FALSE(report.Failure);
    for (const TReadingNote& note : report.Notes) ADD_FAILURE() << note.Sentence;
    TIntList fromItems, fromText;
    fromText.ParseRanges(expected);
    // Each item is written back as a range, 7 as "7-7,", and added to one list, so the comparison
    // is of the values as FormatRanges writes them and not of how the items were spelled.
    for (const TReportedItem& item : report.Items)
      fromItems.ParseRanges(std::to_string(item.First) + "-" + std::to_string(item.Last) + ",");
    EXPECT_EQ(fromItems.FormatRanges(), fromText.FormatRanges());
  }
}

}  // namespace
}  // namespace mirdal
