// The cost of a call, from operand text to result text, over inputs from 1 to
// 10^7 items; beside it the per-value model of the tests and a floor that only
// reads the numbers of the same text. Every series reports bytes of operand
// text and items per second.
//
//   <kind>/<operation>/N     the exported C function (mirdal_<operation>)
//   sorted/<op>_length_only  the same call with output_size 0 (the length only)
//   sorted/<op>_buffer_64    the same call into a 64-byte buffer
//   model/intersect/N        the per-value model of tests/model.cpp
//   floor/<kind>/N           one pass that reads the numbers and nothing else
//   peers/intersect/100000   the job of bench/peers (seven-digit values)
//
// N is the number of generated items per operand (see workload.h).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mirdal.h"
#include "tests/model.h"
#include "workload.h"

namespace {

using bench::Kind;
using bench::Workload;

using ReportingOperation = ptrdiff_t (*)(const char*, char*, size_t, char*, size_t);

struct Operation {
  const char* name;
  ReportingOperation run;
  model::Op modelOp;
};

const Operation kOperations[] = {
    {"union", mirdal_union, model::Op::Union},
    {"intersect", mirdal_intersect, model::Op::Intersect},
    {"exclude", mirdal_exclude, model::Op::Exclude},
    {"missing", mirdal_missing, model::Op::Missing},
};

// Made on first use, so a filtered run only builds what it times.
const Workload& Get(Kind kind, int64_t n) {
  static std::map<std::pair<Kind, int64_t>, std::unique_ptr<Workload>> cache;
  auto& slot = cache[{kind, n}];
  if (!slot) {
    slot = std::make_unique<Workload>(bench::Make(kind, n));
    // Only the combined text is timed.
    std::string().swap(slot->a);
    std::string().swap(slot->b);
  }
  return *slot;
}

void Report(benchmark::State& state, const Workload& w) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.text.size()));
  state.SetItemsProcessed(state.iterations() * w.items);
  state.counters["operand_bytes"] = static_cast<double>(w.text.size());
  state.counters["values"] = static_cast<double>(w.values);
}

// The size of the caller's buffer: the whole result, a small buffer, or none.
enum class Buffer { Whole, Small, None };

void Library(benchmark::State& state, Kind kind, const Operation& op, Buffer buffer) {
  const Workload& w = Get(kind, state.range(0));
  char error[256];
  const ptrdiff_t length = op.run(w.text.c_str(), nullptr, 0, error, sizeof error);
  if (length < 0) {
    state.SkipWithError(error);
    return;
  }
  const size_t size = buffer == Buffer::Whole ? static_cast<size_t>(length) + 1 : buffer == Buffer::Small ? 64 : 0;
  std::vector<char> output(size + 1);
  // Small workloads are checked against the per-value model first, so that a
  // run of the suite (its smoke run in the tests too) times correct results.
  if (state.range(0) <= 1000 && kind != Kind::WideFirst && kind != Kind::WideSecond) {
    std::vector<char> whole(static_cast<size_t>(length) + 1);
    op.run(w.text.c_str(), whole.data(), whole.size(), error, sizeof error);
    const model::Outcome expected = model::Run(op.modelOp, w.text);
    if (!expected.ok || expected.text != whole.data()) {
      state.SkipWithError("the result differs from the per-value model's");
      return;
    }
  }
  for (auto _ : state) {
    const ptrdiff_t got = op.run(w.text.c_str(), size ? output.data() : nullptr, size, error, sizeof error);
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
  }
  Report(state, w);
  state.counters["result_bytes"] = static_cast<double>(length);
}

void Model(benchmark::State& state, Kind kind, const Operation& op) {
  const Workload& w = Get(kind, state.range(0));
  for (auto _ : state) {
    model::Outcome outcome = model::Run(op.modelOp, w.text);
    benchmark::DoNotOptimize(outcome);
  }
  Report(state, w);
}

// The least any reader of the text must do: turn every run of digits into its
// value. The sum keeps the compiler from dropping the work.
[[gnu::noinline]] uint64_t ReadNumbers(const std::string& text) {
  uint64_t sum = 0, value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit < 10) {
      value = value * 10 + digit;
    } else {
      sum += value;
      value = 0;
    }
  }
  return sum + value;
}

void Floor(benchmark::State& state, Kind kind) {
  const Workload& w = Get(kind, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ReadNumbers(w.text));
  Report(state, w);
}

std::vector<int64_t> Sizes(std::initializer_list<int64_t> sizes) { return sizes; }

void RegisterAll() {
  const auto large = Sizes({1000, 10000, 100000, 1000000, 10000000});
  const auto all = Sizes({1, 10, 100, 1000, 10000, 100000, 1000000, 10000000});
  // 2000 items name about 10^4 values per operand: the size where the model
  // is compared.
  const auto sorted = Sizes({1, 10, 100, 1000, 2000, 10000, 100000, 1000000, 10000000});
  const auto wide = Sizes({1, 10, 1000, 10000, 100000, 1000000});
  // The model grows with the square of the values; 10^4 items already take
  // seconds.
  const auto model = Sizes({1, 10, 100, 1000, 2000, 10000});

  struct Series {
    Kind kind;
    const std::vector<int64_t>& sizes;
  };
  const Series series[] = {
      {Kind::Sorted, sorted},    {Kind::Shuffled, large},  {Kind::WideFirst, wide},
      {Kind::WideSecond, wide},  {Kind::Fragmenting, large},
  };
  for (const Series& s : series) {
    for (const Operation& op : kOperations) {
      auto* b = benchmark::RegisterBenchmark((std::string(bench::Name(s.kind)) + "/" + op.name).c_str(), Library,
                                             s.kind, op, Buffer::Whole);
      for (int64_t n : s.sizes) b->Arg(n);
      b->Unit(benchmark::kMicrosecond);
    }
  }
  for (const Operation& op : kOperations) {
    for (const auto& [suffix, buffer] : {std::pair{"_length_only", Buffer::None}, std::pair{"_buffer_64", Buffer::Small}}) {
      auto* b = benchmark::RegisterBenchmark((std::string("sorted/") + op.name + suffix).c_str(), Library,
                                             Kind::Sorted, op, buffer);
      for (int64_t n : large) b->Arg(n);
      b->Unit(benchmark::kMicrosecond);
    }
  }
  // The job the peers are timed on (bench/peers): the library call alone.
  benchmark::RegisterBenchmark("peers/intersect", Library, Kind::Peers, kOperations[1], Buffer::Whole)
      ->Arg(100000)
      ->Unit(benchmark::kMicrosecond);
  {
    auto* b = benchmark::RegisterBenchmark("model/intersect", Model, Kind::Sorted, kOperations[1]);
    for (int64_t n : model) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
  }
  for (const Kind kind : {Kind::Sorted, Kind::Shuffled, Kind::Fragmenting}) {
    auto* b = benchmark::RegisterBenchmark((std::string("floor/") + bench::Name(kind)).c_str(), Floor, kind);
    for (int64_t n : kind == Kind::Sorted ? sorted : all) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("floor/peers", Floor, Kind::Peers)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
