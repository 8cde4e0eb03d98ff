// Eight bytes of text examined at once, for the loops that scan long texts:
// tests that look at every byte of a 64-bit word with a few operations.
#ifndef MIRDAL_RANGES_BYTE_WORDS_H
#define MIRDAL_RANGES_BYTE_WORDS_H

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirdal::words {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// Eight bytes from p as a number whose lowest byte is p[0].
inline uint64_t Load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The position (0 to 7) of the lowest byte whose high bit is set in mask,
// which must not be 0.
inline int LowestMarkedByte(uint64_t mask) {
#if defined(__GNUC__)
  return __builtin_ctzll(mask) / 8;
#else
  int n = 0;
  while (!(mask & 0x80)) mask >>= 8, ++n;
  return n;
#endif
}

// Stores word as eight bytes at p, its lowest byte at p[0].
inline void Store(char* p, uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  std::memcpy(p, &word, sizeof word);
}

// The position (0 to 7) of the lowest byte of word that is not 0; word must
// not be 0.
inline int LowestNonZeroByte(uint64_t word) {
#if defined(__GNUC__)
  return __builtin_ctzll(word) / 8;
#else
  int n = 0;
  while (!(word & 0xff)) word >>= 8, ++n;
  return n;
#endif
}

// The eight decimal digits of value (below 10^8), leading zeros included, as
// byte values 0 to 9, the first digit in the lowest byte. Each step splits
// every lane of the word in two: quadruples into pairs, pairs into digits.
inline uint64_t EightDigits(uint32_t value) {
  const uint64_t quads = (value / 10000) | (uint64_t{value % 10000} << 32);
  // x * 10486 >> 20 is x / 100 and x * 103 >> 10 is x / 10 for the lane
  // values that occur here, and no product reaches the next lane.
  const uint64_t hundreds = ((quads * 10486) >> 20) & 0x0000007f0000007f;
  const uint64_t pairs = hundreds | ((quads - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000f000f000f000f;
  return tens | ((pairs - tens * 10) << 8);
}

// EightDigits of a and of b at once: the same steps on both, in the lanes
// of one vector where the processor has them.
inline void EightDigitsTwicePortable(uint32_t a, uint32_t b, uint64_t& da, uint64_t& db) {
  da = EightDigits(a);
  db = EightDigits(b);
}

inline void EightDigitsTwice(uint32_t a, uint32_t b, uint64_t& da, uint64_t& db) {
#if defined(__SSE2__) && defined(__x86_64__)
  const __m128i value = _mm_set_epi64x(b, a);
  // value / 10000 is value * 0xd1b71759 >> 45 for every 32-bit value; the
  // quotient and the remainder become the two 32-bit halves of each lane.
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(value, _mm_set1_epi32(static_cast<int>(0xd1b71759))), 45);
  const __m128i low = _mm_sub_epi32(value, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
  const __m128i quads = _mm_or_si128(high, _mm_slli_epi64(low, 32));
  // Then, in 16-bit lanes: x / 100 is x * 5243 >> 19 below 10^4, and x / 10
  // is x * 6554 >> 16 below 100.
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(quads, _mm_set1_epi16(5243)), 3);
  const __m128i pairs =
      _mm_or_si128(hundreds, _mm_slli_epi32(_mm_sub_epi16(quads, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100))), 16));
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i digits =
      _mm_or_si128(tens, _mm_slli_epi16(_mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10))), 8));
  da = static_cast<uint64_t>(_mm_cvtsi128_si64(digits));
  db = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
#else
  EightDigitsTwicePortable(a, b, da, db);
#endif
}

// Marks (high bit) the bytes of word equal to c. A byte above a marked one
// may be marked wrongly, never the lowest: use it to find the first match.
inline uint64_t MarkEqual(uint64_t word, unsigned char c) {
  const uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighBits;
}

// Marks exactly the bytes of word outside [lo, hi] (hi below 0x80).
inline uint64_t MarkOutside(uint64_t word, unsigned char lo, unsigned char hi) {
  const uint64_t low7 = word & ~kHighBits;
  // With the high bits cleared no byte carries into the next one.
  const uint64_t atLeastLo = low7 + kOnes * (0x80 - lo);
  const uint64_t aboveHi = low7 + kOnes * (0x80 - hi - 1);
  return (~atLeastLo | aboveHi | word) & kHighBits;
}

// The position (0 to 63) of the lowest set bit of bits, which must not be 0.
inline int LowestSetBit(uint64_t bits) {
#if defined(__GNUC__)
  return __builtin_ctzll(bits);
#else
  int n = 0;
  while (!(bits & 1)) bits >>= 1, ++n;
  return n;
#endif
}

// Bit i set when p[i] is not a decimal digit, for the 64 bytes from p: each
// word's marks gathered into a byte by one multiplication.
inline uint64_t NonDigitBitsPortable(const char* p) {
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) {
    const uint64_t marks = MarkOutside(Load(p + 8 * k), '0', '9') >> 7;  // 1 in the lowest bit of a byte
    bits |= ((marks * 0x0102040810204080) >> 56) << (8 * k);
  }
  return bits;
}

inline uint64_t NonDigitBits(const char* p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    // Digits become 0 to 9, every other byte something above 9 unsigned.
    const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), zero);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(x, nine), x);
    bits |= uint64_t{static_cast<uint16_t>(~_mm_movemask_epi8(digit))} << (16 * k);
  }
  return bits;
#else
  return NonDigitBitsPortable(p);
#endif
}

}  // namespace mirdal::words

#endif
