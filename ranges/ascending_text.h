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

// The most ranges a text of this many bytes holds: each takes a digit and,
// but for the last, a separator.
constexpr size_t MostRanges(size_t bytes) { return bytes / 2 + 1; }

// The runs of a text's first items, kept by the check for the walk, in room
// the caller gives: a text whose ranges all fit is then read once, and a
// long one walks its text only after them.
// Runs and Room are set by the caller before the check, Count and Rest by
// the check, so none has a value of its own: a call's room wrote each twice
// (measured: 6 instructions of a short call).
struct TTextStart {
  // The most runs a call keeps of one long text.
  static constexpr size_t kRoom = 4096;
  TRun* Runs;         // room for Room runs
  size_t Room;
  size_t Count;       // runs, in order, as the walk gives them
  const char* Rest;   // where the text goes on after them
  bool SomeNameNothing = false;  // some range of the text names no value
  // Set by the caller: the check tells whether the text is already what the
  // writer writes for its runs (Written), and if so the last run it writes
  // (LastWritten), for a result that begins with the list as it is.
  bool WantWritten = false;
  bool Written = false;
  TRun LastWritten;  // set with Written
};

// Reads text item by item as TIntList::ParseRanges does and tells whether
// every range that names values begins above the last value of the one
// before, so that the list's runs are the text's ranges in order. Stops
// reading within a batch of the first range that does not; before that, a
// missing number or one above 2147483647 throws the EConvertError that
// ParseRanges throws for the same text. The text's ranges are read straight
// into start's room, as the walk takes them, until it is full; the rest a batch at
// a time into batch, room for kTextBatch ranges, which a text of at most
// start.Room ranges (MostRanges) never needs: it may then be null. after:
// what the caller knows of the byte after the text (a short text read in
// place where it is Delimited).
bool Ascends(std::string_view text, TRun* batch, TTextStart& start, TTextEnd after = TTextEnd::Bare);

// The runs of a text for which Ascends is true, in order, a batch at a time:
// those the check kept, all at once, then those read from the rest of the
// text as it goes.
// A run may continue the one before it: the ranges of the text are taken as
// they are read, and joined only where some range names nothing and must be
// dropped anyway. What combines them, and the writer, take such runs as one.
// Reading never fails and never allocates.
class TAscendingText {
 public:
  // start is what Ascends kept of text; batch is room for kTextBatch runs,
  // null when start holds the whole text. Both are used while the cursor
  // lives.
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
