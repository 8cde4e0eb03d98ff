// SPDX-License-Identifier: MIT
// The 64-bit (or 32-bit) DLL timed on the texts the Linux suite times: a
// Win32 console program that loads mirdal.dll from beside itself, makes the
// `short` and `short_shuffled` workloads of bench/workload.cpp (the same
// bytes as on Linux: the same seed and the same generator), and times every
// operation through mirdal_<operation> into a buffer that holds the whole
// result, beside the floor, the same scalar pass over the same text as the
// Linux floor. bench/windows.sh builds it and runs it under wine.
//
//   mirdal_windows_bench [REPETITIONS [N...]]
//
// REPETITIONS (default 5) rounds, each timing every operation and the floor
// once, in turn, on one text; the table gives the median of the rounds
// (QueryPerformanceCounter) and the fewest and most page faults a call took
// (GetProcessMemoryInfo, per MB of text). N: items per list (default 100000
// and 1000000).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mirdal.h"
#include "workload.h"

namespace {

using Reporting = ptrdiff_t(MIRDAL_CALL*)(const char*, char*, size_t, char*, size_t);

const char* const kOperations[] = {"intersect", "exclude", "missing", "union"};

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) / frequency;
}

// The page faults of this process so far, as Windows counts them (soft and
// hard alike); under wine what the emulation reports.
uint64_t PageFaults() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PageFaultCount : 0;
}

// One series' measurements over the rounds.
struct Series {
  std::string name;
  std::vector<double> seconds;
  std::vector<uint64_t> faults;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A time with three significant digits and its unit.
std::string Time(double seconds) {
  char text[32];
  if (seconds < 1e-3)
    snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
  else if (seconds < 1)
    snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  else
    snprintf(text, sizeof text, "%.3g s", seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? atoi(argv[1]) : 5;
  std::vector<int64_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(atoll(argv[i]));
  if (sizes.empty()) sizes = {100000, 1000000};
  if (repetitions < 1 || std::any_of(sizes.begin(), sizes.end(), [](int64_t n) { return n < 1; })) {
    fprintf(stderr, "usage: mirdal_windows_bench [REPETITIONS [N...]]\n");
    return 2;
  }
  // Beside this program, where LoadLibraryA looks first.
  HMODULE library = LoadLibraryA("mirdal.dll");
  if (!library) {
    fprintf(stderr, "LoadLibraryA(\"mirdal.dll\") failed: error %lu\n", GetLastError());
    return 1;
  }
  Reporting functions[4];
  for (int i = 0; i < 4; ++i) {
    const std::string name = std::string("mirdal_") + kOperations[i];
    functions[i] = reinterpret_cast<Reporting>(reinterpret_cast<void*>(GetProcAddress(library, name.c_str())));
    if (!functions[i]) {
      fprintf(stderr, "GetProcAddress(\"%s\") failed\n", name.c_str());
      return 1;
    }
  }

  printf("mirdal.dll, %d-bit, %d rounds; medians of QueryPerformanceCounter, page faults per MB of text"
         " (fewest and most of a call)\n\n",
         static_cast<int>(sizeof(void*) * 8), repetitions);
  printf("| series | N | text | median | x floor | MB/s | faults / MB | result |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  bool failed = false;
  for (const bench::Kind kind : {bench::Kind::Short, bench::Kind::ShortShuffled}) {
    for (const int64_t n : sizes) {
      bench::Workload w = bench::Make(kind, n);
      std::string().swap(w.a);
      std::string().swap(w.b);
      const double megabytes = static_cast<double>(w.text.size()) / 1e6;
      // Every call writes the whole result into a buffer made once.
      char error[256];
      ptrdiff_t lengths[4];
      for (int i = 0; i < 4; ++i) {
        lengths[i] = functions[i](w.text.c_str(), nullptr, 0, error, sizeof error);
        if (lengths[i] < 0) {
          fprintf(stderr, "%s/%s/%lld failed: %s\n", bench::Name(kind), kOperations[i], static_cast<long long>(n),
                  error);
          failed = true;
        }
      }
      if (std::any_of(lengths, lengths + 4, [](ptrdiff_t l) { return l < 0; })) continue;
      std::vector<char> output(static_cast<size_t>(*std::max_element(lengths, lengths + 4)) + 1);

      std::vector<Series> series(5);
      for (int i = 0; i < 4; ++i) series[i].name = std::string(bench::Name(kind)) + "/" + kOperations[i];
      series[4].name = std::string("floor/") + bench::Name(kind);
      volatile uint64_t sink = 0;
      for (int round = 0; round < repetitions; ++round) {
        for (size_t s = 0; s < series.size(); ++s) {
          LARGE_INTEGER start, stop;
          const uint64_t faults = PageFaults();
          QueryPerformanceCounter(&start);
          if (s < 4) {
            const ptrdiff_t got = functions[s](w.text.c_str(), output.data(), output.size(), error, sizeof error);
            if (got != lengths[s]) {
              fprintf(stderr, "%s: %lld bytes, then %lld\n", series[s].name.c_str(),
                      static_cast<long long>(lengths[s]), static_cast<long long>(got));
              failed = true;
            }
          } else {
            sink = sink + bench::ReadNumbers(w.text);
          }
          QueryPerformanceCounter(&stop);
          series[s].faults.push_back(PageFaults() - faults);
          series[s].seconds.push_back(Seconds(start, stop));
        }
      }
      const double floor = Median(series[4].seconds);
      for (size_t s = 0; s < series.size(); ++s) {
        const double median = Median(series[s].seconds);
        const auto [least, most] = std::minmax_element(series[s].faults.begin(), series[s].faults.end());
        char result[32] = "";
        if (s < 4) snprintf(result, sizeof result, "%.3g MB", static_cast<double>(lengths[s]) / 1e6);
        printf("| %s | %lld | %.3g MB | %s | %.2f | %.0f | %.0f-%.0f | %s |\n", series[s].name.c_str(),
               static_cast<long long>(n), megabytes, Time(median).c_str(), median / floor, megabytes / median,
               static_cast<double>(*least) / megabytes, static_cast<double>(*most) / megabytes, result);
      }
      fflush(stdout);
    }
  }
  return failed ? 1 : 0;
}
