// SPDX-License-Identifier: MIT
#include "ranges/value_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace mirdal {
namespace {

// The same values one bool each, from lowest on: the model of the bits.
struct TModel {
  // The value that Held[0] stands for. It is 64 bits wide, as are the values passed to At, so v -
  // Lowest cannot overflow even for bits that start at -2147483648.
  int64_t Lowest;
  std::vector<bool> Held;
  // Values below Lowest or past the end of Held count as not set, so a query may reach outside the
  // bits without indexing out of bounds.
  bool At(int64_t v) const { return v >= Lowest && v - Lowest < static_cast<int64_t>(Held.size()) && Held[v - Lowest]; }
  std::vector<std::pair<int32_t, int32_t>> Stretches(int32_t first, int32_t last, bool set) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int64_t v = first; v <= last; ++v) {
      if (At(v) != set) continue;
      if (!out.empty() && out.back().second + int64_t{1} == v)
        out.back().second = static_cast<int32_t>(v);
      else
        out.emplace_back(static_cast<int32_t>(v), static_cast<int32_t>(v));
    }
    return out;
  }
};

// Collects what the callback is given, in the order given. Since the result is compared whole with
// the model's, two touching stretches reported apart, or out of ascending order, would fail.
template <bool kSet>
std::vector<std::pair<int32_t, int32_t>> StretchesOf(const TValueBits& bits, int32_t first, int32_t last) {
  std::vector<std::pair<int32_t, int32_t>> out;
  bits.Stretches<kSet>(first, last, [&](int32_t a, int32_t b) { out.emplace_back(a, b); });
  return out;
}

// Ranges set at random (some only where none was set), then every stretch of
// ranges that cross words, reach 63, 64 and 65 values, and go past the bits
// on either side, both ways, against the model.
TEST(TValueBits, StretchesAndSettingAgreeWithOneBoolAValue) {
  std::mt19937 random(5);
  struct Shape {
    int64_t lowest, highest;
  };
  const Shape kShapes[] = {{0, 0}, {0, 63}, {0, 64}, {-70, 300}, {1000, 5000}, {2147483000, 2147483647},
                           {-2147483647 - 1, -2147483000}};
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.lowest);
    TValueBits bits;
    bits.Reset(shape.lowest, shape.highest);
    TModel model{shape.lowest, std::vector<bool>(static_cast<size_t>(shape.highest - shape.lowest + 1))};
    const int64_t span = shape.highest - shape.lowest + 1;
    auto inside = [&](int64_t most) {
      const int64_t first = shape.lowest + static_cast<int64_t>(random() % static_cast<uint64_t>(span));
      // Clipped to the shape: in {0, 63}, first 60 and a draw of 10 give 60-63, so the model is
      // never written past its end.
      const int64_t last = std::min(shape.highest, first + static_cast<int64_t>(random() % static_cast<uint64_t>(most)));
      return std::pair{static_cast<int32_t>(first), static_cast<int32_t>(last)};
    };
    for (int k = 0; k < 200; ++k) {
      const auto [first, last] = inside(k % 3 == 0 ? 130 : 8);
      if (k % 2) {
        bits.Set(first, last);
        for (int64_t v = first; v <= last; ++v) model.Held[static_cast<size_t>(v - shape.lowest)] = true;
        continue;
      }
      const bool none = model.Stretches(first, last, true).empty();
      // Asked before SetIfNone, which sets the range when it succeeds and would change the answer.
      ASSERT_EQ(bits.NoneIn(first, last), none) << first << "-" << last;
      ASSERT_EQ(bits.SetIfNone(first, last), none) << first << "-" << last;
      // After a refusal the model stays as it was, so the comparisons below also catch a SetIfNone
      // that set part of the range before returning false.
      if (none)
        for (int64_t v = first; v <= last; ++v) model.Held[static_cast<size_t>(v - shape.lowest)] = true;
    }
    for (int k = 0; k < 2000; ++k) {
      int64_t first, last;
      if (k % 4 == 0) {  // reaching past the bits
        first = std::max<int64_t>(INT32_MIN, shape.lowest - static_cast<int64_t>(random() % 100));
        last = std::min<int64_t>(INT32_MAX, shape.highest + static_cast<int64_t>(random() % 100));
      } else {
        const int64_t widths[] = {1, 2, 63, 64, 65, 130};
        const auto [f, l] = inside(widths[k % 6]);
        first = f;
        // Counted from f again rather than taken from inside, which clips and varies the width. In
        // shape {0, 0} a width of 65 gives 0-64, mostly past the bits.
        last = std::min<int64_t>(INT32_MAX, f + widths[k % 6] - 1);
        static_cast<void>(l);
      }
      const auto a = static_cast<int32_t>(first), b = static_cast<int32_t>(last);
      ASSERT_EQ(StretchesOf<true>(bits, a, b), model.Stretches(a, b, true)) << a << "-" << b;
      // Values outside the bits belong to the unset stretches, as the model has it.
      ASSERT_EQ(StretchesOf<false>(bits, a, b), model.Stretches(a, b, false)) << a << "-" << b;
    }
  }
}

}  // namespace
}  // namespace mirdal
