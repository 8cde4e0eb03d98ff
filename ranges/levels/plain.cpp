// SPDX-License-Identifier: MIT
// The plain level: whole words of standard C++, on every processor; what
// every other level is held to.
#include "ranges/levels/kernel_parts.h"
#include "ranges/levels/levels.h"

namespace mirdal {

namespace {

using namespace levels;

// Marks (high bit) exactly the bytes of word that are not decimal digits:
// the exclusive or with '0' makes the digits 0 to 9 and every other byte
// something else, and adding 0x76 to a byte's low seven bits carries into
// its high bit from 10 on, never out of the byte; a byte whose own high bit
// is set is marked by it. Five operations, where MarkOutside takes seven.
inline uint64_t MarkNonDigits(uint64_t word) {
  using namespace words;
  const uint64_t x = word ^ (kOnes * '0');
  return (((x & ~kHighBits) + kOnes * 0x76) | x) & kHighBits;
}

// Bit i set when p[i] is not a decimal digit, for the 64 bytes from p: each
// word's marks gathered into a byte by one multiplication, which moves the
// high bit of byte j to bit 56 + j, every partial product to a bit of its
// own (no carries). Technique: text classified into bit masks a block at a
// time (Langdale and Lemire, "Parsing Gigabytes of JSON per Second", 2019).
uint64_t NonDigitBitsPlain(const char* p) {
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k)
    bits |= ((MarkNonDigits(words::Load(p + 8 * k)) * 0x0002040810204081) >> 56) << (8 * k);
  return bits;
}

struct TPlainBlocks {
  static uint64_t NonDigits(const char* p) { return NonDigitBitsPlain(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return DigitsValue(p, digits, EightDigitValue); }
};

TPlainScan ScanPlainItemsPlain(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanPlainItemsWith<TPlainBlocks>(text, end, raw, room);
}

}  // namespace

const TLevelKernels kPlainKernels = {TScanLevel::Plain, false, NonDigitBitsPlain, ScanPlainItemsPlain,
                                     SkipOrdinaryWords, FindOperandStopsWords, nullptr};

}  // namespace mirdal
