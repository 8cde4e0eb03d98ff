// SPDX-License-Identifier: MIT
// The members of a list as TIntList holds them, in a header of their own so
// that the parts below the list (the out-of-order sorter) name them without
// the list's header.
#ifndef MIRDAL_RANGES_MEMBERS_H
#define MIRDAL_RANGES_MEMBERS_H

#include <cstdint>

#include "runs.h"
#include "value_bits.h"

namespace mirdal {

// The members of a list: its runs in list order, the intervals they cover
// (sorted, those that touch joined) unless the runs ascend or the index was
// released, the values as bits where they were settled by bits (then there
// is no index), and the number of values.
struct TMembers {
  TRuns Runs;
  TRuns Index;
  TValueBits Bits;
  int64_t Count = 0;
  // Every run starts after the end of the one before: the runs are then
  // their own index.
  bool Ascending = true;
};

// Whether a list read out of order needs its sorted index: a list that only
// has its runs clipped by another's (the first list of a call) or whose
// values the clip may take as bits does not, and is then settled without
// sorting where its values lie close enough together for bits; elsewhere
// the sort that settles it makes the index anyway.
enum class TIndexNeed { Needed, Unneeded };

}  // namespace mirdal

#endif
