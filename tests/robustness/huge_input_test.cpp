// SPDX-License-Identifier: MIT
// mirdal_huge_input_test [ITEMS [ORDER]]: all four operations on one operand text of
// about ITEMS items (default 10^7, about 100 MB): the same list twice, "L|L".
//
// L names distinct values in scattered order (ORDER "scattered", the default)
// or ascending (ORDER "ascending"), written as the library writes:
// single values, pairs and short ranges, no item continuing the one before.
// So the results are known without any model: the union and the intersection
// of L with itself are L byte for byte, the two differences are empty.
//
// Prints the time of each call and the peak resident memory, and exits 1 on
// any wrong answer.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mirdal.h"
#include "mirdal_errors.hpp"

namespace {

// A list of items (a pair counts as two). Values are multiples of 8, ascending
// or visited in a scattered order (an odd multiplier permutes the residues
// modulo 2^23); an item spans at most 7 values from there, so items never
// overlap and the next item can never start right after the previous one
// ended.
std::string List(int64_t items, bool ascending) {
  std::string text;
  text.reserve(static_cast<size_t>(items) * 11);
  char buffer[32];
  int64_t written = 0;
  for (uint64_t i = 0; written < items; ++i) {
    const uint64_t slot = ascending ? i : (i * 2654435761u) & ((1u << 23) - 1);
    const int64_t v = static_cast<int64_t>(slot * 8);
    int n = 0;
    switch (i % 10) {
      case 0:
        n = std::snprintf(buffer, sizeof buffer, "%lld-%lld", static_cast<long long>(v), static_cast<long long>(v + 2 + static_cast<int64_t>(i % 5)));
        written += 1;
        break;
      case 5:
        n = std::snprintf(buffer, sizeof buffer, "%lld,%lld", static_cast<long long>(v), static_cast<long long>(v + 1));
        written += 2;
        break;
      default:
        n = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
        written += 1;
        break;
    }
    if (!text.empty()) text += ',';
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t items = argc > 1 ? std::atoll(argv[1]) : 10000000;
  const std::string order = argc > 2 ? argv[2] : "scattered";
  if (items < 2 || items > 16000000 || (order != "scattered" && order != "ascending")) {
    std::fprintf(stderr, "usage: %s [ITEMS [scattered|ascending]]   (2 <= ITEMS <= 16000000)\n", argv[0]);
    return 2;
  }
  std::string input = List(items / 2, order == "ascending");
  const size_t listSize = input.size();
  input.reserve(2 * listSize + 1);
  input += '|';
  input.append(input, 0, listSize);
  const std::string_view list(input.data(), listSize);
  std::printf("operand text: %zu bytes, about %lld items, %s; peak RSS so far %.0f MB\n", input.size(),
              static_cast<long long>(items), order.c_str(), PeakResidentMb());

  struct Call {
    const char* name;
    ptrdiff_t (*reporting)(const char*, char*, size_t, char*, size_t);
    bool givesTheList;  // else the result is empty
  };
  const Call kCalls[] = {
      {"union", mirdal_union, true},
      {"intersect", mirdal_intersect, true},
      {"exclude", mirdal_exclude, false},
      {"missing", mirdal_missing, false},
  };
  std::vector<char> output(listSize + 1);
  const double before = PeakResidentMb();  // the text and the output buffer
  int failures = 0;
  for (const Call& call : kCalls) {
    char error[128] = "";
    const auto start = std::chrono::steady_clock::now();
    const ptrdiff_t length = call.reporting(input.c_str(), output.data(), output.size(), error, sizeof error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string_view want = call.givesTheList ? list : std::string_view();
    const bool ok = length == static_cast<ptrdiff_t>(want.size()) && std::string_view(output.data()) == want;
    std::printf("%-9s %6.2f s  %s\n", call.name, seconds,
                ok ? "correct" : length < 0 ? error : "WRONG RESULT");
    if (!ok) ++failures;
  }

  // The raising export on the same text, once.
  try {
    const auto start = std::chrono::steady_clock::now();
    mirdal_op_union(input.c_str(), output.data(), static_cast<int32_t>(output.size()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = std::string_view(output.data()) == list;
    std::printf("%-9s %6.2f s  %s\n", "union", seconds, ok ? "correct (raising export)" : "WRONG RESULT (raising export)");
    if (!ok) ++failures;
  } catch (const mirdal::EMirdalError& e) {
    std::printf("union (raising export) failed: %s\n", e.what());
    ++failures;
  }

  // The calls run one after another, so the growth of the peak beyond what the
  // caller held before them is the most that any one call used.
  const double peak = PeakResidentMb();
  const double text = static_cast<double>(input.size()) / (1024 * 1024);
  std::printf("peak RSS %.0f MB; before the calls %.0f MB (text and output buffer)\n", peak, before);
  std::printf("a call used at most %.0f MB: %.1f times its %.0f MB of text\n", peak - before, (peak - before) / text,
              text);
  return failures == 0 ? 0 : 1;
}
