// SPDX-License-Identifier: MIT
#include "operation.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "ascending_text.h"
#include "int_list.h"
#include "range_writer.h"
#include "room.h"
#include "run_merge.h"

namespace mirdal {

namespace {

// The shortest first text of a union whose check tells whether it is in
// written form: a shorter one is merged whole anyway, where the check would
// only add to a short call.
constexpr size_t kLeastWrittenCopy = 4096;

// The room of a call on ascending texts, sized to them: the runs each
// text's check keeps, a batch for each cursor that must read its text again,
// and the result of one step of a merge (a window of each side's runs). A
// short call's fits on the stack and takes nothing from the heap: texts of up
// to 4 KiB together are kept whole there.
class TStreamRoom {
 public:
  // firstLeads: the result begins with the first list as it is (union),
  // whose text may then be copied where it is in written form; only a text
  // too long to be merged whole (MergeKept) is tested for that.
  TStreamRoom(std::string_view first, std::string_view second, bool firstLeads) {
    const size_t mostFirst = MostRanges(first.size()), mostSecond = MostRanges(second.size());
    if (mostFirst + mostSecond <= kWholeOnStack) {
      // Both texts kept whole, and after them the result of both: any window
      // of the cursors fits it, so the widest is taken. Laid out with no more
      // than that: a short call would pay more for the sizing below than for
      // its merge.
      KeptWhole = true;
      FirstStart.Runs = FOnStack;
      FirstStart.Room = mostFirst;
      SecondStart.Runs = FOnStack + mostFirst;
      SecondStart.Room = mostSecond;
      Result = SecondStart.Runs + mostSecond;
      FirstBatch = SecondBatch = nullptr;
      Window = kTextBatch;
      return;
    }
    KeptWhole = false;
    FirstStart.WantWritten = firstLeads && first.size() > kLeastWrittenCopy;
    FirstStart.Room = std::min(TTextStart::kRoom, mostFirst);
    SecondStart.Room = std::min(TTextStart::kRoom, mostSecond);
    const size_t firstBatch = FirstStart.Room < mostFirst ? kTextBatch : 0;
    const size_t secondBatch = SecondStart.Room < mostSecond ? kTextBatch : 0;
    const size_t kept = FirstStart.Room + SecondStart.Room;
    // On the stack, windows as wide as the room left allows; on the heap, a
    // batch, which the cursors read at a time anyway.
    const size_t stackWindow = kept + kLeastWindow * 2 + kInterleavedRoom <= kOnStack
                                   ? std::min(kTextBatch, (kOnStack - kept - kInterleavedRoom) / 2)
                                   : 0;
    Window = stackWindow ? stackWindow : kTextBatch;
    // Room for the result of a whole window of each side; on the stack, of
    // both texts kept whole where that fits.
    const size_t whole = kept + kInterleavedRoom;
    const size_t windows = std::min(Window, std::max(FirstStart.Room, firstBatch)) +
                           std::min(Window, std::max(SecondStart.Room, secondBatch)) + kInterleavedRoom;
    const size_t result = stackWindow && kept + whole <= kOnStack ? std::max(whole, windows) : windows;
    const size_t runs = kept + firstBatch + secondBatch + result;
    // Taken without zeroing it: the room is filled as it is used, and clearing
    // it first would cost a short call more than its work.
    if (runs > kOnStack) FHeap.reset(new TRun[runs]);
    TRun* at = runs <= kOnStack ? FOnStack : FHeap.get();
    auto take = [&at](size_t count) { return std::exchange(at, at + count); };
    FirstStart.Runs = take(FirstStart.Room);
    SecondStart.Runs = take(SecondStart.Room);
    FirstBatch = firstBatch ? take(firstBatch) : nullptr;
    SecondBatch = secondBatch ? take(secondBatch) : nullptr;
    Result = take(result);
  }
  TStreamRoom(const TStreamRoom&) = delete;
  TStreamRoom& operator=(const TStreamRoom&) = delete;

  // Where the check reads the ranges its kept runs have no room for: the
  // cursors' batches, unused until the walk.
  TRun* CheckBatch() const { return FirstBatch ? FirstBatch : SecondBatch; }

  TTextStart FirstStart, SecondStart;
  TRun* FirstBatch;
  TRun* SecondBatch;
  TRun* Result;
  size_t Window;  // the most runs of each side one step of a merge takes
  // Both texts' runs fit the room whole, and so does the result of merging
  // them all at once.
  bool KeptWhole;

 private:
  // About as much as the writer's batch took before it wrote into the
  // caller's buffer.
  static constexpr size_t kOnStack = 2368;
  // The most runs of both texts kept whole: twice that and the slots the
  // walks store ahead fit the stack.
  static constexpr size_t kWholeOnStack = (kOnStack - kInterleavedRoom) / 2;
  static_assert(MostRanges(kLeastWrittenCopy) > kWholeOnStack, "a text kept whole is never tested for written form");
  static constexpr size_t kLeastWindow = 128;
  std::unique_ptr<TRun[]> FHeap;
  TRun FOnStack[kOnStack];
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
  // The end of a window of at most window runs from Position.
  const TRun* Until(size_t window) const {
    return static_cast<size_t>(End - Position) > window ? Position + window : End;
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
// after each window.
void StreamIntersection(TBatchCursor& a, TBatchCursor& b, const TStreamRoom& room, TRunSink& sink) {
  while (a.Left() && b.Left())
    sink.Put(room.Result,
             StepIntersection(a.Position, a.Until(room.Window), b.Position, b.Until(room.Window), room.Result));
}

// The values of a that b lacks (StepDifference), going to the sink after each
// window. Once b ends, the rest of a goes to the sink from the cut on.
void StreamDifference(TBatchCursor& a, TBatchCursor& b, const TStreamRoom& room, TRunSink& sink) {
  int64_t cut = kNothingCut;
  while (a.Left()) {
    if (!b.Left()) {
      while (a.Left() && a.Position->First < cut)
        sink.Put(room.Result, WriteFromCut(a.Position, a.Until(room.Window), cut, room.Result));
      a.PutRest(sink);
      return;
    }
    sink.Put(room.Result, StepDifferenceInterleaved(a.Position, a.Until(room.Window), b.Position,
                                                    b.Until(room.Window), cut, room.Result));
  }
}

// Both texts kept whole by their checks, and too short for the merge's
// interleaved walks: merged at once, as stored runs are, without cursors.
// (Measured: faster for the texts of a few dozen bytes; for 1 KiB the
// cursors' windows were faster, 1.08 times, though the instructions are
// about the same.) A text whose every range fits its kept runs is read
// whole by its check, so its rest is empty; that is tested all the same, as
// the check is what tells it.
bool MergeKept(TOperation operation, std::string_view first, std::string_view second, const TStreamRoom& room,
               TRunSink& sink) {
  const TTextStart& a = room.FirstStart;
  const TTextStart& b = room.SecondStart;
  if (!room.KeptWhole || a.Count >= kLeastInterleaved || b.Count >= kLeastInterleaved ||
      a.Rest != first.data() + first.size() || b.Rest != second.data() + second.size())
    return false;
  const TSortedSpan mine{a.Runs, a.Runs + a.Count}, theirs{b.Runs, b.Runs + b.Count};
  // The difference first: three operations of four end in it.
  if (operation == TOperation::Exclude || operation == TOperation::Missing) {
    sink.Put(room.Result, WriteDifference(mine, theirs, room.Result));
  } else if (operation == TOperation::Union) {
    sink.Put(mine.Begin, mine.End);
    sink.Put(room.Result, WriteDifference(theirs, mine, room.Result));
  } else {
    sink.Put(room.Result, WriteIntersection(mine, theirs, room.Result));
  }
  return true;
}

// Both lists ascend: their texts are walked again, as cursors, after the runs
// that the check kept of their first items.
void Stream(TOperation operation, std::string_view first, std::string_view second, const TStreamRoom& room,
            TRunSink& sink) {
  if (MergeKept(operation, first, second, room, sink)) return;
  TBatchCursor a(first, room.FirstStart, room.FirstBatch), b(second, room.SecondStart, room.SecondBatch);
  switch (operation) {
    case TOperation::Union: {
      // The first list as it is, then the second's values that it lacks: a
      // second walk of the first list, against the second. A text already in
      // written form is copied, not walked and written again (measured: the
      // writing was a third of a long union).
      TRunWriter* const writer = sink.Writer();
      if (writer && room.FirstStart.Written)
        writer->PutWritten(first.data(), first.size(), room.FirstStart.LastWritten);
      else
        a.PutRest(sink);
      TBatchCursor again(first, room.FirstStart, room.FirstBatch);
      StreamDifference(b, again, room, sink);
      break;
    }
    case TOperation::Intersect:
      StreamIntersection(a, b, room, sink);
      break;
    case TOperation::Exclude:
    case TOperation::Missing:
      StreamDifference(a, b, room, sink);
      break;
  }
}

// Either list stops ascending: both are read into lists, each settled by the
// bits of its values where they lie close together, which need no sort and
// make no index; the operation clips the runs of one list by the other's
// bits, else by its index (a sorted copy where it has none). The first
// list's bits or index go at once, so that they never share the memory with
// the reading of the second (Union, the only operation that looks at the
// first list's values, makes them again: bits from its runs, or a sorted
// copy); the second's are kept for the others, and go too for Union, which
// never looks at them.
void Store(TOperation operation, std::string_view first, std::string_view second, TRunSink& sink) {
  // Declared first, so that it outlives the lists: the second list, and the
  // operation, reuse the large blocks the first one's scratch gave back.
  TCallRoom room;
  TIntList a;
  a.ParseRanges(first, TIndexNeed::Unneeded);
  a.ReleaseIndex();
  a.ReleaseBits();
  TIntList b;
  b.ParseRanges(second, TIndexNeed::Unneeded);
  if (operation == TOperation::Union) {
    b.ReleaseIndex();
    b.ReleaseBits();
  }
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
  RunOnTexts(TOperationCall{operation, TTextEnd::Bare}, firstOperand, secondOperand, sink);
}

void RunOnTexts(TOperationCall call, std::string_view firstOperand, std::string_view secondOperand, TRunSink& sink) {
  const TOperation operation = call.Operation;
  const TTextEnd after = call.After;
  // missing is the second operand minus the first: it reads the second one
  // first, so that is the failure reported when both are malformed.
  const bool swapped = operation == TOperation::Missing;
  const std::string_view first = swapped ? secondOperand : firstOperand;
  const std::string_view second = swapped ? firstOperand : secondOperand;

  // Both texts are checked in full before the first run goes to the sink; a
  // list that stops ascending is read again from its start, into a TIntList.
  // While the lists ascend, the room is the call's only memory.
  {
    TStreamRoom room(first, second, operation == TOperation::Union);
    TRun* const batch = room.CheckBatch();
    if (Ascends(first, batch, room.FirstStart, after) && Ascends(second, batch, room.SecondStart, after)) {
      Stream(operation, first, second, room, sink);
      return;
    }
  }
  Store(operation, first, second, sink);
}

}  // namespace mirdal
