// SPDX-License-Identifier: MIT
// Eight bytes of text examined at once, for the loops that scan long texts
// (the fast scanner of range lists, the division of operands): tests that look
// at every byte of a 64-bit word with a few operations.
#ifndef MIRDAL_RANGES_BYTE_WORDS_H
#define MIRDAL_RANGES_BYTE_WORDS_H

#include <cstdint>
#include <cstring>

// The vector kernels are compiled for their level alone, whatever the flags of
// the rest of the library, and run only where ActiveScanLevel() allows them.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define MIRDAL_X86_VECTORS 1
#include <immintrin.h>
#if defined(__GNUC__) || defined(__clang__)
#define MIRDAL_TARGET_SSE2 __attribute__((target("sse2")))
#define MIRDAL_TARGET_AVX2 __attribute__((target("avx2")))
// The kernel with every helper it calls inlined into it, so that they are
// compiled for its level too.
#define MIRDAL_KERNEL_SSE2 __attribute__((target("sse2"), flatten))
#define MIRDAL_KERNEL_AVX2 __attribute__((target("avx2"), flatten))
#else
#define MIRDAL_TARGET_SSE2
#define MIRDAL_TARGET_AVX2
#define MIRDAL_KERNEL_SSE2
#define MIRDAL_KERNEL_AVX2
#endif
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

// The position (0 to 7) of the lowest byte whose high bit is set in mask,
// which must not be 0.
inline int LowestMarkedByte(uint64_t mask) { return LowestSetBit(mask) / 8; }

// Marks (high bit) the bytes of word equal to c. A byte above a marked one
// may be marked wrongly, never the lowest: use it to find the first match.
// Technique: the zero-byte test of Mycroft (Anderson, "Bit Twiddling Hacks").
inline uint64_t MarkEqual(uint64_t word, unsigned char c) {
  const uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighBits;
}

// Marks exactly the bytes of word outside [lo, hi] (hi below 0x80).
// Technique: bytes in a range by carries kept within each byte (Warren,
// "Hacker's Delight", 2nd ed., section 6-1).
inline uint64_t MarkOutside(uint64_t word, unsigned char lo, unsigned char hi) {
  const uint64_t low7 = word & ~kHighBits;
  // With the high bits cleared no byte carries into the next one.
  const uint64_t atLeastLo = low7 + kOnes * (0x80 - lo);
  const uint64_t aboveHi = low7 + kOnes * (0x80 - hi - 1);
  return (~atLeastLo | aboveHi | word) & kHighBits;
}


// Bit i set when p[i] is not a decimal digit, for the 64 bytes from p: each
// word's marks gathered into a byte by one multiplication. The one block
// classifier of the plain level, and what those of the vector levels must
// equal (fast_scan_test.cpp). Technique: text classified into bit masks a
// block at a time (Langdale and Lemire, "Parsing Gigabytes of JSON per
// Second", 2019).
inline uint64_t NonDigitBitsPlain(const char* p) {
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) {
    const uint64_t marks = MarkOutside(Load(p + 8 * k), '0', '9') >> 7;  // 1 in the lowest bit of a byte
    bits |= ((marks * 0x0102040810204080) >> 56) << (8 * k);
  }
  return bits;
}

#if defined(MIRDAL_X86_VECTORS)
// The same bits 16 bytes at a time, the SSE2 level: subtracting '0' leaves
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

// The same test 32 bytes at a time, the AVX2 level.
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
#endif

}  // namespace mirdal::words

#endif
