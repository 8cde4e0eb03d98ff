// SPDX-License-Identifier: MIT
// Where the time of a call on ascending lists goes: each part of the path of
// exclude on the `short` texts of the main suite, the same floor beside them.
// Every series below includes the ones above it, so their differences are the
// parts' costs; compare them only within one run.
//   parts/floor/N   the floor of the main suite: every number read, nothing else
//   parts/check/N   both lists checked as a call checks them (Ascends)
//   parts/walk/N    checked, then both walked again as cursors (no merge)
//   parts/runs/N    checked and merged: the runs of the result, not written
//   parts/write/N   the writer alone, over the runs of the result made before
//   parts/call/N    the whole call into a buffer (RunOperation)
//   parts/union_runs/N, parts/union_call/N  runs and call for union, beside
//                   exclude's: what union adds, in its reading and its writing
//   parts/light/N   a stand-in for a light first read of both lists (masks
//                   only, no number converted): a bound, not the library's
//   parts/reserve/N the stored path's room taken and given back untouched
// And the whole call (exclude) on the other shapes whose speed the reading
// loop decides, each beside its own floor (floor_SHAPE):
//   parts/call_shuffled/N  short_shuffled, N items per list
//   parts/call_sorted/N    the nine-digit sorted series, N items per list
//   parts/call_junk/N      short with ", " for every ","
//   parts/call_small/B     short texts of at least B bytes
//
//   mirdal_parts_benchmark [--scan_level=plain|sse2|avx2|avx512] [--benchmark_repetitions=5 ...]
// --scan_level forces the reading loop to a level (at most the processor's);
// the label of every series names the level it ran on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exports/set_operation.h"
#include "ranges/ascending_text.h"
#include "ranges/operation.h"
#include "ranges/range_writer.h"
#include "ranges/scan_level.h"
#include "scan_level_flag.h"
#include "workload.h"

namespace {

using mirdal::TRun;

// The shapes of the texts, each made once.
enum class TShape { Short, Shuffled, Sorted, Junk, Small };

const bench::Workload& TextsOf(TShape shape, int64_t n) {
  static std::map<std::pair<TShape, int64_t>, std::unique_ptr<bench::Workload>> made;
  auto& w = made[{shape, n}];
  if (w) return *w;
  switch (shape) {
    case TShape::Short:
      w = std::make_unique<bench::Workload>(bench::Make(bench::Kind::Short, n));
      break;
    case TShape::Shuffled:
      w = std::make_unique<bench::Workload>(bench::Make(bench::Kind::ShortShuffled, n));
      break;
    case TShape::Sorted:
      w = std::make_unique<bench::Workload>(bench::Make(bench::Kind::Sorted, n));
      break;
    case TShape::Small:
      w = std::make_unique<bench::Workload>(bench::MakeOfSize(bench::Kind::Short, n));
      break;
    case TShape::Junk: {
      w = std::make_unique<bench::Workload>(bench::Make(bench::Kind::Short, n));
      for (std::string* text : {&w->text, &w->a, &w->b}) {
        std::string spaced;
        spaced.reserve(text->size() * 5 / 4);
        for (const char c : *text) spaced += c == ',' ? std::string(", ") : std::string(1, c);
        *text = std::move(spaced);
      }
      break;
    }
  }
  return *w;
}

const bench::Workload& Texts(int64_t n) { return TextsOf(TShape::Short, n); }

void Report(benchmark::State& state, const bench::Workload& w) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.a.size() + w.b.size()));
  state.SetLabel(mirdal::ScanLevelName(mirdal::ActiveScanLevel()));
}

struct TCount final : mirdal::TRunSink {
  size_t Runs = 0;
  void Put(const TRun* begin, const TRun* end) override { Runs += static_cast<size_t>(end - begin); }
};

struct TKeep final : mirdal::TRunSink {
  std::vector<TRun> Runs;
  void Put(const TRun* begin, const TRun* end) override { Runs.insert(Runs.end(), begin, end); }
};

struct TDrop final : mirdal::TTextSink {
  size_t Bytes = 0;
  void Take(const char*, size_t length) override { Bytes += length; }
};

void Floor(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadNumbers(w.text));
  Report(state, w);
}

// The start of a text as a call keeps it: room for the most runs kept.
struct TKeptStart {
  std::vector<TRun> Room = std::vector<TRun>(mirdal::TTextStart::kRoom);
  mirdal::TTextStart Start;
  TKeptStart() {
    Start.Runs = Room.data();
    Start.Room = Room.size();
  }
};

void Check(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  TKeptStart kept;
  mirdal::TTextStart* const start = &kept.Start;
  std::vector<TRun> batch(mirdal::kTextBatch);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mirdal::Ascends(w.a, batch.data(), *start));
    benchmark::DoNotOptimize(mirdal::Ascends(w.b, batch.data(), *start));
  }
  Report(state, w);
}

void Walk(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  TKeptStart firstKept, secondKept;
  mirdal::TTextStart *const first = &firstKept.Start, *const second = &secondKept.Start;
  std::vector<TRun> batch(mirdal::kTextBatch);
  for (auto _ : state) {
    if (!mirdal::Ascends(w.a, batch.data(), *first) || !mirdal::Ascends(w.b, batch.data(), *second)) {
      state.SkipWithError("the texts do not ascend");
      break;
    }
    size_t runs = 0;
    for (auto [text, start] : {std::pair{&w.a, first}, std::pair{&w.b, second}}) {
      mirdal::TAscendingText cursor(*text, *start, batch.data());
      while (cursor.Next()) runs += static_cast<size_t>(cursor.End() - cursor.Begin());
    }
    benchmark::DoNotOptimize(runs);
  }
  Report(state, w);
}

// A stand-in for a light first read, to weigh one against the check that
// converts: each 64 bytes of a text classified into masks of digits,
// separators and "-" by AVX2 compares, and the plain items proven from the
// masks alone (no other byte, a digit on each side of every "-", no number
// of ten digits, which would need its value); no number is converted and no
// order checked. It returns the blocks where it would fall back to the
// converting read. Only a bound on what such a read costs: not the library's.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
__attribute__((target("avx2"), always_inline)) inline uint32_t MaskOf(__m256i bytes, char c) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c))));
}
__attribute__((target("avx2"))) uint64_t LightRead(const std::string& text) {
  const char* p = text.data();
  const size_t size = text.size();
  uint64_t fallbacks = 0, carryDigit = 0, carryDash = 0, runs[9] = {};
  for (size_t at = 0; at + 64 <= size; at += 64) {
    uint64_t digits = 0, separators = 0, dashes = 0;
    for (int half = 0; half < 2; ++half) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 32 * half));
      const __m256i shifted = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
      const auto d = static_cast<uint32_t>(_mm256_movemask_epi8(
          _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, _mm256_set1_epi8(9)), shifted)));
      digits |= uint64_t{d} << (32 * half);
      separators |= uint64_t{MaskOf(bytes, ',') | MaskOf(bytes, '/')} << (32 * half);
      dashes |= uint64_t{MaskOf(bytes, '-')} << (32 * half);
    }
    const uint64_t other = ~(digits | separators | dashes);
    const uint64_t before = digits << 1 | carryDigit;
    uint64_t bad = other | (dashes & ~before) | (carryDash & ~(digits & 1)) | (dashes << 1 & ~digits);
    carryDash = dashes >> 63;
    // Ten digits in a row: each bit of runs[k] a digit with k + 1 digits before it.
    uint64_t run = digits;
    for (int k = 0; k < 9; ++k) {
      const uint64_t next = run << 1 | runs[k];
      runs[k] = run >> 63;
      run = digits & next;
    }
    bad |= run;
    carryDigit = digits >> 63;
    fallbacks += bad != 0;
  }
  return fallbacks;
}
#else
uint64_t LightRead(const std::string& text) { return bench::ReadNumbers(text); }
#endif

void Light(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(LightRead(w.a));
    benchmark::DoNotOptimize(LightRead(w.b));
  }
  Report(state, w);
}

// What reserving the room of the stored path costs a call: a block of the
// size the stored path reaches at its peak on texts out of order (3.7 times
// the text), taken and given back untouched.
void Reserve(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  const size_t bytes = w.text.size() * 37 / 10;
  const int64_t faults = bench::MinorFaults();
  for (auto _ : state) {
    void* const block = ::operator new(bytes);
    benchmark::DoNotOptimize(block);
    ::operator delete(block);
  }
  Report(state, w);
  const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(w.text.size()) / 1e6;
  state.counters["faults_per_MB"] = static_cast<double>(bench::MinorFaults() - faults) / megabytes;
}

void RunsOf(benchmark::State& state, mirdal::TOperation operation) {
  const bench::Workload& w = Texts(state.range(0));
  for (auto _ : state) {
    TCount count;
    mirdal::RunOnTexts(operation, w.a, w.b, count);
    benchmark::DoNotOptimize(count.Runs);
  }
  Report(state, w);
}

void Runs(benchmark::State& state) { RunsOf(state, mirdal::TOperation::Exclude); }
void UnionRuns(benchmark::State& state) { RunsOf(state, mirdal::TOperation::Union); }

void Write(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  TKeep result;
  mirdal::RunOnTexts(mirdal::TOperation::Exclude, w.a, w.b, result);
  for (auto _ : state) {
    TDrop text;
    mirdal::TRunTextWriter writer(text);
    // A batch at a time, as the merge hands them over; the writer here hands
    // its text to a sink that drops it, in batches of its own.
    for (size_t at = 0; at < result.Runs.size(); at += mirdal::kTextBatch) {
      const size_t end = std::min(result.Runs.size(), at + mirdal::kTextBatch);
      writer.Put(result.Runs.data() + at, result.Runs.data() + end);
    }
    benchmark::DoNotOptimize(writer.Finish());
  }
  Report(state, w);
}


// Minor page faults per MB of text, over every call timed.
void ReportFaults(benchmark::State& state, const bench::Workload& w, int64_t faults) {
  const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(w.text.size()) / 1e6;
  state.counters["faults_per_MB"] = megabytes > 0 ? static_cast<double>(faults) / megabytes : 0.0;
}

void FloorOf(benchmark::State& state, TShape shape) {
  const bench::Workload& w = TextsOf(shape, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadNumbers(w.text));
  Report(state, w);
}

void CallOn(benchmark::State& state, TShape shape, mirdal::TOperation operation) {
  const bench::Workload& w = TextsOf(shape, state.range(0));
  std::vector<char> buffer(w.text.size() + 1);
  const int64_t faults = bench::MinorFaults();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        mirdal::RunOperation(operation, w.text.c_str(), buffer.data(), static_cast<int64_t>(buffer.size())));
  Report(state, w);
  ReportFaults(state, w, bench::MinorFaults() - faults);
}

void CallOf(benchmark::State& state, TShape shape) { CallOn(state, shape, mirdal::TOperation::Exclude); }
void Call(benchmark::State& state) { CallOf(state, TShape::Short); }
void UnionCall(benchmark::State& state) { CallOn(state, TShape::Short, mirdal::TOperation::Union); }

}  // namespace

int main(int argc, char** argv) {
  if (!bench::TakeScanLevel(argc, argv)) return 1;
  struct {
    const char* name;
    void (*run)(benchmark::State&);
  } const parts[] = {{"parts/floor", Floor}, {"parts/check", Check}, {"parts/walk", Walk},
                     {"parts/runs", Runs},   {"parts/write", Write}, {"parts/call", Call},
                     {"parts/union_runs", UnionRuns}, {"parts/union_call", UnionCall},
                     {"parts/light", Light}, {"parts/reserve", Reserve}};
  for (const auto& part : parts)
    benchmark::RegisterBenchmark(part.name, part.run)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMicrosecond);
  struct {
    const char* name;
    TShape shape;
    std::vector<int64_t> sizes;
  } const shapes[] = {{"shuffled", TShape::Shuffled, {1000000}},
                      {"sorted", TShape::Sorted, {100000, 1000000}},
                      {"junk", TShape::Junk, {1000000}},
                      {"small", TShape::Small, {1024, 16384, 65536}}};
  for (const auto& shape : shapes) {
    for (const bool call : {false, true}) {
      auto* b = benchmark::RegisterBenchmark((std::string(call ? "parts/call_" : "parts/floor_") + shape.name).c_str(),
                                             call ? CallOf : FloorOf, shape.shape);
      for (const int64_t n : shape.sizes) b->Arg(n);
      b->Unit(shape.shape == TShape::Small ? benchmark::kMicrosecond : benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
