// SPDX-License-Identifier: MIT
// The reading report against reading alone, on lists as people give them:
// plain items (values, pairs and short ranges, ascending), where the fast
// scanner reads the report's items too, and the same items laid out with a
// space after each comma, which every item is looked at byte by byte for.
//   reading_report_benchmark [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "ranges/int_list.h"
#include "ranges/reading_report.h"
#include "ranges/reading_report_check.h"

namespace {

std::string List(size_t bytes, const char* separator) {
  std::mt19937 rng(15);
  std::string text;
  for (uint32_t value = 1; text.size() < bytes;) {
    if (!text.empty()) text += separator;
    const uint32_t width = rng() % 3 == 0 ? 1 + static_cast<uint32_t>(rng() % 20) : 1;
    text += std::to_string(value);
    if (width > 1) text += "-" + std::to_string(value + width - 1);
    value += width + 1 + static_cast<uint32_t>(rng() % 9);
  }
  return text;
}

// Counts what the report gives, as the tool does when it only warns.
class TCountingSink final : public mirdal::TReadingSink {
 public:
  void Item(const mirdal::TReportedItem&) override { ++Items; }
  void Note(const mirdal::TReadingNote&) override { ++Notes; }
  size_t Items = 0;
  size_t Notes = 0;
};

void ParseRanges(benchmark::State& state, const char* separator) {
  const std::string text = List(static_cast<size_t>(state.range(0)), separator);
  for (auto _ : state) {
    mirdal::TIntList list;
    list.ParseRanges(text);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Report(benchmark::State& state, const char* separator) {
  const std::string text = List(static_cast<size_t>(state.range(0)), separator);
  for (auto _ : state) {
    TCountingSink sink;
    benchmark::DoNotOptimize(mirdal::ReportReading(text, sink));
    benchmark::DoNotOptimize(sink.Items);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ReportByteByByte(benchmark::State& state, const char* separator) {
  const std::string text = List(static_cast<size_t>(state.range(0)), separator);
  for (auto _ : state) {
    TCountingSink sink;
    benchmark::DoNotOptimize(mirdal::check::ReportReadingByteByByte(text, sink));
    benchmark::DoNotOptimize(sink.Items);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK_CAPTURE(ParseRanges, plain, ",")->RangeMultiplier(32)->Range(1024, 1 << 20)->Arg(1300000);
BENCHMARK_CAPTURE(Report, plain, ",")->RangeMultiplier(32)->Range(1024, 1 << 20)->Arg(1300000);
BENCHMARK_CAPTURE(ReportByteByByte, plain, ",")->RangeMultiplier(32)->Range(1024, 1 << 20)->Arg(1300000);
BENCHMARK_CAPTURE(ParseRanges, spaced, ", ")->RangeMultiplier(32)->Range(1024, 1 << 20)->Arg(1300000);
BENCHMARK_CAPTURE(Report, spaced, ", ")->RangeMultiplier(32)->Range(1024, 1 << 20)->Arg(1300000);

BENCHMARK_MAIN();
