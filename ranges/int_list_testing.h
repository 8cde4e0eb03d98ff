// SPDX-License-Identifier: MIT
// What the tests of lists need beside the list's own interface: its members
// one by one, a difference as a list, and a value added on its own. Built on that interface alone.
#ifndef MIRDAL_RANGES_INT_LIST_TESTING_H
#define MIRDAL_RANGES_INT_LIST_TESTING_H

#include <cstdint>
#include <utility>
#include <vector>

#include "ranges/int_list.h"

namespace mirdal {

// The members one by one, in list order.
inline std::vector<int32_t> ValuesOf(const TIntList& list) {
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(list.Count()));
  for (const TRun& r : list.Runs())
    for (int64_t v = r.First; v <= r.Last; ++v) values.push_back(static_cast<int32_t>(v));
  return values;
}

// A list of these runs in this order, none of them sharing a value.
inline TIntList ListOfRuns(const std::vector<TRun>& runs) {
  TRunSequence members;
  members.Put(runs.data(), runs.data() + runs.size());
  return TIntList(std::move(members));
}

// The members of a that b lacks, as a new list (the library itself only
// ever gives them to a sink).
inline TIntList DifferenceOf(const TIntList& a, const TIntList& b) {
  TRunSequence members;
  a.Difference(b, members);
  return TIntList(std::move(members));
}

// Appends value to list unless the list holds it, as a union with a list of
// that value alone does. A text names no negative value, so this is the way
// to have one in a list. Should memory run out, list keeps the members it
// had: it changes only once the union is made.
inline void AddValue(TIntList& list, int32_t value) { list = list.Union(ListOfRuns({TRun{value, value}})); }

}  // namespace mirdal

#endif
