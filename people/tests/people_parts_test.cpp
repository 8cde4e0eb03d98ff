// SPDX-License-Identifier: MIT
// The parts of the layer for people: a list made the library's text, lines
// and columns, the escape for display and the width of what it shows, the
// explain table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "people/display.h"
#include "people/explain.h"
#include "people/people_text.h"
#include "ranges/reading_report.h"

namespace mirdal::people {
namespace {

using namespace std::string_literals;

struct TForPeopleCase {
  std::string List;
  std::string Text;  // what the library reads: the same length, byte for byte
  bool Utf16;
  std::optional<size_t> Nul;
};

TEST(ForPeople, LinesAndWhiteSpaceSeparateItems) {
  const TForPeopleCase cases[] = {
      {"1\n2\n3", "1/2/3", false, {}},
      {"1\r\n2\r\n", "1 /2 /", false, {}},
      {"1\r2\r", "1/2/", false, {}},
      {"1 2  3", "1/2/ 3", false, {}},
      {"1\t2", "1/2", false, {}},
      // Beside "-" and a separator, and at the ends, white space is layout.
      {" 1 - 5 , 8 ", " 1 - 5 , 8 ", false, {}},
      {"1 -2", "1 -2", false, {}},
      // Quotes are layout too; only a stretch with white space separates.
      {"'1' '2'", "'1'/'2'", false, {}},
      {"1'2", "1'2", false, {}},
      {"1..5", "1..5", false, {}},
      {"\xef\xbb\xbf" "1", "   1", false, {}},
      // A mark later on is no mark: a character like any other.
      {"1\xef\xbb\xbf", "1\xef\xbb\xbf", false, {}},
      {"1\0" "2"s, "1\0" "2"s, false, 1},
      {"\xff\xfe" "1\0\n\0" "2\0"s, "  1 / 2 ", true, {}},
      {"\xfe\xff\0" "1\0\n"s, "   1 /", true, {}},
      {"1\0\r\0\n\0" "2\0"s, "1   / 2 ", true, {}},
      // Short, or odd in length: no UTF-16 without its mark.
      {"1\0"s, "1\0"s, false, 1},
      {"1\0" "2"s, "1\0" "2"s, false, 1},
  };
  for (const TForPeopleCase& c : cases) {
    SCOPED_TRACE(c.List);
    const TPeopleText people = ForPeople(c.List);
    EXPECT_EQ(people.Text, c.Text);
    EXPECT_EQ(people.Text.size(), c.List.size());
    EXPECT_EQ(people.Utf16, c.Utf16);
    EXPECT_EQ(people.Nul, c.Nul);
  }
}

// A list of digits and ",-./" alone is read as it is: ForPeople would change
// none of its bytes. Any other byte, at any place of a word or of the bytes
// after the last whole word, makes it a list to make the library's text.
TEST(ForPeople, ALibraryTextIsReadAsItIs) {
  const std::string clean = "0-9,10/11.12-13,,--//..9876543210";
  for (size_t length = 0; length <= clean.size(); ++length) {
    const std::string list = clean.substr(0, length);
    SCOPED_TRACE(list);
    EXPECT_TRUE(IsLibraryText(list));
    EXPECT_EQ(ForPeople(list).Text, list);
    for (size_t at = 0; at < length; ++at) {
      for (const char other : {'+', ':', ' ', '\n', '\r', '\'', '"', '\0', 'x', '\xef', '\x80', '\xac'}) {
        std::string changed = list;
        changed[at] = other;
        EXPECT_FALSE(IsLibraryText(changed)) << "at " << at << ": " << static_cast<int>(other);
      }
    }
  }
}

TEST(LineCounter, LinesAndCharacters) {
  const std::string text = "ab\ncd\r\n\xc3\xa9" "f\rg";
  TLineCounter counter(text);
  struct TAt {
    size_t Offset, Line, Column;
  };
  // In ascending order, then back to the start, then far again.
  const TAt at[] = {{0, 1, 1}, {1, 1, 2}, {3, 2, 1}, {4, 2, 2}, {7, 3, 1}, {9, 3, 2},
                    {11, 4, 1}, {0, 1, 1}, {11, 4, 1}, {100, 4, 2}};
  for (const TAt& a : at) {
    SCOPED_TRACE(a.Offset);
    const TLineCounter::TLineColumn got = counter.At(a.Offset);
    EXPECT_EQ(got.Line, a.Line);
    EXPECT_EQ(got.Column, a.Column);
  }
}

TEST(Escaped, OneStyleForEveryByte) {
  struct TCase {
    std::string Bytes, AsIs, CodePoint;
  };
  const TCase cases[] = {
      {"1-5,8", "1-5,8", "1-5,8"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd", "a\\tb\\nc\\rd"},
      {"\x01\x1f\x7f"s, "\\x01\\x1f\\x7f", "\\x01\\x1f\\x7f"},
      {"\0"s, "\\x00", "\\x00"},
      {"\xc2\xa0", "\xc2\xa0", "<U+00A0>"},
      {"\xe2\x80\x93", "\xe2\x80\x93", "<U+2013>"},
      {"\xef\xbb\xbf", "\xef\xbb\xbf", "<U+FEFF>"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "<U+1F600>"},
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", "<U+10FFFF>"},
      // No UTF-8: a lone lead byte, a cut character, an over-long form, a
      // surrogate, a lone continuation byte.
      {"1\xe3", "1\\xe3", "1\\xe3"},
      {"\xe2\x80", "\\xe2\\x80", "\\xe2\\x80"},
      {"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
      {"\x80", "\\x80", "\\x80"},
      {"\xff\xab", "\\xff\\xab", "\\xff\\xab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(Escaped(c.Bytes, TNonAscii::AsIs), c.AsIs);
    EXPECT_EQ(Escaped(c.Bytes, TNonAscii::CodePoint), c.CodePoint);
  }
}

TEST(DisplayWidth, ColumnsOnATerminal) {
  EXPECT_EQ(DisplayWidth(""), 0u);
  EXPECT_EQ(DisplayWidth("1-5"), 3u);
  EXPECT_EQ(DisplayWidth("\xc3\xa9"), 1u);                  // é
  EXPECT_EQ(DisplayWidth("\xef\xbc\x91\xef\xbc\x92"), 4u);  // full-width 1 2
  EXPECT_EQ(DisplayWidth("\xe4\xb8\x80"), 2u);              // a CJK character
  EXPECT_EQ(DisplayWidth("e\xcc\x81"), 1u);                 // e and a combining acute
  EXPECT_EQ(DisplayWidth("\xe2\x80\x8b"), 0u);              // a zero-width space
  EXPECT_EQ(DisplayWidth("\xff"), 1u);
}

TEST(EscapedWithin, CutsBeforeACharacter) {
  EXPECT_EQ(EscapedWithin("1-5", 40), "1-5");
  const std::string e10 = [] {
    std::string s;
    for (int i = 0; i < 10; ++i) s += "\xc3\xa9";
    return s;
  }();
  EXPECT_EQ(EscapedWithin(e10, 10), e10);  // 20 bytes, 10 columns: whole
  EXPECT_EQ(EscapedWithin(e10, 9), e10.substr(0, 12) + "...");
  // A wide character that would straddle the end stays out whole.
  EXPECT_EQ(EscapedWithin("ab\xef\xbc\x91\xef\xbc\x92", 5), "ab...");
  EXPECT_EQ(EscapedWithin("a\xef\xbc\x91" "bcd", 6), "a\xef\xbc\x91" "bcd");
  EXPECT_EQ(EscapedWithin("a\xef\xbc\x91" "bcde", 6), "a\xef\xbc\x91...");
  // An escape is never cut inside.
  EXPECT_EQ(EscapedWithin("\t\t\t\t", 6), "\\t...");
  EXPECT_EQ(EscapedWithin("\x01\x02", 7), "\\x01...");
  for (size_t width = 4; width < 30; ++width) EXPECT_LE(DisplayWidth(EscapedWithin(e10 + "\x01\t" + e10, width)), width);
}

class TLines final : public TLineSink {
 public:
  void Line(std::string_view line) override { Text += std::string(line) + "\n"; }
  std::string Text;
};

// Both passes of the table over one list, as the layer makes them.
std::string Table(std::string_view list) {
  TExplainTable table(list);
  const std::optional<TReadingFailure> failure = ReportReading(list, table);
  TLines lines;
  table.StartWriting(lines, failure ? &*failure : nullptr);
  ReportReading(list, table);
  table.Finish(failure ? 0 : 99, failure ? &*failure : nullptr);
  return lines.Text;
}

TEST(ExplainTable, ColumnsFitTheWidestCell) {
  // Full-width digits take two columns each: the column is eight wide.
  EXPECT_EQ(Table("1,\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94,7"),
            "BYTES  ITEM      READ AS  VALUES\n"
            "1      1         1        1\n"
            "3-14   \xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94  nothing  0\n"
            "       note: '<U+FF11><U+FF12><U+FF13><U+FF14>' names nothing: full-width digits are not read as digits\n"
            "16     7         7        1\n"
            "3 items; the list holds 99 values; 1 note\n");
  // A long item of printable ASCII is cut to 40 columns, measured as
  // written.
  const std::string dots = "1" + std::string(45, '.') + "2";
  EXPECT_EQ(Table(dots + ",100000-2147483647"),
            "BYTES  ITEM" + std::string(38, ' ') + "READ AS            VALUES\n"
            "1-47   1" + std::string(39, '.') + "  12                 1\n"
            "       note: '" + dots + "' read as 12: the digits join across '" + std::string(45, '.') + "'\n"
            "49-65  100000-2147483647" + std::string(25, ' ') + "100000-2147483647  2147383648\n"
            "2 items; the list holds 99 values; 1 note\n");
  EXPECT_EQ(Table("1,5-"),
            "BYTES  ITEM  READ AS  VALUES\n"
            "1      1     1        1\n"
            "3-4    5-    (fails)\n"
            "1 item read, then item 2 failed; 0 notes\n");
}

}  // namespace
}  // namespace mirdal::people
