// SPDX-License-Identifier: MIT
// The scanner of plain items alone in the module's engine: each level's
// kernel of this build, and the simd128 level's scanner with its classifier
// called through the table, as is, with the conversion of numbers left out,
// and with the vectors' multiply-adds in place of the 64-bit words; nanoseconds an item, the fastest of 15 samples,
// on lists of the suite's "short" shape of 100 and 10^4 items. Built as the
// module is (flags of js/CMakeLists.txt), from js/:
//
//   em++ -std=c++17 -O2 -DNDEBUG -msimd128 -fno-vectorize -fno-slp-vectorize -I.. -I../include \
//     -Ibuild/wasm-Release/mirdal/include bench/scan_items.cpp ../ranges/scan_level.cpp \
//     ../ranges/levels/plain.cpp ../ranges/levels/simd128.cpp ../ranges/levels/sse2.cpp \
//     ../ranges/levels/avx2.cpp ../ranges/levels/avx512.cpp ../ranges/fast_scan.cpp \
//     -sWASM_ASYNC_COMPILATION=0 -sENVIRONMENT=node -o build/scan_items.cjs
//   node build/scan_items.cjs
#include <wasm_simd128.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ranges/levels/kernel_parts.h"
#include "ranges/levels/levels.h"

using namespace mirdal;
using namespace mirdal::levels;

namespace {

std::string ShortList(std::mt19937& rng, int n) {
  std::string text;
  int64_t lo = rng() % 10;
  for (int i = 0; i < n; ++i) {
    const unsigned p = rng() % 100;
    const int64_t width = p < 40 ? 1 : p < 60 ? 2 : 3 + rng() % 18, hi = lo + width - 1;
    if (!text.empty()) text += ',';
    text += std::to_string(lo);
    if (width == 2) text += "," + std::to_string(hi);
    if (width > 2) text += "-" + std::to_string(hi);
    lo = hi + 2 + rng() % 8;
  }
  return text;
}

uint64_t NonDigits(const char* p) { return KernelsOf(TScanLevel::Simd128)->NonDigitBits(p); }

// The simd128 level's scanner, its classifier called through the table as
// the two below call it.
struct TWords {
  static uint64_t NonDigits(const char* p) { return ::NonDigits(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return DigitsValue(p, digits, EightDigitValue); }
};

struct TNoConversion {
  static uint64_t NonDigits(const char* p) { return ::NonDigits(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return static_cast<unsigned char>(*p) + digits; }
};

// Eight digit lanes joined by three multiply-adds of 16-bit lanes.
uint32_t EightByDots(uint64_t lanes) {
  const v128_t d = wasm_u16x8_extend_low_u8x16(wasm_i64x2_make(static_cast<int64_t>(lanes), 0));
  const v128_t pairs = wasm_i32x4_dot_i16x8(d, wasm_i16x8_make(10, 1, 10, 1, 10, 1, 10, 1));
  const v128_t fours =
      wasm_i32x4_dot_i16x8(wasm_u16x8_narrow_i32x4(pairs, pairs), wasm_i16x8_make(100, 1, 100, 1, 100, 1, 100, 1));
  const v128_t eight = wasm_i32x4_dot_i16x8(wasm_u16x8_narrow_i32x4(fours, fours),
                                            wasm_i16x8_make(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  return static_cast<uint32_t>(wasm_i32x4_extract_lane(eight, 0));
}

struct TDots {
  static uint64_t NonDigits(const char* p) { return ::NonDigits(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return DigitsValue(p, digits, EightByDots); }
};

template <class TScan>
double NanosecondsAnItem(const std::string& text, TScan scan, int calls, uint64_t& sum) {
  std::vector<TRun> raw(256);
  double best = 1e30;
  size_t items = 0;
  for (int sample = 0; sample < 15; ++sample) {
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < calls; ++c) {
      const char* p = text.data();
      const char* const end = p + text.size();
      items = 0;
      while (p != end) {
        const TPlainScan s = scan(p, end, raw.data(), raw.size());
        for (size_t i = 0; i < s.Count; ++i) sum += static_cast<uint32_t>(raw[i].Last);
        items += s.Count;
        p = s.Stop == end ? end : s.Stop + 1;
      }
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ns / calls);
  }
  return best / static_cast<double>(items);
}

}  // namespace

int main() {
  std::mt19937 rng(5);
  for (const int n : {100, 10000}) {
    const std::string text = ShortList(rng, n);
    const int calls = n == 100 ? 20000 : 200;
    std::printf("%d items, %zu bytes:", n, text.size());
    uint64_t plain = 0, simd = 0, words = 0, none = 0, dots = 0;
    std::printf(" plain %.2f ns,", NanosecondsAnItem(text, KernelsOf(TScanLevel::Plain)->ScanPlainItems, calls, plain));
    std::printf(" simd128 %.2f ns,", NanosecondsAnItem(text, KernelsOf(TScanLevel::Simd128)->ScanPlainItems, calls, simd));
    std::printf(" through the table %.2f ns,", NanosecondsAnItem(text, ScanPlainItemsWith<TWords>, calls, words));
    std::printf(" without conversion %.2f ns,", NanosecondsAnItem(text, ScanPlainItemsWith<TNoConversion>, calls, none));
    std::printf(" by multiply-adds %.2f ns an item%s\n", NanosecondsAnItem(text, ScanPlainItemsWith<TDots>, calls, dots),
                plain == simd && simd == words && words == dots ? "" : " (THE SCANS READ OTHER VALUES)");
    if (plain != simd || simd != words || words != dots) return 1;
  }
}
