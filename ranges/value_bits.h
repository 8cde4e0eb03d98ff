// SPDX-License-Identifier: MIT
// The values of a list out of order as one bit each, for values that lie
// close together: which of a run's values are held is then a look at a word
// or two, in any order of runs, where a sorted index needs a search of it.
// Technique: a bitmap of the values (a bitset, as integer-set libraries keep
// their dense containers).
#ifndef MIRDAL_RANGES_VALUE_BITS_H
#define MIRDAL_RANGES_VALUE_BITS_H

#include <cstddef>
#include <cstdint>

#include "byte_words.h"
#include "runs.h"

namespace mirdal {

class TValueBits {
 public:
  // Bits for values of at most span (the highest less the lowest, plus one)
  // cost no more than bytes: whether they would.
  static bool FitIn(int64_t lowest, int64_t highest, size_t bytes) {
    return static_cast<uint64_t>(highest - lowest) / 8 < bytes;
  }

  // Whether there are no bits at all (none made, or given back).
  bool Empty() const { return FWords.empty(); }
  // Whether value is set.
  bool Has(int32_t value) const {
    const uint64_t* word = WordOf(value);
    return word && (*word >> (Offset(value) % 64) & 1);
  }

  // No value set, with a bit for every value from lowest to highest.
  void Reset(int64_t lowest, int64_t highest) {
    FBase = lowest;
    FHighest = highest;
    FWords.assign(static_cast<size_t>(static_cast<uint64_t>(highest - lowest) / 64 + 2), 0);
  }

  // The values the bits were made for, and whether they hold lowest..highest.
  int64_t Lowest() const { return FBase; }
  int64_t Highest() const { return FHighest; }
  bool Holds(int64_t lowest, int64_t highest) const { return !Empty() && FBase <= lowest && highest <= FHighest; }

  // Sets first..last, which must lie within the bits.
  void Set(int32_t first, int32_t last) {
    const uint64_t from = Offset(first), to = Offset(last);
    const size_t a = static_cast<size_t>(from / 64), b = static_cast<size_t>(to / 64);
    const uint64_t low = ~uint64_t{0} << (from % 64), high = ~uint64_t{0} >> (63 - to % 64);
    if (a == b) {
      FWords[a] |= low & high;
      return;
    }
    FWords[a] |= low;
    for (size_t w = a + 1; w < b; ++w) FWords[w] = ~uint64_t{0};
    FWords[b] |= high;
  }

  // Whether none of first..last is set, the values outside the bits being
  // none.
  bool NoneIn(int32_t first, int32_t last) const { return Next<true>(first, last) > last; }

  // Sets first..last, which must lie within the bits, if none of them is
  // set, and tells whether it did; changes nothing otherwise. A range of at
  // most 64 values spans two words at most, and is looked at and set in both
  // without a branch on where it begins (the bits hold a word past the last
  // for it).
  bool SetIfNone(int32_t first, int32_t last) {
    const uint64_t from = Offset(first);
    const uint64_t width = static_cast<uint64_t>(int64_t{last} - first) + 1;
    if (width > 64) {
      if (!NoneIn(first, last)) return false;
      Set(first, last);
      return true;
    }
    const size_t w = static_cast<size_t>(from / 64);
    const unsigned shift = static_cast<unsigned>(from % 64);
    const uint64_t ones = ~uint64_t{0} >> (64 - width);
    const uint64_t low = ones << shift, high = (ones >> 1) >> (63 - shift);
    const bool none = ((FWords[w] & low) | (FWords[w + 1] & high)) == 0;
    const uint64_t all = uint64_t{0} - static_cast<uint64_t>(none);
    FWords[w] |= low & all;
    FWords[w + 1] |= high & all;
    return none;
  }

  // Gives emit(first, last), ascending, each stretch of first..last whose
  // values are all set (kSet) or all clear; values outside the bits are
  // clear.
  template <bool kSet, class Emit>
  void Stretches(int32_t first, int32_t last, Emit&& emit) const {
    for (int64_t at = first; at <= last;) {
      const int64_t begin = Next<kSet>(at, last);
      if (begin > last) return;
      const int64_t end = Next<!kSet>(begin, last);
      emit(static_cast<int32_t>(begin), static_cast<int32_t>(end - 1));
      at = end;
    }
  }

  // The word that holds value's bit, for fetching it early; null outside.
  const uint64_t* WordOf(int32_t value) const {
    const uint64_t offset = Offset(value);
    return offset / 64 < FWords.size() ? FWords.data() + offset / 64 : nullptr;
  }

 private:
  // Wraps below the base, so that such a value is past the bits too.
  uint64_t Offset(int64_t value) const { return static_cast<uint64_t>(value - FBase); }

  // The first value from at up to last whose bit is kSet, or last + 1.
  template <bool kSet>
  int64_t Next(int64_t at, int64_t last) const {
    if (at < FBase) {
      if (!kSet) return at;
      at = FBase;
    }
    const size_t words = FWords.size();
    for (size_t w = static_cast<size_t>(Offset(at) / 64); at <= last; ++w) {
      if (w >= words) return kSet ? last + 1 : at;
      uint64_t word = kSet ? FWords[w] : ~FWords[w];
      word &= ~uint64_t{0} << (Offset(at) % 64);
      if (word) {
        const int64_t found = FBase + static_cast<int64_t>(w * 64) + words::LowestSetBit(word);
        return found <= last ? found : last + 1;
      }
      at = FBase + static_cast<int64_t>((w + 1) * 64);
    }
    return last + 1;
  }

  int64_t FBase = 0;  // the value of the lowest bit
  int64_t FHighest = -1;
  TRoom<uint64_t> FWords;
};

}  // namespace mirdal

#endif
