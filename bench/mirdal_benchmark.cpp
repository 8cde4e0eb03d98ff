// SPDX-License-Identifier: MIT
// The cost of a call, from operand text to result text, over inputs from 1 to
// 10^7 items; beside it the per-value model of the tests and a floor that only
// reads the numbers of the same text. Every series reports bytes of operand
// text and items per second.
//
//   <kind>/<operation>/N     the exported C function (mirdal_<operation>)
//   small/<operation>/BYTES  the same on short texts of about BYTES bytes
//   small_shuffled/...       (1 KB to 64 KB), ascending and shuffled
//   sorted/<op>_length_only  the same call with output_size 0 (the length only)
//   sorted/<op>_buffer_64    the same call into a 64-byte buffer
//   model/intersect/N        the per-value model of tests/model.cpp
//   floor/<kind>/N           one pass that reads the numbers and nothing else
//   peers/intersect/100000   the library's part of the job of bench/peers
//
// N is the number of generated items per operand (see workload.h). Beside the
// time, every library series reports what a call costs in memory, on Linux:
//   faults_per_call, faults_per_MB  minor page faults of a call (getrusage),
//                                   also per MB of operand text: pages that
//                                   the kernel had to hand out afresh
//   peak_MB, peak_per_text          the resident memory one call adds at its
//                                   highest, beyond the operand text and the
//                                   caller's buffer, also as a share of the
//                                   text (from a call of its own, started
//                                   with the allocator's free memory given
//                                   back, as a host's first call would be)
//   first_faults_per_MB             the minor faults of that call per MB:
//                                   the timed calls may reuse what the
//                                   allocator kept from the call before
//   paired_floors                   the call's time in floors of the same
//                                   text, paired: see PairedFloors
//   first_huge_pages                the huge pages the kernel faulted in
//                                   during that call (thp_fault_alloc of
//                                   /proc/vmstat: the whole machine's, so
//                                   other processes may add to it)
// Beside the series, the run's context says whether this machine grants
// transparent huge pages at all: its mode, and what an aligned block of
// 16 MiB asked for them (as the library asks) came back as.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#include <sys/resource.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "mirdal.h"
#include "tests/model.h"
#include "tests/operations.h"
#include "workload.h"

namespace {

using bench::Kind;
using bench::Workload;

model::Op ModelOp(const Operation* op) { return model::OpNamed(op->name); }

// How a series asks for its workload: N items per operand, or a text of N bytes.
enum class Size { Items, Bytes };

// Made on first use, so a filtered run only builds what it times.
const Workload& Get(Kind kind, int64_t n, Size size = Size::Items) {
  static std::map<std::tuple<Kind, int64_t, Size>, std::unique_ptr<Workload>> cache;
  auto& slot = cache[{kind, n, size}];
  if (!slot) {
    slot = std::make_unique<Workload>(size == Size::Items ? bench::Make(kind, n) : bench::MakeOfSize(kind, n));
    // Only the combined text is timed.
    std::string().swap(slot->a);
    std::string().swap(slot->b);
  }
  return *slot;
}

// A line "Key:   123 kB" of /proc/self/status, in bytes; -1 without one.
int64_t StatusBytes(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  int64_t bytes = -1;
  char line[256];
  const size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, length) == 0 && line[length] == ':') {
      long long kb = 0;
      if (std::sscanf(line + length + 1, "%lld", &kb) == 1) bytes = kb * 1024;
      break;
    }
  }
  std::fclose(f);
  return bytes;
}

// A counter of /proc/vmstat; -1 where there is none.
int64_t VmstatCount(const char* key) {
  std::FILE* f = std::fopen("/proc/vmstat", "r");
  if (!f) return -1;
  int64_t count = -1;
  char name[128];
  long long value = 0;
  while (std::fscanf(f, "%127s %lld", name, &value) == 2) {
    if (std::strcmp(name, key) == 0) {
      count = value;
      break;
    }
  }
  std::fclose(f);
  return count;
}

// The first line of a file, or "" where it cannot be read.
std::string FirstLine(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return "";
  char line[256] = "";
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  std::string text = got ? line : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Whether the kernel backs a large block with huge pages when asked, as the
// library asks for its largest blocks (2 MiB aligned, MADV_HUGEPAGE): the
// minor faults of touching every 4 KiB of 16 MiB (4096 with small pages, 8
// with huge ones) and the huge memory the block then holds (AnonHugePages of
// /proc/self/smaps_rollup). Put into the run's context for bench/summary.py.
void ProbeHugePages() {
  benchmark::AddCustomContext("thp_enabled", FirstLine("/sys/kernel/mm/transparent_hugepage/enabled"));
  benchmark::AddCustomContext("thp_defrag", FirstLine("/sys/kernel/mm/transparent_hugepage/defrag"));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr size_t kHuge = size_t{2} << 20, kSize = size_t{16} << 20;
  void* mapped = mmap(nullptr, kSize + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  char* const block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapped) + kHuge - 1) & ~uintptr_t{kHuge - 1});
  madvise(block, kSize, MADV_HUGEPAGE);
  const int64_t faults = bench::MinorFaults();
  for (size_t at = 0; at < kSize; at += 4096) block[at] = 1;
  const int64_t touched = bench::MinorFaults() - faults;
  int64_t huge = -1;
  if (std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long long kb = 0;
      if (std::sscanf(line, "AnonHugePages: %lld", &kb) == 1) huge = kb * 1024;
    }
    std::fclose(f);
  }
  munmap(mapped, kSize + kHuge);
  benchmark::AddCustomContext("huge_page_probe_faults", std::to_string(touched));
  benchmark::AddCustomContext("huge_page_probe_huge_bytes", std::to_string(huge));
  benchmark::AddCustomContext("huge_page_probe_bytes", std::to_string(kSize));
#endif
}

// One call that starts with the allocator's free memory given back, as a
// host's first call would: the resident memory it adds at its highest (Linux
// resets the high-water mark through clear_refs) and its minor faults.
struct FirstCall {
  int64_t peak = -1;  // bytes, or -1 where the system cannot tell
  int64_t faults = 0;
  int64_t hugePages = -1;  // -1 where the system does not count them
};

template <class Call>
FirstCall MeasureFirstCall(Call call) {
#if defined(__GLIBC__)
  malloc_trim(0);  // free memory kept from earlier calls would hide the call's own
#endif
  FirstCall first;
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  const bool reset = f && std::fputs("5", f) >= 0;
  if (f && std::fclose(f) != 0) return first;  // not reset: no peak
  const int64_t before = StatusBytes("VmRSS");
  const int64_t faults = bench::MinorFaults();
  const int64_t huge = VmstatCount("thp_fault_alloc");
  call();
  first.faults = bench::MinorFaults() - faults;
  if (huge >= 0) first.hugePages = VmstatCount("thp_fault_alloc") - huge;
  const int64_t peak = StatusBytes("VmHWM");
  if (reset && before >= 0 && peak >= 0) first.peak = peak - before;
  return first;
}

void Report(benchmark::State& state, const Workload& w, int64_t faults) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.text.size()));
  state.SetItemsProcessed(state.iterations() * w.items);
  state.counters["operand_bytes"] = static_cast<double>(w.text.size());
  state.counters["values"] = static_cast<double>(w.values);
  const double perCall = static_cast<double>(faults) / static_cast<double>(state.iterations());
  state.counters["faults_per_call"] = perCall;
  state.counters["faults_per_MB"] = perCall / (static_cast<double>(w.text.size()) / 1e6);
}

// The call's time over the floor's, each round timing a batch of calls and
// then a batch of floors over the same text, one right after the other: the
// speed of a machine of this kind moves by half from one second to the next,
// so a ratio of two medians, timed at different moments, may be off by as
// much, where both halves of one round run at the same speed. The median of
// the rounds' ratios; each batch runs for at least a few milliseconds.
template <class Call>
double PairedFloors(Call call, const std::string& text, double secondsPerCall) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 7;
  constexpr double kBatchSeconds = 0.004;
  const int batch = std::max(1, static_cast<int>(kBatchSeconds / std::max(secondsPerCall, 1e-9)));
  auto time = [&](auto step) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < batch; ++i) step();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) {
    const double calls = time([&] { benchmark::DoNotOptimize(call()); });
    const double floors = time([&] { benchmark::DoNotOptimize(bench::ReadNumbers(text)); });
    ratios.push_back(calls / floors);
  }
  std::nth_element(ratios.begin(), ratios.begin() + kRounds / 2, ratios.end());
  return ratios[kRounds / 2];
}

// Calls slower than this are not paired: a suite run would take minutes more.
constexpr double kPairedSeconds = 0.25;

// The size of the caller's buffer: the whole result, a small buffer, or none.
enum class Buffer { Whole, Small, None };

// Workloads with at most this many values are checked against the per-value
// model before they are timed, so that a run of the suite (its smoke run in
// the tests too) times correct results. The model's cost grows with the
// square of the values: 2 * 10^4 take it a few tenths of a second.
constexpr int64_t kModelValues = 20000;

void Library(benchmark::State& state, Kind kind, Size sizing, const Operation* op, Buffer buffer) {
  const Workload& w = Get(kind, state.range(0), sizing);
  char error[256];
  const ptrdiff_t length = op->reporting(w.text.c_str(), nullptr, 0, error, sizeof error);
  if (length < 0) {
    state.SkipWithError(error);
    return;
  }
  const size_t size = buffer == Buffer::Whole ? static_cast<size_t>(length) + 1 : buffer == Buffer::Small ? 64 : 0;
  std::vector<char> output(size + 1);
  if (w.values <= kModelValues) {
    std::vector<char> whole(static_cast<size_t>(length) + 1);
    op->reporting(w.text.c_str(), whole.data(), whole.size(), error, sizeof error);
    const model::Outcome expected = model::Run(ModelOp(op), w.text);
    if (!expected.ok || expected.text != whole.data()) {
      state.SkipWithError("the result differs from the per-value model's");
      return;
    }
  }
  const auto call = [&] {
    return op->reporting(w.text.c_str(), size ? output.data() : nullptr, size, error, sizeof error);
  };
  const FirstCall first = MeasureFirstCall(call);
  const int64_t faults = bench::MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const ptrdiff_t got = call();
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
  }
  const double secondsPerCall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                static_cast<double>(std::max<int64_t>(1, state.iterations()));
  Report(state, w, bench::MinorFaults() - faults);
  if (secondsPerCall <= kPairedSeconds) state.counters["paired_floors"] = PairedFloors(call, w.text, secondsPerCall);
  state.counters["result_bytes"] = static_cast<double>(length);
  state.counters["first_faults_per_MB"] =
      static_cast<double>(first.faults) / (static_cast<double>(w.text.size()) / 1e6);
  if (first.hugePages >= 0) state.counters["first_huge_pages"] = static_cast<double>(first.hugePages);
  if (first.peak >= 0) {
    state.counters["peak_MB"] = static_cast<double>(first.peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(first.peak) / static_cast<double>(w.text.size());
  }
}

void Model(benchmark::State& state, Kind kind, const Operation* op) {
  const Workload& w = Get(kind, state.range(0));
  const int64_t faults = bench::MinorFaults();
  for (auto _ : state) {
    model::Outcome outcome = model::Run(ModelOp(op), w.text);
    benchmark::DoNotOptimize(outcome);
  }
  Report(state, w, bench::MinorFaults() - faults);
}

void Floor(benchmark::State& state, Kind kind, Size sizing) {
  const Workload& w = Get(kind, state.range(0), sizing);
  const int64_t faults = bench::MinorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadNumbers(w.text));
  Report(state, w, bench::MinorFaults() - faults);
}

std::vector<int64_t> Sizes(std::initializer_list<int64_t> sizes) { return sizes; }

void RegisterAll() {
  const auto large = Sizes({1000, 10000, 100000, 1000000, 10000000});
  const auto all = Sizes({1, 10, 100, 1000, 10000, 100000, 1000000, 10000000});
  // 2000 items name about 10^4 values per operand: the size where the model
  // is compared.
  const auto sorted = Sizes({1, 10, 100, 1000, 2000, 10000, 100000, 1000000, 10000000});
  const auto wide = Sizes({1, 10, 1000, 10000, 100000, 1000000});
  // The short shape: 10^6 items make 25.5 MB of text in all.
  const auto shortShape = Sizes({1, 10, 1000, 10000, 100000, 1000000});
  // Texts of 1 KB to 64 KB, where what a call costs beside reading matters.
  const auto small = Sizes({1024, 2048, 4096, 8192, 16384, 32768, 65536});
  // The model grows with the square of the values; 10^4 items already take
  // seconds.
  const auto model = Sizes({1, 10, 100, 1000, 2000, 10000});
  const auto peers = Sizes({100000});

  struct Series {
    const char* name;
    Kind kind;
    Size sizing;
    const std::vector<int64_t>& sizes;
  };
  const Series series[] = {
      {"sorted", Kind::Sorted, Size::Items, sorted},
      {"shuffled", Kind::Shuffled, Size::Items, large},
      {"wide_first", Kind::WideFirst, Size::Items, wide},
      {"wide_second", Kind::WideSecond, Size::Items, wide},
      {"fragmenting", Kind::Fragmenting, Size::Items, large},
      {"short", Kind::Short, Size::Items, shortShape},
      {"short_shuffled", Kind::ShortShuffled, Size::Items, shortShape},
      {"small", Kind::Short, Size::Bytes, small},
      {"small_shuffled", Kind::ShortShuffled, Size::Bytes, small},
  };
  for (const Series& s : series) {
    for (const Operation& op : kOperations) {
      auto* b = benchmark::RegisterBenchmark((std::string(s.name) + "/" + op.name).c_str(), Library, s.kind,
                                             s.sizing, &op, Buffer::Whole);
      for (int64_t n : s.sizes) b->Arg(n);
      b->Unit(benchmark::kMicrosecond);
    }
  }
  for (const Operation& op : kOperations) {
    for (const auto& [suffix, buffer] : {std::pair{"_length_only", Buffer::None}, std::pair{"_buffer_64", Buffer::Small}}) {
      auto* b = benchmark::RegisterBenchmark((std::string("sorted/") + op.name + suffix).c_str(), Library,
                                             Kind::Sorted, Size::Items, &op, buffer);
      for (int64_t n : large) b->Arg(n);
      b->Unit(benchmark::kMicrosecond);
    }
  }
  // The job the peers were once timed on (bench/peers): the library call alone.
  benchmark::RegisterBenchmark("peers/intersect", Library, Kind::Peers, Size::Items, &kOperations[1], Buffer::Whole)
      ->Arg(100000)
      ->Unit(benchmark::kMicrosecond);
  {
    auto* b = benchmark::RegisterBenchmark("model/intersect", Model, Kind::Sorted, &kOperations[1]);
    for (int64_t n : model) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
  }
  const Series floors[] = {
      {"sorted", Kind::Sorted, Size::Items, sorted},
      {"shuffled", Kind::Shuffled, Size::Items, all},
      {"fragmenting", Kind::Fragmenting, Size::Items, all},
      {"short", Kind::Short, Size::Items, shortShape},
      {"short_shuffled", Kind::ShortShuffled, Size::Items, shortShape},
      {"small", Kind::Short, Size::Bytes, small},
      {"small_shuffled", Kind::ShortShuffled, Size::Bytes, small},
      {"peers", Kind::Peers, Size::Items, peers},
  };
  for (const Series& s : floors) {
    auto* b = benchmark::RegisterBenchmark((std::string("floor/") + s.name).c_str(), Floor, s.kind, s.sizing);
    for (int64_t n : s.sizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ProbeHugePages();
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
