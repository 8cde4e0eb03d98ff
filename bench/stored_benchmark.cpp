// SPDX-License-Identifier: MIT
// The calls on lists out of order (the stored path), every operation, on the
// level of the reading loop given, each beside its floor:
//   stored/floor_KIND/N     the floor of the text: every number read
//   stored/OP_KIND/N        the call OP into a buffer (RunOperation)
// KIND is short_shuffled (N = 10^5, 10^6) or the nine-digit shuffled
// (N = 10^6); OP is union, intersect, exclude or missing.
//
//   mirdal_stored_benchmark [--scan_level=plain|sse2|avx2|avx512] [--benchmark_repetitions=5 ...]
//
// It names only what the core has had since 1.2.0 (RunOperation,
// ForceScanLevel, the workloads), so the same source builds against an older
// core to compare the two in turns; against 49f9099's Release build in OLD:
//   g++ -O2 -DNDEBUG -std=c++17 -I OLD -I OLD/include -I OLD/bench
//     bench/stored_benchmark.cpp OLD/build/exports/libmirdal_boundary.a
//     OLD/build/ranges/libmirdal_ranges.a OLD/build/bench/libmirdal_bench_workload.a
//     -lbenchmark -lpthread -o mirdal_stored_benchmark_old
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exports/set_operation.h"
#include "ranges/scan_level.h"
#include "scan_level_flag.h"
#include "workload.h"

namespace {

const bench::Workload& TextsOf(bench::Kind kind, int64_t n) {
  static std::map<std::pair<bench::Kind, int64_t>, std::unique_ptr<bench::Workload>> made;
  auto& w = made[{kind, n}];
  if (!w) w = std::make_unique<bench::Workload>(bench::Make(kind, n));
  return *w;
}

void Report(benchmark::State& state, const bench::Workload& w, int64_t faults) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.a.size() + w.b.size()));
  state.SetLabel(mirdal::ScanLevelName(mirdal::ActiveScanLevel()));
  const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(w.text.size()) / 1e6;
  state.counters["faults_per_MB"] = megabytes > 0 ? static_cast<double>(faults) / megabytes : 0.0;
}

void Floor(benchmark::State& state, bench::Kind kind) {
  const bench::Workload& w = TextsOf(kind, state.range(0));
  const int64_t faults = bench::MinorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadNumbers(w.text));
  Report(state, w, bench::MinorFaults() - faults);
}

void Call(benchmark::State& state, bench::Kind kind, mirdal::TOperation operation) {
  const bench::Workload& w = TextsOf(kind, state.range(0));
  std::vector<char> buffer(w.text.size() + 1);
  const int64_t faults = bench::MinorFaults();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        mirdal::RunOperation(operation, w.text.c_str(), buffer.data(), static_cast<int64_t>(buffer.size())));
  Report(state, w, bench::MinorFaults() - faults);
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::TakeScanLevel(argc, argv)) return 1;
  const struct {
    const char* name;
    bench::Kind kind;
    std::vector<int64_t> sizes;
  } kinds[] = {{"short_shuffled", bench::Kind::ShortShuffled, {100000, 1000000}},
               {"shuffled", bench::Kind::Shuffled, {1000000}}};
  const struct {
    const char* name;
    mirdal::TOperation operation;
  } operations[] = {{"union", mirdal::TOperation::Union},
                    {"intersect", mirdal::TOperation::Intersect},
                    {"exclude", mirdal::TOperation::Exclude},
                    {"missing", mirdal::TOperation::Missing}};
  for (const auto& k : kinds) {
    auto* floor = benchmark::RegisterBenchmark((std::string("stored/floor_") + k.name).c_str(), Floor, k.kind);
    for (const int64_t n : k.sizes) floor->Arg(n);
    floor->Unit(benchmark::kMillisecond);
    for (const auto& o : operations) {
      auto* b = benchmark::RegisterBenchmark((std::string("stored/") + o.name + "_" + k.name).c_str(), Call, k.kind,
                                             o.operation);
      for (const int64_t n : k.sizes) b->Arg(n);
      b->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
