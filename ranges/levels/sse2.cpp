// SPDX-License-Identifier: MIT
// The SSE2 level: 16 bytes at a time, on every x86-64 processor and the
// 32-bit ones from the Pentium 4 on.
#include "ranges/levels/kernel_parts.h"
#include "ranges/levels/levels.h"

// x86 code: a build for another processor has no table of this level.
#if defined(MIRDAL_X86_VECTORS)
#include <immintrin.h>

namespace mirdal {

namespace {

using namespace levels;

// The non-digit bits of 64 bytes, 16 at a time: subtracting '0' leaves
// digits 0 to 9 and every other byte above 9 unsigned, where min(x, 9) == x
// tells them apart (SSE2 has no unsigned compare of bytes).
MIRDAL_TARGET_SSE2 inline uint64_t NonDigitBitsSse2(const char* p) {
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), zero);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(x, nine), x);
    bits |= uint64_t{static_cast<uint16_t>(~_mm_movemask_epi8(digit))} << (16 * k);
  }
  return bits;
}

MIRDAL_KERNEL_SSE2 uint64_t NonDigitBitsOfSse2(const char* p) { return NonDigitBitsSse2(p); }

struct TSse2Blocks {
  MIRDAL_TARGET_SSE2 static uint64_t NonDigits(const char* p) { return NonDigitBitsSse2(p); }
  // What EightDigitValue gives, with the vector's multiply-adds of
  // neighbouring 16-bit lanes (SSE2 has no multiply-add of bytes): digits
  // into pairs, pairs into fours, the two fours joined by one multiply.
  // Technique: Lemire's multiply-add digit parsing, in 16-bit lanes.
  MIRDAL_TARGET_SSE2 static uint32_t EightDigits(uint64_t lanes) {
    const __m128i bytes = _mm_set_epi64x(0, static_cast<long long>(lanes));
    const __m128i digits = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    const __m128i pairs = _mm_madd_epi16(digits, _mm_set1_epi32(0x0001000a));  // 10a + b
    const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(0x00010064));  // 100a + b
    const __m128i eight = _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(eight));
  }
  MIRDAL_TARGET_SSE2 static uint64_t Value(const char* p, uint64_t& digits) {
    return DigitsValue(p, digits, EightDigits);
  }
};

MIRDAL_KERNEL_SSE2 TPlainScan ScanPlainItemsSse2(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanPlainItemsWith<TSse2Blocks>(text, end, raw, room);
}

}  // namespace

// Sixteen bytes at a time, then the word loop for the last ones: as wide as
// this search gains from, for the operands it divides are a few texts, each
// scanned once; the levels above run it too.
MIRDAL_KERNEL_SSE2 const char* levels::SkipOrdinaryBytesSse2(const char* p, const char* const end) {
  const __m128i bar = _mm_set1_epi8('|'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i apostrophe = _mm_set1_epi8('\''), quote = _mm_set1_epi8('"');
  const __m128i comma = _mm_set1_epi8(','), span = _mm_set1_epi8('9' - ',');
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Digits and ",-./" alone, as in nearly every range list: nothing special.
    const __m128i offset = _mm_sub_epi8(x, comma);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset)) == 0xffff) {
      p += 16;
      continue;
    }
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, bar), _mm_cmpeq_epi8(x, cr)),
        _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_or_si128(_mm_cmpeq_epi8(x, apostrophe), _mm_cmpeq_epi8(x, quote))));
    // The high bit of every byte: the bytes of 0x80 and above.
    const int bits = _mm_movemask_epi8(_mm_or_si128(special, x));
    if (bits) return p + words::LowestSetBit(static_cast<uint64_t>(bits));
    p += 16;
  }
  return SkipOrdinaryWords(p, end);
}

namespace {

// The stop bits of the 16 bytes of x: NUL, "|", CR, LF, the quotes, and
// through the high bit of every byte those of 0x80 and above.
MIRDAL_TARGET_SSE2 inline uint32_t StopBitsSse2(__m128i x) {
  const __m128i stop = _mm_or_si128(
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('|')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))),
                   _mm_cmpeq_epi8(x, _mm_setzero_si128())),
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                   _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(x, _mm_set1_epi8('"')))));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(stop, x)));
}

// The first stop at or after p 16 bytes at a time, each block read whole at
// a multiple of 16. Digits and ",-./" alone, as in nearly every range list,
// are seen at once to hold nothing.
MIRDAL_TARGET_SSE2 MIRDAL_WHOLE_BLOCKS inline const char* FindOperandStopSse2(const char* p) {
  const __m128i comma = _mm_set1_epi8(','), span = _mm_set1_epi8('9' - ',');
  uint32_t fromP;
  const char* block = BlockOf<uint32_t, 16>(p, fromP);
  for (;; block += 16, fromP = ~uint32_t{0}) {
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i offset = _mm_sub_epi8(x, comma);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset)) == 0xffff) continue;
    const uint32_t bits = StopBitsSse2(x) & fromP;
    if (bits) return block + words::LowestSetBit(bits);
  }
}

// Four compares a block and a byte's stop by seven of them: the loop finds
// the stop first, and only the vectors of its block from the stop's on are
// classified, as the plain level does (the 1 KiB call: 1,096 instructions
// of search with the two blocks of each search classified ahead, against
// the loop's own 832).
struct TSse2Stops {
  static constexpr bool kBlocksFirst = false;
  MIRDAL_TARGET_SSE2 MIRDAL_WHOLE_BLOCKS static uint64_t BitsFrom(const char* block, const char* from) {
    uint64_t bits = 0;
    for (auto k = static_cast<unsigned>(from - block) / 16; k < 4; ++k)
      bits |= uint64_t{StopBitsSse2(_mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * k)))} << (16 * k);
    return bits;
  }
  MIRDAL_TARGET_SSE2 MIRDAL_WHOLE_BLOCKS static const char* Find(const char* p) { return FindOperandStopSse2(p); }
};

MIRDAL_KERNEL_SSE2 MIRDAL_WHOLE_BLOCKS TOperandStops FindOperandStopsSse2(const char* p) {
  return FindOperandStopsWith<TSse2Stops>(p);
}

// Each 16-bit lane of pairs (below 100) as its two digits, the tens in the
// lane's low byte.
MIRDAL_TARGET_SSE2 inline __m128i PairDigitsSse2(__m128i pairs) {
  const __m128i tens = _mm_mulhi_epi16(pairs, _mm_set1_epi16(6554));
  return _mm_or_si128(tens, _mm_slli_epi16(_mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10))), 8));
}

// The EightDigits of the four 32-bit values of v (each below 10^8) as the
// AVX-512 level forms them (its EightDigitsOf says how): those of lanes 0
// and 2 into evens, of lanes 1 and 3 into odds. The halves at 10^4 of all
// four are packed into one vector of 16-bit lanes, so that the split at 100
// is done once for four values, where a vector of two left half its lanes
// empty (1 KiB exclude, callgrind: 2,161 -> 1,863 instructions a call).
MIRDAL_TARGET_SSE2 inline void EightDigitsSse2(__m128i v, __m128i& evens, __m128i& odds) {
  const __m128i inverse = _mm_set1_epi64x(109951163), tenThousand = _mm_set1_epi64x(10000);
  const __m128i odd = _mm_srli_epi64(v, 32);
  const __m128i evenHigh = _mm_srli_epi64(_mm_mul_epu32(v, inverse), 40);
  const __m128i oddHigh = _mm_srli_epi64(_mm_mul_epu32(odd, inverse), 40);
  // The low halves in the low 32 bits of each 64-bit lane; the shift drops
  // what lies above them.
  const __m128i evenLow = _mm_sub_epi64(v, _mm_mul_epu32(evenHigh, tenThousand));
  const __m128i oddLow = _mm_sub_epi64(odd, _mm_mul_epu32(oddHigh, tenThousand));
  const __m128i halves = _mm_packs_epi32(_mm_or_si128(evenHigh, _mm_slli_epi64(evenLow, 32)),
                                         _mm_or_si128(oddHigh, _mm_slli_epi64(oddLow, 32)));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epi16(halves, _mm_set1_epi16(5243)), 3);
  const __m128i rest = _mm_sub_epi16(halves, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
  evens = PairDigitsSse2(_mm_unpacklo_epi16(hundreds, rest));
  odds = PairDigitsSse2(_mm_unpackhi_epi16(hundreds, rest));
}

// RunDigits two runs at a time, a run one 64-bit lane (first value low).
// SSE2 has no unsigned compare: a value above 99999999 unsigned is one above
// it once both have their top bit flipped, signed.
MIRDAL_KERNEL_SSE2 bool RunDigitsSse2(const TRun* runs, size_t count, uint64_t* firsts, uint64_t* lasts) {
  const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i most = _mm_xor_si128(_mm_set1_epi32(99999999), flip);
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(runs + i));
    if (_mm_movemask_epi8(_mm_cmpgt_epi32(_mm_xor_si128(both, flip), most))) return false;
    __m128i first, last;
    EightDigitsSse2(both, first, last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(firsts + i), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lasts + i), last);
  }
  return RunDigitsWords(runs + i, count - i, firsts + i, lasts + i);
}

}  // namespace

const TLevelKernels kSse2Kernels = {TScanLevel::Sse2, false, NonDigitBitsOfSse2, ScanPlainItemsSse2,
                                    SkipOrdinaryBytesSse2, FindOperandStopsSse2, RunDigitsSse2};

}  // namespace mirdal

#endif
