// SPDX-License-Identifier: MIT
// The sorter by first value against std::stable_sort by key, around each of
// its thresholds: buckets sorted in place, through the spare, by std::sort;
// keys of one bucket each, of one digit and of several.
#include "ranges/sort_by_first.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace mirdal {
namespace {

// A range as the reading sorts it: its key, and its place among those given,
// which tells apart ranges of equal keys.
struct TItem {
  uint32_t Key;
  uint32_t Position;
};

bool ItemBefore(const TItem& a, const TItem& b) { return a.Key != b.Key ? a.Key < b.Key : a.Position < b.Position; }

// n items with keys below 2^width, about four of each key; bunched, every
// key falls in the first bucket of the top bits, so that one bucket holds
// them all.
std::vector<TItem> MakeItems(size_t n, int width, bool bunched, std::mt19937& random) {
  const int keyBits = bunched ? std::max(width - 11, 1) : width;
  const uint64_t keys = uint64_t{1} << std::min(keyBits, width);
  std::vector<uint32_t> pool(std::max<size_t>(n / 4, 1));
  for (uint32_t& key : pool) key = static_cast<uint32_t>(random() % keys);
  std::vector<TItem> items(n);
  for (size_t i = 0; i < n; ++i) items[i] = {pool[random() % pool.size()], static_cast<uint32_t>(i)};
  return items;
}

TEST(SortByFirst, EqualsStableSortByKey) {
  std::mt19937 random(23);
  const size_t kSizes[] = {0, 1, 2, 31, 32, 33, kBucketSpare - 1, kBucketSpare, kBucketSpare + 1, 3 * kBucketSpare};
  const int kWidths[] = {1, 8, 11, 12, 19, 20, 27, 32};
  for (const size_t n : kSizes)
    for (const int width : kWidths)
      for (const bool bunched : {false, true}) {
        const std::vector<TItem> items = MakeItems(n, width, bunched, random);
        std::vector<TItem> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const TItem& a, const TItem& b) { return a.Key < b.Key; });
        std::vector<TItem> sorted(n, TItem{~0u, ~0u});
        TRoom<TItem> spare(std::min(n, kBucketSpare));
        SortByFirst(items.data(), n, sorted.data(), spare, width, [](const TItem& p) { return p.Key; }, ItemBefore);
        for (size_t i = 0; i < n; ++i) {
          ASSERT_EQ(sorted[i].Key, expected[i].Key) << i << " of " << n << ", width " << width << ", bunched " << bunched;
          ASSERT_EQ(sorted[i].Position, expected[i].Position)
              << i << " of " << n << ", width " << width << ", bunched " << bunched;
        }
      }
}

}  // namespace
}  // namespace mirdal
