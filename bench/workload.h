// SPDX-License-Identifier: MIT
// The benchmark's workloads: operand texts ("A|B") made from a fixed seed, so
// that every run, on every machine, times the same bytes.
#ifndef MIRDAL_BENCH_WORKLOAD_H
#define MIRDAL_BENCH_WORKLOAD_H

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// One item of a range list: a single value, a pair (written "x,x+1") or a
// range of three or more values (written "first-last").
struct Item {
  int32_t first;
  int32_t last;
};

enum class Kind {
  Sorted,       // both lists ascending, items apart, B overlapping A
  Shuffled,     // the items of Sorted, each list in random order
  WideFirst,    // 0-2147483647 | the A list of Sorted
  WideSecond,   // the A list of Sorted | 0-2147483647
  Fragmenting,  // values first, then ranges around them ("5,1-10"): many runs
  Peers,        // Sorted with seven-digit values: the job the peers are timed on
  Short,        // two ascending lists of short values, pairs and ranges 3 to 20
                // long, 2 to 9 apart, from 0: up to eight digits at 10^6 items
  ShortShuffled,  // the items of Short, each list in random order
};

struct Workload {
  std::string text;        // "A|B", no trailing line break
  std::string a, b;        // the two operands alone
  int64_t items = 0;       // text items in both operands together
  int64_t values = 0;      // values named by both operands together
};

constexpr uint64_t kSeed = 20260105;

// n is the number of generated items per list (a pair counts as one); the wide
// kinds have n items in the list that is not 0-2147483647.
Workload Make(Kind kind, int64_t n, uint64_t seed = kSeed);

// The workload of the kind with the fewest items per list whose text "A|B"
// has at least `bytes` bytes: texts of a given size rather than of a given N.
Workload MakeOfSize(Kind kind, int64_t bytes, uint64_t seed = kSeed);

// The floor of every series: the least any reader of the text must do, turn
// every run of digits into its value, in one scalar pass. The sum of the
// values keeps the compiler from dropping the work.
uint64_t ReadNumbers(const std::string& text);

// Minor page faults of the process so far; 0 where getrusage is missing.
int64_t MinorFaults();

const char* Name(Kind kind);
bool KindFromName(const std::string& name, Kind* kind);

}  // namespace bench

#endif
