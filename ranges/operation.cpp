// SPDX-License-Identifier: MIT
#include "operation.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "ascending_text.h"
#include "int_list.h"
#include "room.h"
#include "run_merge.h"

namespace mirdal {

namespace {

// Room for one call on ascending texts, taken once, whatever their length:
// the runs of each text's first items, a batch for each cursor and one for
// the result of two batches, which a step of a merge adds at most one run to.
struct TCursorRoom {
  TTextStart FirstStart;
  TTextStart SecondStart;
  TRun First[kTextBatch];
  TRun Second[kTextBatch];
  TRun Result[2 * kTextBatch + 4];
};

// A cursor's current batch, from Position on.
struct TBatchCursor {
  TAscendingText Text;
  const TRun* Position;
  const TRun* End;

  TBatchCursor(std::string_view text, const TTextStart& start, TRun* batch)
      : Text(text, start, batch), Position(batch), End(batch) {}
  // Whether a run is left, reading the next batch when this one is done.
  bool Left() {
    if (Position != End) return true;
    if (!Text.Next()) return false;
    Position = Text.Begin();
    End = Text.End();
    return true;
  }
  // Gives sink every run left.
  void PutRest(TRunSink& sink) {
    while (Left()) {
      sink.Put(Position, End);
      Position = End;
    }
  }
};

// The overlaps of the two cursors' runs (StepIntersection), going to the sink
// each time a batch runs out.
void StreamIntersection(TBatchCursor& a, TBatchCursor& b, TRun* out, TRunSink& sink) {
  while (a.Left() && b.Left()) sink.Put(out, StepIntersection(a.Position, a.End, b.Position, b.End, out));
}

// The values of a that b lacks (StepDifference), going to the sink each time
// a batch runs out. Once b ends, the rest of a goes to the sink as it is.
void StreamDifference(TBatchCursor& a, TBatchCursor& b, TRun* out, TRunSink& sink) {
  int64_t cut = kNothingCut;
  while (a.Left()) {
    if (!b.Left()) {
      const TRun rest{static_cast<int32_t>(std::max<int64_t>(a.Position->First, cut)), a.Position->Last};
      if (rest.First <= rest.Last) sink.Put(&rest, &rest + 1);
      ++a.Position;
      a.PutRest(sink);
      return;
    }
    sink.Put(out, StepDifferenceInterleaved(a.Position, a.End, b.Position, b.End, cut, out));
  }
}

// Both lists ascend: their texts are walked again, as cursors, after the runs
// that the check kept of their first items.
void Stream(TOperation operation, std::string_view first, std::string_view second, TCursorRoom& room,
            TRunSink& sink) {
  TBatchCursor a(first, room.FirstStart, room.First), b(second, room.SecondStart, room.Second);
  switch (operation) {
    case TOperation::Union: {
      // The first list as it is, then the second's values that it lacks: a
      // second walk of the first list, against the second.
      a.PutRest(sink);
      TBatchCursor again(first, room.FirstStart, room.First);
      StreamDifference(b, again, room.Result, sink);
      break;
    }
    case TOperation::Intersect:
      StreamIntersection(a, b, room.Result, sink);
      break;
    case TOperation::Exclude:
    case TOperation::Missing:
      StreamDifference(a, b, room.Result, sink);
      break;
  }
}

// Either list stops ascending: both are read into lists, each with the
// sorted index the operation looks at. The first list's goes at once, so
// that it never shares the memory with the reading of the second (Union, the
// only operation that looks at it, sorts a copy); the second's is kept for
// the others, and goes too for Union, which never looks at it.
void Store(TOperation operation, std::string_view first, std::string_view second, TRunSink& sink) {
  // Declared first, so that it outlives the lists: the second list, and the
  // operation, reuse the large blocks the first one's scratch gave back.
  TCallRoom room;
  TIntList a;
  a.ParseRanges(first);
  a.ReleaseIndex();
  TIntList b;
  b.ParseRanges(second);
  if (operation == TOperation::Union) b.ReleaseIndex();
  // Each operation makes all its room before it gives the first run.
  switch (operation) {
    case TOperation::Union:
      a.Union(b, sink);
      break;
    case TOperation::Intersect:
      a.Intersection(b, sink);
      break;
    case TOperation::Exclude:
    case TOperation::Missing:
      a.Difference(b, sink);
      break;
  }
}

}  // namespace

void RunOnTexts(TOperation operation, std::string_view firstOperand, std::string_view secondOperand,
                TRunSink& sink) {
  // missing is the second operand minus the first: it reads the second one
  // first, so that is the failure reported when both are malformed.
  const bool swapped = operation == TOperation::Missing;
  const std::string_view first = swapped ? secondOperand : firstOperand;
  const std::string_view second = swapped ? firstOperand : secondOperand;

  // Both texts are checked in full before the first run goes to the sink; a
  // list that stops ascending is read again from its start, into a TIntList.
  // The room is the call's only allocation while the lists ascend.
  // Made without zeroing it (not by make_unique): the room is filled as it is
  // used, and clearing it first would cost a short call more than its work.
  std::unique_ptr<TCursorRoom> room(new TCursorRoom);
  if (Ascends(first, room->Result, room->FirstStart) && Ascends(second, room->Result, room->SecondStart)) {
    Stream(operation, first, second, *room, sink);
    return;
  }
  room.reset();
  Store(operation, first, second, sink);
}

}  // namespace mirdal
