// SPDX-License-Identifier: MIT
// The AVX-512 level (F, BW, VL, VBMI, VBMI2, with BMI2's bit gathers): the
// numbers of a whole block of text converted at once. Written with the names
// of avx512_ops.h, so that a test build compiles this same source against
// portable stand-ins (MIRDAL_AVX512_EMULATED) on any machine.
// GCC 12 warns of its own AVX-512 intrinsics' undefined start values, and
// both compilers of vector arguments between functions compiled for other
// levels (in the emulated build, the stand-ins'), neither of which this file
// passes.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "ranges/levels/levels.h"

#if defined(MIRDAL_HAS_AVX512_LEVEL)

#include "ranges/levels/avx512_ops.h"
#include "ranges/levels/kernel_parts.h"

namespace mirdal {

namespace {

using namespace levels;
namespace w = levels::wide;

MIRDAL_AVX512_OP uint64_t NonDigitBitsAvx512(const char* p) {
  return ~w::BelowBytes(w::SubBytes(w::Load(p), w::Bytes('0')), w::Bytes(10));
}

MIRDAL_KERNEL_AVX512 uint64_t NonDigitBitsOfAvx512(const char* p) { return NonDigitBitsAvx512(p); }

// For the last bytes of a text, where a block would reach past its end.
struct TAvx512Blocks {
  MIRDAL_TARGET_AVX512 static uint64_t NonDigits(const char* p) { return NonDigitBitsAvx512(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return DigitsValue(p, digits, EightDigitValue); }
};

// The constant vectors of the kernel, in the library's read-only data: none
// is built per call.
struct TConstants {
  alignas(64) uint8_t Position[64];     // i
  alignas(64) uint8_t LaneOfByte[64];   // i / 8: the number a byte of a 64-bit lane belongs to
  alignas(64) int8_t LowWindow[64];     // i % 8 - 7: the last eight bytes up to a number's end
  alignas(64) int32_t Previous[16];     // lane i - 1 of the first sixteen numbers
  alignas(64) int32_t PreviousHigh[16]; // lane i - 1 of the next sixteen
  alignas(64) int32_t PairsLow[16];     // (first, last) of numbers 0 to 7
  alignas(64) int32_t PairsHigh[16];    // (first, last) of numbers 8 to 15
  constexpr TConstants()
      : Position(), LaneOfByte(), LowWindow(), Previous(), PreviousHigh(), PairsLow(), PairsHigh() {
    for (int i = 0; i < 64; ++i) {
      Position[i] = static_cast<uint8_t>(i);
      LaneOfByte[i] = static_cast<uint8_t>(i / 8);
      LowWindow[i] = static_cast<int8_t>(i % 8 - 7);
    }
    for (int i = 0; i < 16; ++i) {
      Previous[i] = i == 0 ? 0 : i - 1;
      PreviousHigh[i] = 15 + i;
      PairsLow[i] = i % 2 ? 16 + i / 2 : i / 2;
      PairsHigh[i] = i % 2 ? 24 + i / 2 : 8 + i / 2;
    }
  }
};
constexpr TConstants kConstants;

// The values of eight numbers, each of up to eight digits held as byte
// values 0 to 9 at the end of a 64-bit lane behind zeros: digits into pairs,
// pairs into fours, fours into the whole, by multiply-adds of neighbouring
// lanes; the value in the lane's 64 bits.
MIRDAL_AVX512_OP w::TVec EightDigitValues(w::TVec digits) {
  const w::TVec pairs = w::MulAddBytes(digits, w::Lanes64(0x010a010a010a010a));          // 10a + b
  const w::TVec fours = w::MulAddWords(pairs, w::Lanes64(0x0001006400010064));           // 100a + b
  return w::MulAddWords(w::Or(fours, w::ShiftRight64<16>(fours)), w::Lanes64(0x12710));  // 10^4 a + b
}

MIRDAL_AVX512_OP int PopCount(uint64_t bits) { return __builtin_popcountll(bits); }
MIRDAL_AVX512_OP uint64_t Below(int n) { return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }
// The bits up to and including the highest of bits, which is not 0.
MIRDAL_AVX512_OP uint64_t UpToHighest(uint64_t bits) { return (uint64_t{2} << (63 - __builtin_clzll(bits))) - 1; }

// ScanPlainItems a block of 64 bytes at a time, every item of the block at
// once: the bytes classified into bit masks; the items that may be plain are
// those whose separators come before the first byte that makes an item not
// plain (any other byte, an empty item, a "-" without digits on both sides,
// a second "-", found by a carry through the digits after the first); the
// positions of their numbers' first and last digits
// compressed into vectors, the digits of eight numbers at a time gathered to
// the ends of 64-bit lanes and converted together; a range's first value put
// beside its last by a shift of one lane. Technique: bit-mask classification
// (Langdale and Lemire, "Parsing Gigabytes of JSON per Second", 2019), and
// Mula's and Lemire's vectorised parsing of series of integers ("Parsing
// series of integers with SIMD"), here with VBMI2's byte compress.
MIRDAL_KERNEL_AVX512 TPlainScan ScanPlainItemsAvx512(const char* const text, const char* const end, TRun* raw,
                                                     size_t room) {
  const char* p = text;  // always the first byte of an item
  size_t count = 0;
  // A block reads its 64 bytes and the one after them.
  while (end - p > kBlock) {
    if (count == room) return {p, count, false};
    const w::TVec bytes = w::Load(p);
    const w::TVec digits = w::SubBytes(bytes, w::Bytes('0'));
    const uint64_t d = w::BelowBytes(digits, w::Bytes(10));
    const uint64_t c = w::EqualBytes(bytes, w::Bytes(',')) | w::EqualBytes(bytes, w::Bytes('/'));
    const uint64_t h = w::EqualBytes(bytes, w::Bytes('-'));
    const uint64_t digitAfter = static_cast<unsigned char>(p[kBlock]) - unsigned{'0'} < 10 ? 1 : 0;
    // The byte before p ended an item: it is no digit.
    const uint64_t digitBefore = d << 1, digitNext = d >> 1 | digitAfter << 63;
    // A "-" right after the digits that follow a "-": adding 1 at the first
    // of those digits carries through them to the byte after them.
    const uint64_t marks = c | h;
    const uint64_t secondDash = (d + (h << 1 & d)) & ~d & h;
    const uint64_t wrong = ~(d | marks) | (marks & ~digitBefore) | (h & ~digitNext) | secondDash;
    uint64_t ends = c & (wrong ? (wrong & (0 - wrong)) - 1 : ~uint64_t{0});
    // No item that may be plain ends here: the first one is not plain (a
    // plain item is at most 22 bytes).
    if (ends == 0) return {p, count, true};

    const uint64_t region = UpToHighest(ends);
    const uint64_t numberEnds = d & ~digitNext & region, numberStarts = d & ~digitBefore & region;
    const int n = PopCount(numberEnds);  // at most 32
    const w::TVec position = w::Load(kConstants.Position);
    const w::TVec endAt = w::CompressBytes(numberEnds, position);
    const w::TVec startAt = w::CompressBytes(numberStarts, position);
    const uint64_t numbers = Below(n);
    const w::TVec lengths = w::SubBytes(endAt, startAt);  // digits - 1
    uint64_t bad = ~w::BelowBytes(lengths, w::Bytes(10)) & numbers;
    const uint64_t overEight = ~w::BelowBytes(lengths, w::Bytes(8)) & numbers;
    // The values of numbers 8g to 8g + 7, and more than ten digits or a value
    // above 2147483647 marked bad.
    const w::TVec lane = w::Load(kConstants.LaneOfByte), window = w::Load(kConstants.LowWindow);
    auto convert = [&](int g) MIRDAL_LAMBDA_AVX512 {
      const w::TVec which = w::AddBytes(lane, w::Bytes(static_cast<char>(8 * g)));
      const w::TVec e = w::PermuteBytes(which, endAt), s = w::PermuteBytes(which, startAt);
      const w::TVec low = w::AddBytes(e, window);
      w::TVec value = EightDigitValues(w::PermuteBytesWhere(w::AtLeastSignedBytes(low, s), low, digits));
      if ((overEight >> (8 * g)) & 0xff) {
        const w::TVec high = w::SubBytes(low, w::Bytes(8));
        const w::TVec top = EightDigitValues(w::PermuteBytesWhere(w::AtLeastSignedBytes(high, s), high, digits));
        value = w::Add64(w::MulLow32(top, w::Lanes64(100000000)), value);
        bad |= (uint64_t{w::Above64(value, w::Lanes64(2147483647))} << (8 * g)) & numbers;
      }
      return w::Narrow64(value);
    };
    const w::THalf none = w::Narrow64(w::Zero());
    const w::TVec values = w::Join(convert(0), n > 8 ? convert(1) : none);
    const w::TVec more = n > 16 ? w::Join(convert(2), n > 24 ? convert(3) : none) : w::Zero();

    // An item that is not plain ends the block's items before it.
    if (bad) {
      ends &= w::DepositBits(bad & (0 - bad), numberStarts) - 1;
      if (ends == 0) return {p, count, true};
    }
    // As many items as there is room for; a full room ends the scan before
    // anything after them is looked at.
    const size_t left = room - count, items = static_cast<size_t>(PopCount(ends));
    const bool full = items >= left;
    if (items > left) ends = w::DepositBits(Below(static_cast<int>(left)), ends);
    const uint64_t taken = UpToHighest(ends);
    // A number followed by "-" begins a range, which the next one ends.
    const uint64_t dashAfter = w::ExtractBits(h, numberEnds << 1);
    const uint64_t keep = ~dashAfter & Below(PopCount(numberEnds & taken));
    const uint64_t fromPrevious = dashAfter << 1;
    auto put = [&](w::TVec firsts, w::TVec lasts, uint64_t kept, const int32_t* pairs) MIRDAL_LAMBDA_AVX512 {
      const auto k = static_cast<uint8_t>(kept);
      const w::TVec runs = w::Permute2x32(firsts, w::Load(pairs), lasts);
      w::StoreMasked64(raw + count, static_cast<uint8_t>(Below(PopCount(k))), w::Compress64(k, runs));
      count += static_cast<size_t>(PopCount(k));
    };
    const w::TVec firsts = w::Blend32(static_cast<uint16_t>(fromPrevious), values,
                                      w::Permute2x32(values, w::Load(kConstants.Previous), values));
    put(firsts, values, keep, kConstants.PairsLow);
    put(firsts, values, keep >> 8, kConstants.PairsHigh);
    if (keep >> 16) {
      const w::TVec moreFirsts = w::Blend32(static_cast<uint16_t>(fromPrevious >> 16), more,
                                            w::Permute2x32(values, w::Load(kConstants.PreviousHigh), more));
      put(moreFirsts, more, keep >> 16, kConstants.PairsLow);
      put(moreFirsts, more, keep >> 24, kConstants.PairsHigh);
    }
    p += PopCount(taken);
    if (full) return {p, count, false};
    // The next item holds the byte or the number that is not plain.
    if (wrong | bad) return {p, count, true};
  }
  const TPlainScan rest = ScanPlainItemsWith<TAvx512Blocks>(p, end, raw + count, room - count);
  return {rest.Stop, count + rest.Count, rest.AtOtherItem};
}

// The stop bits of the 64 bytes of x, as one mask.
MIRDAL_AVX512_OP uint64_t StopBitsAvx512(w::TVec x) {
  return w::EqualBytes(x, w::Bytes('|')) | w::EqualBytes(x, w::Bytes('\r')) | w::EqualBytes(x, w::Bytes('\n')) |
         w::EqualBytes(x, w::Bytes('\'')) | w::EqualBytes(x, w::Bytes('"')) | w::EqualBytes(x, w::Zero()) |
         w::HighBits(x);
}

// The first stop at or after p 64 bytes at a time, each block read whole at
// a multiple of 64.
MIRDAL_AVX512_OP MIRDAL_WHOLE_BLOCKS const char* FindOperandStopAvx512(const char* p) {
  uint64_t fromP;
  const char* block = BlockOf<uint64_t, 64>(p, fromP);
  for (;; block += 64, fromP = ~uint64_t{0}) {
    const w::TVec x = w::LoadAligned(block);
    // Digits and ",-./" alone, as in nearly every range list, hold nothing.
    if (w::BelowBytes(w::SubBytes(x, w::Bytes(',')), w::Bytes('9' - ',' + 1)) == ~uint64_t{0}) continue;
    const uint64_t stop = StopBitsAvx512(x) & fromP;
    if (stop) return block + words::LowestSetBit(stop);
  }
}

struct TAvx512Stops {
  static constexpr bool kBlocksFirst = true;
  MIRDAL_TARGET_AVX512 MIRDAL_WHOLE_BLOCKS static uint64_t BitsFrom(const char* block, const char*) { return Bits(block); }
  MIRDAL_TARGET_AVX512 MIRDAL_WHOLE_BLOCKS static uint64_t Bits(const char* block) {
    return StopBitsAvx512(w::LoadAligned(block));
  }
  MIRDAL_TARGET_AVX512 MIRDAL_WHOLE_BLOCKS static const char* Find(const char* p) {
    return FindOperandStopAvx512(p);
  }
};

MIRDAL_KERNEL_AVX512 MIRDAL_WHOLE_BLOCKS TOperandStops FindOperandStopsAvx512(const char* p) {
  return FindOperandStopsWith<TAvx512Stops>(p);
}

// The EightDigits of the value in the low 32 bits of each 64-bit lane (the
// high ones are not looked at), the steps of the word form on the lanes of
// eight words at once: the halves at 10^4 by a multiply with the inverse
// (2^40 / 10^4, exact below 10^8), then 16-bit lanes split at 100 and at 10
// by multiplies with 2^19 / 100 and 2^16 / 10 (exact below 10^4 and 100;
// signed multiplies, every operand below 2^15). Technique: Mula's
// vectorised conversion of integers to decimal ("SSE: conversion integers to
// decimal representation", 2011), here eight numbers a vector.
MIRDAL_AVX512_OP w::TVec EightDigitsOf(w::TVec v) {
  const w::TVec high = w::ShiftRight64<40>(w::MulLow32(v, w::Lanes64(109951163)));
  const w::TVec low = w::Sub64(v, w::MulLow32(high, w::Lanes64(10000)));  // in its low 32 bits
  const w::TVec halves = w::Or(high, w::ShiftLeft64<32>(low));
  const w::TVec hundreds = w::ShiftRight16<3>(w::MulHigh16(halves, w::Lanes16(5243)));
  const w::TVec pairs = w::Or(hundreds, w::ShiftLeft32<16>(w::Sub16(halves, w::MulLow16(hundreds, w::Lanes16(100)))));
  const w::TVec tens = w::MulHigh16(pairs, w::Lanes16(6554));
  return w::Or(tens, w::ShiftLeft16<8>(w::Sub16(pairs, w::MulLow16(tens, w::Lanes16(10)))));
}

// RunDigits eight runs at a time: a run is one 64-bit lane, its first value
// in the low half and its last in the high one.
MIRDAL_KERNEL_AVX512 bool RunDigitsAvx512(const TRun* runs, size_t count, uint64_t* firsts, uint64_t* lasts) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const w::TVec both = w::Load(runs + i);
    if (w::AtLeast32(both, w::Lanes32(100000000))) return false;
    w::Store(firsts + i, EightDigitsOf(both));
    w::Store(lasts + i, EightDigitsOf(w::ShiftRight64<32>(both)));
  }
  return RunDigitsWords(runs + i, count - i, firsts + i, lasts + i);
}

}  // namespace

const TLevelKernels kAvx512Kernels = {TScanLevel::Avx512,
#if defined(MIRDAL_AVX512_EMULATED)
                                      true,
#else
                                      false,
#endif
                                      NonDigitBitsOfAvx512, ScanPlainItemsAvx512, SkipOrdinaryBytesSse2,
                                      FindOperandStopsAvx512, RunDigitsAvx512};

}  // namespace mirdal

#endif
