// SPDX-License-Identifier: MIT
#include "ascending_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "range_reader.h"
#include "short_scan.h"

namespace mirdal {

namespace {

// The fewest ranges read at a time into the kept runs of a text that may not
// fit them.
constexpr size_t kLeastKeptBatch = 64;

// Whether the ranges of a batch that name values each begin above the last
// value named before them, whether all of them name values, and the last
// value named after them.
struct TBatchOrder {
  bool Ascends;
  bool AllName;
  int64_t Last;
};

TBatchOrder OrderOf(const TRun* const r, const size_t count, int64_t last) {
  if (count == 0) return {true, true, last};
  // Nearly every batch: each range names values and begins above the end of
  // the one before it. Tested pair by pair, without the chain through the last
  // value named that the ranges naming nothing need, so that the compiler
  // takes the batch a vector at a time (measured: the chain was a third of the
  // check on the widest levels).
  uint32_t broken = (r[0].First <= last) | (r[0].Last < r[0].First);
  for (size_t i = 1; i < count; ++i)
    broken |= static_cast<uint32_t>(r[i].First <= r[i - 1].Last) | static_cast<uint32_t>(r[i].Last < r[i].First);
  if (!broken) return {true, true, r[count - 1].Last};
  // Some range names nothing, or the order breaks: range by range.
  bool ascends = true, allName = true;
  for (size_t i = 0; i < count; ++i) {
    const bool names = r[i].First <= r[i].Last;
    ascends &= !names | (r[i].First > last);
    allName &= names;
    last = names ? r[i].Last : last;
  }
  return {ascends, allName, last};
}

// Decimal digits of a value of a text (0 to 2147483647).
inline uint32_t Digits(uint32_t v) {
  return 1u + (v >= 10u) + (v >= 100u) + (v >= 1000u) + (v >= 10000u) + (v >= 100000u) + (v >= 1000000u) +
         (v >= 10000000u) + (v >= 100000000u) + (v >= 1000000000u);
}

// Whether a text is already the writer's text of its runs, told from the
// ranges as read, one per item, all naming values, in ascending order. Each
// item holds at least the digits of its values and, for a range, a "-"
// between them: its bytes are as few as the writer's for it alone only if
// they are exactly those ("a", "a-b"), but for "a-(a+1)", which the writer
// writes "a,a+1", and a "/" for a ",". So the text is written form when it
// has no "/", no range item of two values, no items joined by the writer but
// two single values that touch nothing else (written as they were), and
// exactly as many bytes as the writer gives its items each alone (with no
// byte before, after or between them but one separator).
struct TWrittenCheck {
  uint64_t Length = 0;       // bytes the items take written alone, each with a ","
  bool Broken = false;       // some item or pair of items breaks it
  TRun Before{-2, -2};       // the item read before the last
  TRun Last{-2, -2};         // the last item read
  bool LastTouches = false;  // it continues the item before it

  // Item by item, each against the two before it as the batch holds them,
  // with no state carried from one to the next, so that the compiler takes
  // the batch a vector at a time (measured: carried, the check was a fifth
  // of a long union). The first two items of a batch are taken against the
  // last two of the batch before.
  void Add(const TRun* const r, const size_t count) {
    uint32_t length = 0, broken = 0;  // a batch's bytes fit 32 bits
    auto item = [&length, &broken](const TRun b2, const TRun b1, const TRun run) {
      const uint32_t first = static_cast<uint32_t>(run.First), last = static_cast<uint32_t>(run.Last);
      const uint32_t width = last - first;
      // Compared in 32 bits, where no value of a text is 0xffffffff.
      const bool touching = static_cast<uint32_t>(b1.Last) + 1 == first;
      const bool touched = static_cast<uint32_t>(b2.Last) + 1 == static_cast<uint32_t>(b1.First);
      broken |= static_cast<uint32_t>(width == 1) |
                static_cast<uint32_t>(touching & ((width != 0) | (b1.First != b1.Last) | touched));
      length += Digits(first) + (width != 0 ? 1 + Digits(last) : 0) + 1;
    };
    if (count == 0) return;
    item(Before, Last, r[0]);
    if (count > 1) item(Last, r[0], r[1]);
    for (size_t i = 2; i < count; ++i) item(r[i - 2], r[i - 1], r[i]);
    Length += length;
    Broken |= broken != 0;
    Before = count > 1 ? r[count - 2] : Last;
    Last = r[count - 1];
    LastTouches = static_cast<uint32_t>(Before.Last) + 1 == static_cast<uint32_t>(Last.First);
  }
  // The last run the writer writes for the text.
  TRun LastRun() const { return LastTouches ? TRun{Last.First - 1, Last.Last} : Last; }
};

// The check, with the test of the written form or without it: made apart,
// so that a call that does not want it pays nothing for it.
template <bool kWantWritten>
bool AscendsWith(std::string_view text, TRun* batch, TTextStart& start) {
  const char* p = text.data();
  const char* const end = p + text.size();
  start.Count = 0;
  start.Rest = p;
  start.SomeNameNothing = false;
  if constexpr (kWantWritten) start.Written = false;
  bool keeping = start.Room > 0;
  TWrittenCheck written;
  bool checkWritten = kWantWritten;
  int64_t last = -1;  // the last value named so far; every value is above it
  while (p != end) {
    // Into the kept runs while they have room: joined there in place.
    TRun* const into = keeping ? start.Runs + start.Count : batch;
    TRangeBatch ranges{into, keeping ? std::min(kTextBatch, start.Room - start.Count) : kTextBatch};
    ReadRanges(p, end, ranges);
    const size_t count = ranges.Count;
    const TBatchOrder order = OrderOf(into, count, last);
    if (!order.Ascends) return false;
    last = order.Last;
    start.SomeNameNothing |= !order.AllName;
    if constexpr (kWantWritten) {
      checkWritten &= order.AllName;
      if (checkWritten) written.Add(into, count);
    }
    if (!keeping) continue;
    // Kept as read, as the walk takes them; only a batch with a range that
    // names nothing is joined, which drops it.
    start.Count = order.AllName ? start.Count + count
                          : static_cast<size_t>(
                                AppendAscendingRuns(start.Runs, start.Runs + start.Count, into, into + count).End -
                                start.Runs);
    start.Rest = p;
    // Kept while the rest surely fits, or while a batch of some length does:
    // a few ranges at a time would read a long rest slowly.
    const size_t left = start.Room - start.Count;
    keeping = left >= MostRanges(static_cast<size_t>(end - p)) || left >= kLeastKeptBatch;
  }
  if (kWantWritten && checkWritten && !written.Broken && written.Length == text.size() + 1 &&
      std::memchr(text.data(), '/', text.size()) == nullptr) {
    start.Written = true;
    start.LastWritten = written.LastRun();
  }
  return true;
}

// The check of any text; apart from the check of a short one, so that the
// call of a short text does not pay for the set-up of this one's registers
// and frame.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
bool AscendsAnyText(std::string_view text, TRun* batch, TTextStart& start) {
  return start.WantWritten ? AscendsWith<true>(text, batch, start) : AscendsWith<false>(text, batch, start);
}

}  // namespace

bool Ascends(std::string_view text, TRun* batch, TTextStart& start, TTextEnd after) {
  // The texts of a small call: short, kept whole, and read once from a copy,
  // their order found as their ranges are read (the test of the written
  // form is wanted only of long texts).
  if (text.size() <= static_cast<size_t>(kShortScanBlock) && start.Room >= MostRanges(text.size()) &&
      !start.WantWritten) {
    const char* const end = text.data() + text.size();
    bool inOrder;
    const TPlainScan scan = short_scan::ScanCopy<true>(text.data(), end, start.Runs, start.Room, &inOrder, after);
    // An item that is not plain is left to the check of any text.
    if (!scan.AtOtherItem) {
      start.Rest = end;
      start.Count = scan.Count;
      start.SomeNameNothing = false;
      if (inOrder) return true;
      // Some range names nothing, or the order breaks: range by range.
      const TBatchOrder order = OrderOf(start.Runs, scan.Count, -1);
      if (order.Ascends && !order.AllName) {
        start.SomeNameNothing = true;
        start.Count = static_cast<size_t>(
            AppendAscendingRuns(start.Runs, start.Runs, start.Runs, start.Runs + scan.Count).End - start.Runs);
      }
      return order.Ascends;
    }
  }
  return AscendsAnyText(text, batch, start);
}

bool TAscendingText::Next() {
  if (FKept != FKeptEnd) {
    FBegin = FKept;
    FBatchEnd = FKept = FKeptEnd;
    return true;
  }
  FBegin = FBatchEnd = FBatch;
  // A batch may name nothing at all ("5-3,,4-1,...").
  while (FBatchEnd == FBatch && FAt != FEnd) {
    TRangeBatch ranges{FBatch, kTextBatch};
    ReadRanges(FAt, FEnd, ranges);
    const size_t count = ranges.Count;
    // Joining the runs would cost the walk a seventh of its time, and its
    // only use is to drop the ranges that name nothing.
    FBatchEnd = FDropping ? AppendAscendingRuns(FBatch, FBatch, FBatch, FBatch + count).End : FBatch + count;
  }
  return FBatchEnd != FBatch;
}

}  // namespace mirdal
