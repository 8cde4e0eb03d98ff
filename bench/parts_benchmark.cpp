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
//
//   mirdal_parts_benchmark [--benchmark_repetitions=5 ...]
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "exports/set_operation.h"
#include "ranges/ascending_text.h"
#include "ranges/operation.h"
#include "ranges/range_writer.h"
#include "workload.h"

namespace {

using mirdal::TRun;

const bench::Workload& Texts(int64_t n) {
  static std::unique_ptr<bench::Workload> made;
  static int64_t madeFor = -1;
  if (madeFor != n) {
    made = std::make_unique<bench::Workload>(bench::Make(bench::Kind::Short, n));
    madeFor = n;
  }
  return *made;
}

void Report(benchmark::State& state, const bench::Workload& w) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.a.size() + w.b.size()));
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

void Check(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  auto start = std::make_unique<mirdal::TTextStart>();
  std::vector<TRun> batch(mirdal::kTextBatch);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mirdal::Ascends(w.a, batch.data(), *start));
    benchmark::DoNotOptimize(mirdal::Ascends(w.b, batch.data(), *start));
  }
  Report(state, w);
}

void Walk(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  auto first = std::make_unique<mirdal::TTextStart>(), second = std::make_unique<mirdal::TTextStart>();
  std::vector<TRun> batch(mirdal::kTextBatch);
  for (auto _ : state) {
    if (!mirdal::Ascends(w.a, batch.data(), *first) || !mirdal::Ascends(w.b, batch.data(), *second)) {
      state.SkipWithError("the texts do not ascend");
      break;
    }
    size_t runs = 0;
    for (auto [text, start] : {std::pair{&w.a, first.get()}, std::pair{&w.b, second.get()}}) {
      mirdal::TAscendingText cursor(*text, *start, batch.data());
      while (cursor.Next()) runs += static_cast<size_t>(cursor.End() - cursor.Begin());
    }
    benchmark::DoNotOptimize(runs);
  }
  Report(state, w);
}

void Runs(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  for (auto _ : state) {
    TCount count;
    mirdal::RunOnTexts(mirdal::TOperation::Exclude, w.a, w.b, count);
    benchmark::DoNotOptimize(count.Runs);
  }
  Report(state, w);
}

void Write(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  TKeep result;
  mirdal::RunOnTexts(mirdal::TOperation::Exclude, w.a, w.b, result);
  for (auto _ : state) {
    TDrop text;
    mirdal::TRunTextWriter writer(text);
    // A batch at a time, as the merge hands them over.
    for (size_t at = 0; at < result.Runs.size(); at += mirdal::kTextBatch) {
      const size_t end = std::min(result.Runs.size(), at + mirdal::kTextBatch);
      writer.Put(result.Runs.data() + at, result.Runs.data() + end);
    }
    benchmark::DoNotOptimize(writer.Finish());
  }
  Report(state, w);
}

void Call(benchmark::State& state) {
  const bench::Workload& w = Texts(state.range(0));
  std::vector<char> buffer(w.text.size() + 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(mirdal::RunOperation(mirdal::TOperation::Exclude, w.text.c_str(), buffer.data(),
                                                  static_cast<int64_t>(buffer.size())));
  Report(state, w);
}

}  // namespace

int main(int argc, char** argv) {
  struct {
    const char* name;
    void (*run)(benchmark::State&);
  } const parts[] = {{"parts/floor", Floor}, {"parts/check", Check}, {"parts/walk", Walk},
                     {"parts/runs", Runs},   {"parts/write", Write}, {"parts/call", Call}};
  for (const auto& part : parts)
    benchmark::RegisterBenchmark(part.name, part.run)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
