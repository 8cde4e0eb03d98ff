// SPDX-License-Identifier: MIT
// The one sorter by first value of the runs out of order (out_of_order.cpp),
// a bucket sort by the top bits and then a radix sort of each bucket by the
// rest: it must equal std::stable_sort by key (ranges/sort_by_first_test.cpp).
#ifndef MIRDAL_RANGES_SORT_BY_FIRST_H
#define MIRDAL_RANGES_SORT_BY_FIRST_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "runs.h"

namespace mirdal {

// Items in a bucket of SortByFirst that its spare sorts by their low bits;
// a larger bucket (values bunched together) goes to std::sort.
constexpr size_t kBucketSpare = size_t{1} << 12;

// The one sorter by first value: copies n items from source to target in
// ascending order of key(item), a value below 2^width, those of equal keys in
// the order given. The copy itself sorts them by the highest 11 bits of their
// keys, into 2048 buckets; each bucket, now small, is then sorted by the
// remaining bits, 8 at a time, through spare (kBucketSpare items, made by the
// caller, so that sorting allocates nothing). No scratch of the whole size is
// needed, as a radix sort of all of them at once would need. before orders
// the items of a bucket too large for spare, which std::sort sorts: it must
// tell apart items of equal keys whose order matters.
template <class T, class Key, class Before>
void SortByFirst(const T* source, size_t n, T* target, TRoom<T>& spare, int width, Key key, Before before) {
  if (n == 0) return;
  const int topBits = std::min(width, 11);
  const int shift = width - topBits;
  // end[b] counts, then marks where bucket b ends; the scatter moves it to
  // where the bucket begins, which is where bucket b - 1 ends.
  uint32_t end[size_t{1} << 11];
  const size_t buckets = size_t{1} << topBits;
  std::fill(end, end + buckets, 0u);
  for (size_t i = 0; i < n; ++i) ++end[key(source[i]) >> shift];
  for (size_t b = 1; b < buckets; ++b) end[b] += end[b - 1];
  for (size_t i = n; i-- > 0;) target[--end[key(source[i]) >> shift]] = source[i];
  if (shift == 0) return;  // each bucket holds one key

  uint32_t counts[256];
  const uint32_t low = (uint32_t{1} << shift) - 1;
  for (size_t b = 0; b < buckets; ++b) {
    T* const from = target + end[b];
    const size_t count = (b + 1 < buckets ? end[b + 1] : n) - end[b];
    if (count < 32) {
      for (T* i = from + 1; i < from + count; ++i) {
        const T item = *i;
        T* j = i;
        for (; j != from && (key(j[-1]) & low) > (key(item) & low); --j) *j = j[-1];
        *j = item;
      }
      continue;
    }
    if (count > spare.size()) {
      std::sort(from, from + count, before);
      continue;
    }
    T* in = from;
    T* out = spare.data();
    for (int digit = 0; digit < shift; digit += 8) {
      std::fill(std::begin(counts), std::end(counts), 0u);
      for (size_t i = 0; i < count; ++i) ++counts[((key(in[i]) & low) >> digit) & 0xff];
      uint32_t at = 0;
      for (uint32_t& c : counts) at += std::exchange(c, at);
      for (size_t i = 0; i < count; ++i) out[counts[((key(in[i]) & low) >> digit) & 0xff]++] = in[i];
      std::swap(in, out);
    }
    if (in != from) std::copy(in, in + count, from);
  }
}

}  // namespace mirdal

#endif
