// SPDX-License-Identifier: MIT
#include "ranges/out_of_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace mirdal {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Sorted intervals, apart, of about n, from first on with gaps up to gap; a
// tenth of them far from the rest when spread, so that most buckets of the
// directory are empty and some hold many intervals.
TRuns MakeIndex(size_t n, int64_t first, int64_t gap, bool spread, std::mt19937& random) {
  TRuns index;
  int64_t at = first;
  for (size_t i = 0; i < n && at <= kMax; ++i) {
    const int64_t last = std::min<int64_t>(kMax, at + random() % 5);
    index.push_back({static_cast<int32_t>(at), static_cast<int32_t>(last)});
    const int64_t step = spread && random() % 10 == 0 ? int64_t{1} << 26 : 2 + int64_t(random() % gap);
    at = last + step;
  }
  return index;
}

TEST(TClipOutOfOrder, FindsWhatSkipBelowFinds) {
  std::mt19937 random(11);
  struct Shape {
    size_t n;
    int64_t first, gap;
    bool spread;
  };
  const Shape kShapes[] = {{0, 0, 3, false},     {1, 5, 3, false},       {3, kMin, 3, false},
                           {50, 0, 3, false},    {5000, 100, 9, false},  {5000, kMin, 1000, true},
                           {2000, -50, 2, true}, {40, kMax - 60, 2, false}};
  for (const Shape& shape : kShapes) {
    const TRuns index = MakeIndex(shape.n, shape.first, shape.gap, shape.spread, random);
    const TSortedSpan span = SpanOf(index);
    const TClipOutOfOrder clip(nullptr, nullptr, span);
    // Every value near an interval's ends, the extremes, and values at random.
    std::vector<int64_t> values = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
    for (const TRun& r : index)
      for (int64_t v : {int64_t{r.First} - 1, int64_t{r.First}, int64_t{r.Last}, int64_t{r.Last} + 1}) values.push_back(v);
    for (int k = 0; k < 2000; ++k) values.push_back(static_cast<int32_t>(random()));
    for (int64_t v : values) {
      if (v < kMin || v > kMax) continue;
      const auto value = static_cast<int32_t>(v);
      ASSERT_EQ(clip.Find(value), SkipBelow(span.Begin, span.End, value))
          << "value " << value << " in " << index.size() << " intervals";
    }
  }
}

}  // namespace
}  // namespace mirdal
