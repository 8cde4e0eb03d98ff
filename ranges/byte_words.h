// SPDX-License-Identifier: MIT
// Eight bytes of text examined at once, for the loops that scan long texts
// (the plain level's kernels, ranges/levels/) and the writer of decimals:
// tests that look at every byte of a 64-bit word with a few operations, and
// the copy of a short text in a few such moves.
#ifndef MIRDAL_RANGES_BYTE_WORDS_H
#define MIRDAL_RANGES_BYTE_WORDS_H

#include <cstddef>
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

// Copies the n bytes from from to to with a few moves of fixed width, the
// last of each width ending at the last byte, so that no byte outside
// from..from + n is read or outside to..to + n stored: for the few dozen
// bytes of a short text, where a call of memcpy costs more than the copy.
// The two must not overlap.
inline void CopyShort(char* to, const char* from, size_t n) {
  if (n > 32) {
    for (size_t i = 0; i + 32 < n; i += 32) std::memcpy(to + i, from + i, 32);
    std::memcpy(to + n - 32, from + n - 32, 32);
  } else if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace mirdal::words

#endif
