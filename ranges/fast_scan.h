// SPDX-License-Identifier: MIT
// The fast scanners and the fast writer of text: the only code of the library
// that works on whole words or vectors of text rather than byte by byte.
// ScanPlainItems must read exactly what ReadItem (range_reader.cpp) reads from
// the same bytes, item by item, and stop before any item it cannot read so;
// SkipOrdinaryBytes must stop where a loop over single bytes stops;
// WriteDecimal must write what std::to_chars writes. fast_scan_test.cpp holds
// each to that, on every level of the reading loop the processor runs: the
// scanner and the search run the kernels of the level chosen for this
// processor (ranges/levels/levels.h).
#ifndef MIRDAL_RANGES_FAST_SCAN_H
#define MIRDAL_RANGES_FAST_SCAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_words.h"
#include "runs.h"

namespace mirdal {

// Where a scan of plain items ended, and why.
struct TPlainScan {
  const char* Stop;    // the start of the first item not read, or the end
  size_t Count;        // items read
  bool AtOtherItem;    // Stop is an item that is not plain, for ReadItem
};

// Reads plain items, a number or "number-number" ended by "," or "/" (or the
// end of the text), into ranges as [first, last], at most room of them; a
// range whose last number is below its first is kept as it is. Stops before
// the first item that is not plain: any other byte, an empty item, a second
// "-", a number of more than ten digits or above 2147483647.
TPlainScan ScanPlainItems(const char* text, const char* end, TRun* ranges, size_t room);

// The longest text ScanShortPlainItems reads, and the longest that
// ScanPlainItems gives it rather than the level's kernel.
constexpr ptrdiff_t kShortScanBytes = 160, kShortScanBlock = 64;

// ScanPlainItems for a text of at most kShortScanBytes: a copy of it read
// byte by byte, with no test for the end of the text, the same on every
// level. Short texts come here, and the last bytes of long ones, where the
// levels' blocks would reach past the end. A longer text is handed at once
// to ReadItem, as if its first item were not plain.
TPlainScan ScanShortPlainItems(const char* text, const char* end, TRun* ranges, size_t room);

// The first byte at or after p that the division of an operand text must look
// at ("|", CR, LF, a quote ' or ", or any byte of 0x80 or above, which may
// begin a multibyte character), or end when there is none: the same byte as
//   while (p != end && !IsOperandSpecial(*p)) ++p;
const char* SkipOrdinaryBytes(const char* p, const char* end);

// The stops of a NUL-terminated text from some byte on, one block of it at a
// time: Block is a multiple of 64, and bit i of Bits is set where Block[i]
// is a NUL or a byte that SkipOrdinaryBytes stops at, for every i from the
// first such byte at or after the byte asked for (never none: the NUL
// ends the text). Bits is not cut at the NUL: the bytes after it in the
// block are classified as any others.
struct TOperandStops {
  const char* Block;
  uint64_t Bits;
};

// The block of the first stop at or after p, the byte
//   while (*p != 0 && !IsOperandSpecial(*p)) ++p;
// stops at, and the stops of that block from it on. A short text is one or
// two blocks, each read once whatever its stops; the division of the text
// takes its stops from the bits, not by asking again for each one. The text
// is read in whole blocks at addresses that are multiples of their size, so
// that a read never crosses into another page: it may read bytes before p
// and after the NUL within a block, never outside the text's pages.
TOperandStops FindOperandStops(const char* p);

inline bool IsOperandSpecial(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == '|' || u == '\r' || u == '\n' || u == '\'' || u == '"' || u >= 0x80;
}

// Room WriteDecimal may write into beyond the digits it keeps.
constexpr size_t kDecimalRoom = 16;

// The four digits of the value below 10^4 in each 32-bit half of halves, as
// byte values 0 to 9, the first of each (a 0 for a shorter number) in the
// half's lowest byte: the steps of EightDigits after its first split, by
// which the writer forms both values of a short run at once.
inline uint64_t FourDigitsEach(uint64_t halves) {
  const uint64_t hundreds = (halves * 10486) >> 20 & 0x0000007f0000007f;  // each lane / 100
  const uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
  const uint64_t tens = (pairs * 103) >> 10 & 0x000f000f000f000f;  // each lane / 10
  return tens | (pairs - 10 * tens) << 8;
}

// The eight digits of value below 10^8 as byte values 0 to 9, the first (a
// 0 for a shorter number) in the lowest byte: split into two halves of four
// digits, each into two of two, each into two digits, every step on all the
// lanes of the word at once. Technique: digits split at 10^4, 10^2, 10 in the
// lanes of one word (Lemire, "Converting integers to fix-digit
// representations quickly", 2021). The levels' RunDigits form the same words
// a vector of values at a time.
inline uint64_t EightDigits(uint32_t v) { return FourDigitsEach(v / 10000 | uint64_t{v % 10000} << 32); }

// Stores the eight bytes of text, the first in the lowest, at at.
inline void StoreEightBytes(char* at, uint64_t text) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  text = __builtin_bswap64(text);
#endif
  std::memcpy(at, &text, 8);
}

// Writes the number whose EightDigits are digits at out without its leading
// zeros (0 itself keeps one), and returns the end of its digits; the 8 bytes
// from out must be writable.
inline char* WriteEightDigits(char* out, uint64_t digits) {
  // Leading zeros are the lowest bytes that are 0.
  const int zeros = words::LowestSetBit(digits | uint64_t{1} << 56) / 8;
  StoreEightBytes(out, (digits + words::kOnes * '0') >> (8 * zeros));
  return out + (8 - zeros);
}

// Writes the number whose four digits (a half of FourDigitsEach) are digits
// at out without its leading zeros (0 itself keeps one), and returns the end
// of its digits; the 4 bytes from out must be writable.
inline char* WriteFourDigits(char* out, uint32_t digits) {
  const int zeros = words::LowestSetBit(digits | uint32_t{1} << 24) / 8;
  uint32_t text = (digits + 0x30303030u) >> (8 * zeros);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  text = __builtin_bswap32(text);
#endif
  std::memcpy(out, &text, 4);
  return out + (4 - zeros);
}

// The text of each value below 100 and its length, a value below 10 as its
// one digit and a byte that the next one written covers.
struct TTwoDigits {
  struct TEntry {
    char Text[2];
    uint8_t Length;
  };
  TEntry Of[100];
};
constexpr TTwoDigits MakeTwoDigits() {
  TTwoDigits digits{};
  for (int v = 0; v < 100; ++v) {
    digits.Of[v].Text[0] = static_cast<char>('0' + (v < 10 ? v : v / 10));
    digits.Of[v].Text[1] = static_cast<char>('0' + v % 10);
    digits.Of[v].Length = v < 10 ? 1 : 2;
  }
  return digits;
}
inline constexpr TTwoDigits kTwoDigits = MakeTwoDigits();

// Writes value below 100 in decimal at out and returns the end of its
// digits; the 2 bytes from out must be writable.
inline char* WriteBelowHundred(char* out, uint32_t value) {
  const TTwoDigits::TEntry& entry = kTwoDigits.Of[value];
  std::memcpy(out, entry.Text, 2);
  return out + entry.Length;
}

// Writes value in decimal at out as std::to_chars does and returns the end of
// its digits; the kDecimalRoom bytes from out must be writable. Up to eight
// digits are formed in one word at once (four in half of one below 10000),
// without a branch on their number within it: the writer of a result spends
// most of its time here.
inline char* WriteDecimal(char* out, uint32_t value) {
  if (value >= 100000000) {
    // Nine or ten digits: the first one or two, then eight.
    const uint32_t high = value / 100000000;
    if (high >= 10) *out++ = static_cast<char>('0' + high / 10);
    *out++ = static_cast<char>('0' + high % 10);
    StoreEightBytes(out, EightDigits(value % 100000000) + words::kOnes * '0');
    return out + 8;
  }
  // Four digits at most, as the eight are formed, in half the steps.
  if (value < 10000) return WriteFourDigits(out, static_cast<uint32_t>(FourDigitsEach(value)));
  return WriteEightDigits(out, EightDigits(value));
}

}  // namespace mirdal

#endif
