// SPDX-License-Identifier: MIT
// The AVX2 level: 32 bytes at a time, and numbers converted with the
// multiply-adds of bytes of SSSE3 that come with it.
#include "ranges/levels/kernel_parts.h"
#include "ranges/levels/levels.h"

// x86 code: a build for another processor has no table of this level.
#if defined(MIRDAL_X86_VECTORS)
#include <immintrin.h>

namespace mirdal {

namespace {

using namespace levels;

// The non-digit bits of 64 bytes, 32 at a time, as the SSE2 level finds them.
MIRDAL_TARGET_AVX2 inline uint64_t NonDigitBitsAvx2(const char* p) {
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i nine = _mm256_set1_epi8(9);
  const __m256i low = _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), zero);
  const __m256i high = _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), zero);
  const auto lowDigits =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(low, nine), low)));
  const auto highDigits =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(high, nine), high)));
  return ~(uint64_t{highDigits} << 32 | lowDigits);
}

MIRDAL_KERNEL_AVX2 uint64_t NonDigitBitsOfAvx2(const char* p) { return NonDigitBitsAvx2(p); }

// Row n moves the first n of 16 bytes to the end of a vector and clears the
// bytes before them (an index with its high bit set gives 0).
struct TAlignDigits {
  alignas(16) unsigned char Rows[17][16];
  constexpr TAlignDigits() : Rows() {
    for (int n = 0; n <= 16; ++n)
      for (int j = 0; j < 16; ++j) Rows[n][j] = static_cast<unsigned char>(j >= 16 - n ? j - (16 - n) : 0x80);
  }
};
constexpr TAlignDigits kAlignDigits;

// The AVX2 level's blocks: 64 bytes classified in two vectors, and a number
// converted by SSSE3's multiply-add of bytes, one instruction less deep than
// SSE2's and without its 64-bit multiply. Measured at 10^6 items (check of
// two texts, bench/parts_benchmark.cpp): with SSE2's conversion compiled for
// AVX2 the reading took 11.1 ms against SSE2's 10.6 ms, since GCC rebuilt its
// 32-bit constants in the loop from a general register (vmovd, vpshufd)
// rather than keep them; with a conversion of every number as sixteen
// digits (a byte shuffle by a row of a table chosen by the number of digits,
// then a 64-bit multiply) 11.8 ms; with this one 10.5 ms, as SSE2. The
// reading is bound by the work of each number, not by the classification.
// Nine and ten digits (the nine-digit sorted texts) keep the shuffle, which
// reads them faster than the word form of DigitsValue.
struct TAvx2Blocks {
  MIRDAL_TARGET_AVX2 static uint64_t NonDigits(const char* p) { return NonDigitBitsAvx2(p); }
  // What EightDigitValue gives: digits into pairs, pairs into fours by
  // multiply-adds of neighbouring lanes, the two fours packed and joined by
  // one more. Technique: Lemire's multiply-add digit parsing ("Quickly
  // parsing eight digits", the SSSE3 form).
  MIRDAL_TARGET_AVX2 static uint32_t EightDigits(uint64_t lanes) {
    const __m128i digits = _mm_set_epi64x(0, static_cast<long long>(lanes));
    const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010a));   // 10a + b
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));    // 100a + b
    const __m128i eight = _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10^4 a + b
    return static_cast<uint32_t>(_mm_cvtsi128_si32(eight));
  }
  // Nine digits or more: all sixteen bytes from p moved behind zeros to the
  // end of a vector by one shuffle (row `digits` of kAlignDigits), then joined
  // as eight are, twice over. Technique: Mula, "Parsing series of integers
  // with SIMD".
  MIRDAL_TARGET_AVX2 static uint64_t Value(const char* p, uint64_t& digits) {
    if (digits <= 8) return DigitsValue(p, digits, EightDigits);
    const __m128i lanes = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    const unsigned char* const row = kAlignDigits.Rows[digits < 16 ? digits : 16];
    const __m128i aligned = _mm_shuffle_epi8(lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(row)));
    const __m128i pairs = _mm_maddubs_epi16(aligned, _mm_set1_epi16(0x010a));   // 10a + b
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));    // 100a + b
    const __m128i eights = _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10^4 a + b
    const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
    const auto low = static_cast<uint32_t>(_mm_extract_epi32(eights, 1));
    const uint64_t value = uint64_t{high} * 100000000 + low;
    if (value > 2147483647) digits = 0;
    return value;
  }
};

MIRDAL_KERNEL_AVX2 TPlainScan ScanPlainItemsAvx2(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanPlainItemsWith<TAvx2Blocks>(text, end, raw, room);
}

// The first stop at or after p 32 bytes at a time, as the SSE2 level finds
// it 16 at a time.
MIRDAL_TARGET_AVX2 MIRDAL_WHOLE_BLOCKS inline const char* FindOperandStopAvx2(const char* p) {
  const __m256i bar = _mm256_set1_epi8('|'), cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  const __m256i apostrophe = _mm256_set1_epi8('\''), quote = _mm256_set1_epi8('"'), nul = _mm256_setzero_si256();
  const __m256i comma = _mm256_set1_epi8(','), span = _mm256_set1_epi8('9' - ',');
  uint32_t fromP;
  const char* block = BlockOf<uint32_t, 32>(p, fromP);
  for (;; block += 32, fromP = ~uint32_t{0}) {
    const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i offset = _mm256_sub_epi8(x, comma);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(offset, span), offset)) == -1) continue;
    const __m256i stop = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, bar), _mm256_cmpeq_epi8(x, cr)), _mm256_cmpeq_epi8(x, nul)),
        _mm256_or_si256(_mm256_cmpeq_epi8(x, lf),
                        _mm256_or_si256(_mm256_cmpeq_epi8(x, apostrophe), _mm256_cmpeq_epi8(x, quote))));
    const uint32_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(stop, x))) & fromP;
    if (bits) return block + words::LowestSetBit(bits);
  }
}

// Each byte's classes by its low and by its high four bits, a stop where
// the two share one: NUL, LF and CR (high 0; low 0, A, D), the quotes (high
// 2; low 2, 7), "|" (high 7; low C), and every byte of 0x80 and above
// (high 8 to F; any low). Repeated for both halves of a vector, which
// vpshufb looks up apart.
struct TStopClasses {
  alignas(32) uint8_t Low[32];
  alignas(32) uint8_t High[32];
  alignas(32) uint8_t Nibble[32];  // 0x0f, the low four bits of each byte
  constexpr TStopClasses() : Low(), High(), Nibble() {
    for (int half = 0; half < 32; half += 16) {
      for (int i = 0; i < 16; ++i) Low[half + i] = 8;
      Low[half + 0x0] = Low[half + 0xa] = Low[half + 0xd] = 1 | 8;
      Low[half + 0x2] = Low[half + 0x7] = 2 | 8;
      Low[half + 0xc] = 4 | 8;
      High[half + 0x0] = 1;
      High[half + 0x2] = 2;
      High[half + 0x7] = 4;
      for (int i = 8; i < 16; ++i) High[half + i] = 8;
    }
    for (uint8_t& n : Nibble) n = 0x0f;
  }
};
constexpr TStopClasses kStopClasses;

// The stop bits of 64 bytes, 32 at a time, each by two table lookups rather
// than the seven compares of the loop above: in a short text, where no
// block is skipped whole, the classification is the whole cost. A class is
// at most 15, so that a stop is a class above 0, signed. Technique: byte
// classes by lookups of the two halves of each byte (Langdale and Lemire,
// "Parsing Gigabytes of JSON per Second", 2019).
MIRDAL_TARGET_AVX2 MIRDAL_WHOLE_BLOCKS inline uint32_t StopBitsAvx2(const char* at, __m256i low, __m256i high,
                                                                    __m256i nibble) {
  const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(x, nibble)),
                                           _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble)));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(classes, _mm256_setzero_si256())));
}

struct TAvx2Stops {
  static constexpr bool kBlocksFirst = true;
  MIRDAL_TARGET_AVX2 MIRDAL_WHOLE_BLOCKS static uint64_t BitsFrom(const char* block, const char*) { return Bits(block); }
  MIRDAL_TARGET_AVX2 MIRDAL_WHOLE_BLOCKS static uint64_t Bits(const char* block) {
    const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStopClasses.Low));
    const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStopClasses.High));
    const __m256i nibble = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStopClasses.Nibble));
    return uint64_t{StopBitsAvx2(block + 32, low, high, nibble)} << 32 | StopBitsAvx2(block, low, high, nibble);
  }
  MIRDAL_TARGET_AVX2 MIRDAL_WHOLE_BLOCKS static const char* Find(const char* p) { return FindOperandStopAvx2(p); }
};

MIRDAL_KERNEL_AVX2 MIRDAL_WHOLE_BLOCKS TOperandStops FindOperandStopsAvx2(const char* p) {
  return FindOperandStopsWith<TAvx2Stops>(p);
}

// Each 16-bit lane of pairs (below 100) as its two digits, the tens in the
// lane's low byte.
MIRDAL_TARGET_AVX2 inline __m256i PairDigitsAvx2(__m256i pairs) {
  const __m256i tens = _mm256_mulhi_epi16(pairs, _mm256_set1_epi16(6554));
  return _mm256_or_si256(
      tens, _mm256_slli_epi16(_mm256_sub_epi16(pairs, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10))), 8));
}

// The EightDigits of the eight 32-bit values of v (each below 10^8) as the
// SSE2 level forms four (EightDigitsSse2): those of the even lanes into
// evens, of the odd ones into odds, in their order. The packing and the
// unpacking keep to each 128-bit half, so the halves' values stay apart and
// in order.
MIRDAL_TARGET_AVX2 inline void EightDigitsAvx2(__m256i v, __m256i& evens, __m256i& odds) {
  const __m256i inverse = _mm256_set1_epi64x(109951163), tenThousand = _mm256_set1_epi64x(10000);
  const __m256i odd = _mm256_srli_epi64(v, 32);
  const __m256i evenHigh = _mm256_srli_epi64(_mm256_mul_epu32(v, inverse), 40);
  const __m256i oddHigh = _mm256_srli_epi64(_mm256_mul_epu32(odd, inverse), 40);
  const __m256i evenLow = _mm256_sub_epi64(v, _mm256_mul_epu32(evenHigh, tenThousand));
  const __m256i oddLow = _mm256_sub_epi64(odd, _mm256_mul_epu32(oddHigh, tenThousand));
  const __m256i halves = _mm256_packs_epi32(_mm256_or_si256(evenHigh, _mm256_slli_epi64(evenLow, 32)),
                                            _mm256_or_si256(oddHigh, _mm256_slli_epi64(oddLow, 32)));
  const __m256i hundreds = _mm256_srli_epi16(_mm256_mulhi_epi16(halves, _mm256_set1_epi16(5243)), 3);
  const __m256i rest = _mm256_sub_epi16(halves, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100)));
  evens = PairDigitsAvx2(_mm256_unpacklo_epi16(hundreds, rest));
  odds = PairDigitsAvx2(_mm256_unpackhi_epi16(hundreds, rest));
}

// RunDigits four runs at a time, a run one 64-bit lane (first value low): a
// value above 99999999 is one whose unsigned maximum with 10^8 is itself.
MIRDAL_KERNEL_AVX2 bool RunDigitsAvx2(const TRun* runs, size_t count, uint64_t* firsts, uint64_t* lasts) {
  const __m256i least = _mm256_set1_epi32(100000000);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(both, least), both))) return false;
    __m256i first, last;
    EightDigitsAvx2(both, first, last);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(firsts + i), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lasts + i), last);
  }
  return RunDigitsWords(runs + i, count - i, firsts + i, lasts + i);
}

}  // namespace

const TLevelKernels kAvx2Kernels = {TScanLevel::Avx2, false, NonDigitBitsOfAvx2, ScanPlainItemsAvx2,
                                    SkipOrdinaryBytesSse2, FindOperandStopsAvx2, RunDigitsAvx2};

}  // namespace mirdal

#endif
