// SPDX-License-Identifier: MIT
// The plain level: whole words of standard C++, on every processor; what
// every other level is held to.
#include "ranges/levels/kernel_parts.h"
#include "ranges/levels/levels.h"

namespace mirdal {

namespace {

using namespace levels;

// Bit i set when p[i] is not a decimal digit, for the 64 bytes from p: each
// word's marks gathered into a byte by one multiplication. Technique: text
// classified into bit masks a block at a time (Langdale and Lemire, "Parsing
// Gigabytes of JSON per Second", 2019).
uint64_t NonDigitBitsPlain(const char* p) {
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) {
    const uint64_t marks = words::MarkOutside(words::Load(p + 8 * k), '0', '9') >> 7;  // 1 in the lowest bit of a byte
    bits |= ((marks * 0x0102040810204080) >> 56) << (8 * k);
  }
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
