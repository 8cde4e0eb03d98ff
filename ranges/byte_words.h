// Eight bytes of text examined at once, for the loops that scan long texts:
// tests that look at every byte of a 64-bit word with a few operations.
#ifndef MIRDAL_RANGES_BYTE_WORDS_H
#define MIRDAL_RANGES_BYTE_WORDS_H

#include <cstdint>
#include <cstring>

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

}  // namespace mirdal::words

#endif
