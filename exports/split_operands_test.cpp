// SPDX-License-Identifier: MIT
#include "exports/split_operands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ranges/scan_level_testing.h"
#include "tests/locale_test.h"

namespace mirdal {
namespace {

std::vector<std::string> PiecesOf(const TOperands& operands) {
  std::vector<std::string> pieces;
  for (int i = 0; i < operands.Count; ++i) pieces.emplace_back(operands.Pieces[i]);
  return pieces;
}

// The pieces of a counted text, which its NUL-terminated form must divide
// alike.
std::vector<std::string> Pieces(const std::string& text) {
  const std::vector<std::string> pieces = PiecesOf(SplitOperands(text));
  EXPECT_EQ(PiecesOf(SplitOperandText(text.c_str())), pieces) << ::testing::PrintToString(text);
  return pieces;
}

struct SplitCase {
  std::string text;
  std::vector<std::string> pieces;
};

TEST(SplitOperands, ANullTextHasNoPieces) { EXPECT_EQ(SplitOperandText(nullptr).Count, 0); }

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

// A NUL-terminated text is divided from the stops of whole 64-byte blocks,
// which the level's kernel classifies: on every level, random texts rich in
// the bytes that divide them, at every offset from a multiple of 64 and of
// lengths across one to four blocks, with bars before and after them in
// their blocks, divide as their counted form does; a text of one piece
// among them, whose bits go on past its NUL.
class SplitOperandTextOn : public TOnEveryScanLevel {};

TEST_P(SplitOperandTextOn, DividesAsTheCountedTextAtEveryOffset) {
  std::mt19937 rng(20270105);
  const std::string dividing = "|||\r\n'\"\x80\xff ";
  alignas(64) char buffer[64 + 256 + 64];
  for (int round = 0; round < 20000; ++round) {
    const size_t offset = static_cast<size_t>(round) % 64, length = rng() % 256;
    std::string text(length, ' ');
    // Mostly a range list, so that pieces are long enough to cross blocks.
    for (char& c : text) c = rng() % 6 ? "0123456789,-"[rng() % 12] : dividing[rng() % dividing.size()];
    std::fill(buffer, buffer + sizeof buffer, '|');
    char* const at = buffer + offset;
    std::memcpy(at, text.data(), length);
    at[length] = 0;
    const std::vector<std::string> pieces = PiecesOf(SplitOperands(text));
    ASSERT_EQ(PiecesOf(SplitOperandText(at)), pieces) << ::testing::PrintToString(text) << " at " << offset;
    // And in an allocation of its own size, where AddressSanitizer sees a
    // read of the division past the NUL (the kernel's whole blocks aside).
    const std::unique_ptr<char[]> own(new char[length + 1]);
    std::memcpy(own.get(), text.c_str(), length + 1);
    ASSERT_EQ(PiecesOf(SplitOperandText(own.get())), pieces) << ::testing::PrintToString(text);
  }
}

MIRDAL_ON_EVERY_SCAN_LEVEL(SplitOperandTextOn);

// In a double-byte code page, 0x83 0x7C is one character whose second byte
// happens to be "|": it must not divide the text. The locales are made by the
// test set-up; a machine without them fails here rather than passing unseen.
// The shared multibyte table (tests/multibyte_cases.tsv) holds the cases in
// which Linux and Windows must agree; these show the rule itself.

// glibc's SHIFT_JIS: lead bytes 0x81-0x9F and 0xE0-0xEA.
class ShiftJis : public LocaleTest {
 protected:
  void SetUp() override { Use("ja_JP.SJIS"); }
};

TEST_F(ShiftJis, TrailByteNeverEndsAPiece) {
  EXPECT_EQ(Pieces("1\x83|2|3"), (std::vector<std::string>{"1\x83|2", "3"}));
  EXPECT_EQ(Pieces("'\x83|'|x|y"), (std::vector<std::string>{"'\x83|'", "x"}));
  // A lead byte at the very end steps one byte and stops there.
  EXPECT_EQ(Pieces("1|2\x83"), (std::vector<std::string>{"1", "2\x83"}));
}

TEST_F(ShiftJis, LeadByteTakesAnyByteAfterIt) {
  // No character is assigned to these pairs, yet a lead byte is a lead byte:
  // CR, LF, a quote or "|" after it is its second byte.
  EXPECT_EQ(Pieces("1\x82|2|3"), (std::vector<std::string>{"1\x82|2", "3"}));
  EXPECT_EQ(Pieces("1\x83\r2\n3"), (std::vector<std::string>{"1\x83\r2", "3"}));
  EXPECT_EQ(Pieces("1\x83'|2"), (std::vector<std::string>{"1\x83'", "2"}));
  EXPECT_EQ(Pieces("'1\x83'|2'|3"), (std::vector<std::string>{"'1\x83'|2'", "3"}));
}

TEST_F(ShiftJis, ByteTheLocaleDoesNotLeadWithStepsAlone) {
  // 0xF0 leads in code page 932 but not in this charmap: the C library cannot
  // tell it is a lead byte, so it is a character of its own.
  EXPECT_EQ(Pieces("1\xF0|2|3"), (std::vector<std::string>{"1\xF0", "2"}));
  EXPECT_EQ(Pieces("1\xA1|2|3"), (std::vector<std::string>{"1\xA1", "2"}));
}

TEST_F(ShiftJis, ByteStepsAgainInTheDefaultLocale) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(Pieces("1\x83|2|3"), (std::vector<std::string>{"1\x83", "2"}));
}

// glibc's WINDOWS-31J, code page 932: lead bytes 0x81-0x9F and 0xE0-0xFC.
class Cp932 : public LocaleTest {
 protected:
  void SetUp() override { Use("ja_JP.CP932"); }
};

TEST_F(Cp932, EveryLeadByteOfTheCodePageTakesTheByteAfterIt) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    const bool leads = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    const std::string text = std::string("1") + static_cast<char>(lead) + "|2|3";
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(Pieces(text), leads ? (std::vector<std::string>{text.substr(0, 4), "3"})
                                   : (std::vector<std::string>{text.substr(0, 2), "2"}));
  }
}

// UTF-8 has no pairs to follow: an invalid sequence is one byte, so a "|"
// after a broken lead byte divides the text, as it did before.
class Utf8 : public LocaleTest {
 protected:
  void SetUp() override { Use("C.UTF-8"); }
};

TEST_F(Utf8, InvalidSequenceStepsOneByte) {
  EXPECT_EQ(Pieces("1\xE3|2|3"), (std::vector<std::string>{"1\xE3", "2"}));
  EXPECT_EQ(Pieces("1\xC3'|2"), (std::vector<std::string>{"1\xC3'|2"}));
  EXPECT_EQ(Pieces("1\xE3\x81\x82|2"), (std::vector<std::string>{"1\xE3\x81\x82", "2"}));
}

}  // namespace
}  // namespace mirdal
