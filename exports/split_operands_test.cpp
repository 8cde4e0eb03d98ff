#include "exports/split_operands.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace mirdal {
namespace {

std::vector<std::string> Pieces(const std::string& text) {
  const TOperands operands = SplitOperands(text);
  std::vector<std::string> pieces;
  for (int i = 0; i < operands.Count; ++i) pieces.emplace_back(operands.Pieces[i]);
  return pieces;
}

struct SplitCase {
  std::string text;
  std::vector<std::string> pieces;
};

TEST(SplitOperands, DividesAtBarsAndLineBreaksOutsideQuotes) {
  const SplitCase kCases[] = {
      {"", {}},
      {"1-10|4-6", {"1-10", "4-6"}},
      {"1|2|3", {"1", "2"}},
      {"||1||2", {"1", "2"}},
      {"1\r\n2", {"1", "2"}},
      {"\r\n\r\n1\n\r\n2\r", {"1", "2"}},
      {"\n|\r", {}},
      {"1|", {"1"}},
      {"'1|2'|3", {"'1|2'", "3"}},
      {"'1|2", {"'1|2"}},
      {"\"1|2'3\"|4", {"\"1|2'3\"", "4"}},
      {"'1\r\n2'\n'3|\"4'", {"'1\r\n2'", "'3|\"4'"}},
      {"a''|b", {"a''", "b"}},
      {" | ", {" ", " "}},
  };
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(Pieces(c.text), c.pieces);
  }
}

// Long texts are scanned many bytes at a time: a special byte must be seen
// wherever it falls against those steps.
TEST(SplitOperands, SeesASpecialByteAtEveryPositionOfALongText) {
  for (const char special : {'|', '\r', '\n', '\'', '"', '\x80'}) {
    for (size_t at = 0; at < 150; ++at) {
      std::string text(150, '7');
      text[at] = special;
      SCOPED_TRACE(::testing::PrintToString(text));
      std::vector<std::string> expected;
      if (special == '|' || special == '\r' || special == '\n') {
        for (const std::string& piece : {text.substr(0, at), text.substr(at + 1)})
          if (!piece.empty()) expected.push_back(piece);
      } else {
        expected = {text};  // an unclosed quote, or a character of its own
      }
      EXPECT_EQ(Pieces(text), expected);
    }
  }
}

// In a double-byte code page, 0x83 0x7C is one character whose second byte
// happens to be "|": it must not divide the text. The locale is made by the
// test set-up; a machine without it fails here rather than passing unseen.
class ShiftJis : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_CTYPE, "ja_JP.SJIS"), nullptr)
        << "locale ja_JP.SJIS missing (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(ShiftJis, TrailByteNeverEndsAPiece) {
  EXPECT_EQ(Pieces("1\x83|2|3"), (std::vector<std::string>{"1\x83|2", "3"}));
  EXPECT_EQ(Pieces("'\x83|'|x|y"), (std::vector<std::string>{"'\x83|'", "x"}));
  // A lead byte at the very end steps one byte and stops there.
  EXPECT_EQ(Pieces("1|2\x83"), (std::vector<std::string>{"1", "2\x83"}));
}

TEST_F(ShiftJis, InvalidSequenceStepsOneByte) {
  // CR and a quote are no trail bytes: the lead byte stands alone.
  EXPECT_EQ(Pieces("1\x83\r2\n3"), (std::vector<std::string>{"1\x83", "2"}));
  EXPECT_EQ(Pieces("1\x83'|2"), (std::vector<std::string>{"1\x83'|2"}));
}

TEST_F(ShiftJis, ByteStepsAgainInTheDefaultLocale) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(Pieces("1\x83|2|3"), (std::vector<std::string>{"1\x83", "2"}));
}

}  // namespace
}  // namespace mirdal
