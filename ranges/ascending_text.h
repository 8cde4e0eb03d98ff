// SPDX-License-Identifier: MIT
// A list whose text names its values in ascending order is never stored: its
// text already holds its runs in order. It is checked once, read as ReadItem
// reads it, and then walked as a cursor that reads items as it goes.
#ifndef MIRDAL_RANGES_ASCENDING_TEXT_H
#define MIRDAL_RANGES_ASCENDING_TEXT_H

#include <cstddef>
#include <string_view>

#include "runs.h"

namespace mirdal {

// Ranges read at a time: few enough to stay in the nearest cache.
constexpr size_t kTextBatch = 1024;

// The runs of a text's first items, kept by the check for the walk: a short
// text is then read once, and a long one walks its text only after them.
// Their room is fixed, so it costs no more for a long text than a short one.
struct TTextStart {
  static constexpr size_t kRoom = 4096;
  TRun Runs[kRoom];
  size_t Count = 0;          // maximal runs, in order
  const char* Rest = nullptr;  // where the text goes on after them
  bool SomeNameNothing = false;  // some range of the text names no value
};

// Reads text item by item as TIntList::ParseRanges does and tells whether
// every range that names values begins above the last value of the one
// before, so that the list's runs are the text's ranges in order. Stops
// reading within a batch of the first range that does not; before that, a
// missing number or one above 2147483647 throws the EConvertError that
// ParseRanges throws for the same text. batch is room for kTextBatch ranges;
// start receives the runs of as many whole batches as it has room for.
bool Ascends(std::string_view text, TRun* batch, TTextStart& start);

// The runs of a text for which Ascends is true, in order, a batch at a time:
// those the check kept, then those read from the rest of the text as it goes.
// A run may continue the one before it: the ranges of the text are taken as
// they are read, and joined only where some range names nothing and must be
// dropped anyway. What combines them, and the writer, take such runs as one.
// Reading never fails and never allocates.
class TAscendingText {
 public:
  // start is what Ascends kept of text; batch is room for kTextBatch runs.
  // Both are used while the cursor lives.
  TAscendingText(std::string_view text, const TTextStart& start, TRun* batch)
      : FKept(start.Runs),
        FDropping(start.SomeNameNothing),
        FKeptEnd(start.Runs + start.Count),
        FAt(start.Rest),
        FEnd(text.data() + text.size()),
        FBatch(batch) {}

  // Reads the next batch; false, with an empty batch, at the end of the text.
  bool Next();
  const TRun* Begin() const { return FBegin; }
  const TRun* End() const { return FBatchEnd; }

 private:
  const TRun* FKept;
  const bool FDropping;
  const TRun* const FKeptEnd;
  const char* FAt;
  const char* const FEnd;
  TRun* const FBatch;
  const TRun* FBegin = FBatch;
  const TRun* FBatchEnd = FBatch;
};

}  // namespace mirdal

#endif
