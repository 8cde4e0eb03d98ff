#include "int_list.h"

#include <algorithm>

namespace mirdal {

namespace {

// Grows geometrically: reserving the exact size on every range would make a
// long series of additions quadratic.
void ReserveFor(std::vector<TRun>& runs, size_t size) {
  if (runs.capacity() < size) runs.reserve(std::max(size, 2 * runs.capacity()));
}

}  // namespace

void TIntList::AddRange(int32_t first, int32_t last) {
  if (last < first) return;
  if (FIndex.AllBelow(first)) {
    AppendNew(first, last);
    return;
  }
  size_t gaps = 0;
  FIndex.ForEachGap(first, last, [&](int32_t, int32_t) { ++gaps; });
  if (gaps == 0) return;

  ReserveFor(FRuns, FRuns.size() + gaps);
  const size_t oldSize = FRuns.size();
  const TRun oldBack = FRuns.empty() ? TRun{} : FRuns.back();
  const int64_t oldCount = FCount;
  // Values already held keep their place, so only the gaps are appended, each
  // continuing the previous run where it starts right after it.
  FIndex.ForEachGap(first, last, [&](int32_t a, int32_t b) {
    if (!FRuns.empty() && int64_t{FRuns.back().Last} + 1 == a)
      FRuns.back().Last = b;
    else
      FRuns.push_back({a, b});  // capacity reserved above: cannot throw
    FCount += int64_t{b} - a + 1;
  });
  try {
    FIndex.Cover(first, last);
  } catch (...) {
    FRuns.resize(oldSize);
    if (oldSize) FRuns.back() = oldBack;
    FCount = oldCount;
    throw;
  }
}

void TIntList::AppendNew(int32_t first, int32_t last) {
  const bool extends = !FRuns.empty() && int64_t{FRuns.back().Last} + 1 == first;
  if (extends) {
    FIndex.Cover(first, last);
    FRuns.back().Last = last;
  } else {
    FRuns.push_back({first, last});
    try {
      FIndex.Cover(first, last);
    } catch (...) {
      FRuns.pop_back();
      throw;
    }
  }
  FCount += int64_t{last} - first + 1;
}

TIntList TIntList::Union(const TIntList& other) const {
  TIntList result(*this);
  for (const TRun& r : other.FRuns) result.AddRange(r.First, r.Last);
  return result;
}

TIntList TIntList::Intersection(const TIntList& other) const {
  TIntList result;
  for (const TRun& r : FRuns)
    other.FIndex.ForEachCovered(r.First, r.Last, [&](int32_t a, int32_t b) { result.AppendNew(a, b); });
  return result;
}

TIntList TIntList::Difference(const TIntList& other) const {
  TIntList result;
  for (const TRun& r : FRuns)
    other.FIndex.ForEachGap(r.First, r.Last, [&](int32_t a, int32_t b) { result.AppendNew(a, b); });
  return result;
}

std::vector<int32_t> TIntList::Values() const {
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(FCount));
  for (const TRun& r : FRuns)
    for (int64_t v = r.First; v <= r.Last; ++v) values.push_back(static_cast<int32_t>(v));
  return values;
}

}  // namespace mirdal
