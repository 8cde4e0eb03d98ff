// SPDX-License-Identifier: MIT
// Reading range-list text into a TIntList: the grammar, item by item.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "fast_scan.h"
#include "range_reader.h"
#include "int_list.h"
#include "out_of_order.h"
#include "mirdal_errors.hpp"

namespace mirdal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number being read. Bytes other than digits and separators do not end a
// number, so "1 2" reads as 12. Its value is formed as the digits come, so
// that reading never allocates: the digits are gathered into text only for
// the message of a number that fails.
class TNum {
 public:
  void Append(const char* digits, const char* end) {
    if (!FStart) FStart = digits;
    FEnd = end;
    for (; digits != end && FValue <= kLargest; ++digits) FValue = FValue * 10 + (*digits - '0');
  }
  void Clear() { *this = TNum(); }

  // Any count of leading zeros is allowed; no digits or a value above
  // 2147483647 is not.
  int32_t Convert() const {
    if (!FStart || FValue > kLargest) throw EConvertError(Digits());
    return static_cast<int32_t>(FValue);
  }

 private:
  static constexpr int64_t kLargest = 2147483647;

  std::string Digits() const {
    std::string digits;
    for (const char* p = FStart; p != FEnd; ++p)
      if (IsDigit(*p)) digits += *p;
    return digits;
  }

  const char* FStart = nullptr;  // the first digit, or null before it
  const char* FEnd = nullptr;    // after the last digit
  int64_t FValue = 0;            // up to one digit past kLargest
};

}  // namespace

TItem ReadItem(const char* p, const char* const end) {
  TNum Num;
  bool HaveDigits = false;
  bool InRange = false;
  int32_t RangeStart = 0;

  auto FlushItem = [&](const char* next) -> TItem {
    if (!HaveDigits) return {next, false, 0, 0};  // an empty item names nothing
    if (InRange) {
      const int32_t RangeEnd = Num.Convert();
      return {next, RangeStart <= RangeEnd, RangeStart, RangeEnd};
    }
    const int32_t value = Num.Convert();
    return {next, true, value, value};
  };

  while (p != end) {
    if (IsDigit(*p)) {
      const char* digitsEnd = p;
      while (digitsEnd != end && IsDigit(*digitsEnd)) ++digitsEnd;
      Num.Append(p, digitsEnd);
      HaveDigits = true;
      p = digitsEnd;
      continue;
    }
    switch (*p) {
      case ',':
      case '/':
        return FlushItem(p + 1);
      case '-':
        // Every "-" converts the digits since the item began or since the
        // previous "-", so "1-2-3" is the range 2-3 and "-5" fails.
        RangeStart = Num.Convert();
        Num.Clear();
        InRange = true;
        break;
      default:
        break;
    }
    ++p;
  }
  return FlushItem(p);
}

// Adds the ranges that a text names to a list, in the order read. While they
// ascend they go onto the end of the list. Then one at a time while each
// reaches only the list's highest intervals (values followed by a range
// around them, as in "5,1-10"), for which the adder keeps the intervals
// sorted. From the first that reaches further in, the rest wait and are added
// at once when the text ends or fails (the items before a failure stay
// added), or earlier when they come to four times the runs held: a text that
// names the same values again and again then costs memory for what it names,
// not for how often.
class TRangeAdder {
 public:
  TRangeAdder(TIntList& list, size_t textSize)
      // No text of n bytes names more than n / 2 + 1 items, so the runs never
      // need more room than that.
      : FList(list),
        FTextSize(textSize),
        FRunsBefore(list.FRuns.size()),
        FMostRuns(list.FRuns.size() + textSize / 2 + 1) {
    if (FList.FAscending) return;
    if (!FList.FIndex.empty())
      FIndex.swap(FList.FIndex);
    else
      FIndex = SortedIntervals(FList.FRuns);
  }

  // Adds ranges read with bytesLeft bytes of the text still to come.
  void Add(const TRun* r, const TRun* end, size_t bytesLeft) {
    TRuns& runs = FList.FRuns;
    if (FLater.empty() && FList.FAscending) {
      const size_t needed = runs.size() + static_cast<size_t>(end - r) + 1;
      if (runs.capacity() < needed) runs.reserve(RoomForecast(needed));
      r = FList.AppendAscending(r, end);
      FLeftAfterHeld = bytesLeft;
    }
    for (; r != end; ++r) {
      if (r->Last < r->First) continue;
      if (FLater.empty() && AddAmongHighest(r->First, r->Last)) continue;
      if (FLater.empty()) {
        TIntervals().swap(FIndex);  // adding them all at once needs no index
        // Room for the runs held too, which go in front of the ranges.
        FLater.reserve(FList.FRuns.size() + bytesLeft / 8 + static_cast<size_t>(end - r));
      }
      Append(FLater, r->First, r->Last);
      if (FLater.size() >= std::max(kWaitingAtLeast, 4 * FList.FRuns.size())) {
        AddWaiting();
        FIndex.swap(FList.FIndex);  // one at a time again, with the new index
      }
    }
  }

  // Adds the ranges that wait, or gives the list the index kept while
  // adding one at a time.
  void Finish() {
    if (!FLater.empty())
      AddWaiting();
    else if (!FList.FAscending)
      FList.FIndex.swap(FIndex);
  }

 private:
  // Adds the ranges that wait, all at once. The list's runs move in front of
  // them first, so that they are never held twice; should memory run out,
  // the list is left empty.
  void AddWaiting() {
    TRuns& runs = FList.FRuns;
    FLater.insert(FLater.begin(), runs.begin(), runs.end());
    FList.TakeRuns({});
    FList.TakeRuns(AddOutOfOrder(std::move(FLater)));
    FLater = TRuns();
  }

  // Room for the runs of the whole text: those held, and those of the bytes
  // after them at the density read so far, with a sixteenth to spare (items
  // are no guide: a batch of pairs makes half as many runs), and never less
  // than this batch may need. One forecast then usually suffices, so the runs
  // are neither copied again nor given much more room than they fill. A text
  // that grows denser further on still grows its room by a quarter at least;
  // and no text needs room for more runs than it can name.
  size_t RoomForecast(size_t needed) const {
    const size_t held = FList.FRuns.size() - FRunsBefore;
    const size_t read = FTextSize - FLeftAfterHeld;
    const size_t capacity = FList.FRuns.capacity();
    // The start of a text is a poor guide to the rest (values have fewer
    // digits there): until an eighth of it is read, the room doubles.
    if (held == 0 || read < FTextSize / 8) return std::max(needed, std::min(2 * capacity, FMostRuns + 1));
    const double perByte = static_cast<double>(held) / static_cast<double>(std::max<size_t>(read, 1));
    const double forecast =
        (static_cast<double>(FList.FRuns.size()) + perByte * static_cast<double>(FLeftAfterHeld)) * (33.0 / 32) + 16;
    size_t room = forecast >= static_cast<double>(FMostRuns) ? FMostRuns : static_cast<size_t>(forecast);
    room = std::max(room, capacity + capacity / 8);
    return std::max(needed, std::min(room, FMostRuns + 1));
  }

  // Ranges that may wait before they are added at once, however few the runs.
  static constexpr size_t kWaitingAtLeast = size_t{1} << 18;

  // Adds [first, last] when it goes on above the list or reaches (overlaps or
  // touches) only its highest few intervals, and returns true; otherwise
  // changes nothing and returns false.
  bool AddAmongHighest(int32_t first, int32_t last) {
    if (FList.AppendAbove(first, last)) return true;
    if (FList.FAscending) {
      FIndex = FList.FRuns;  // ascending runs are the sorted intervals
      FList.FAscending = false;
    }
    // Last values ascend too: the intervals that reach [first, last] from
    // below form a suffix, if any do.
    const int64_t lo = int64_t{first} - 1, hi = int64_t{last} + 1;
    size_t from = FIndex.size();
    while (from > 0 && FIndex[from - 1].Last >= lo) {
      if (FIndex.size() - from == kHighest) return false;
      --from;
    }
    size_t to = from;
    while (to < FIndex.size() && FIndex[to].First <= hi) ++to;

    // Values already held keep their place, so only the gaps are appended.
    // Room first for them and for one more interval: nothing below can fail.
    TRuns& runs = FList.FRuns;
    // The room grows by half at a time: growing it by the few runs each range
    // needs would copy all the runs for every range.
    const size_t needed = runs.size() + (to - from) + 1;
    if (runs.capacity() < needed)
      runs.reserve(std::max(needed, std::min(runs.capacity() + runs.capacity() / 2 + 16, FMostRuns + 1)));
    if (from == to && FIndex.size() == FIndex.capacity()) FIndex.reserve(2 * FIndex.size() + 16);
    int64_t gap = first;
    for (size_t i = from; i < to && FIndex[i].First <= last; ++i) {
      if (FIndex[i].First > gap) {
        AppendJoined(runs, static_cast<int32_t>(gap), FIndex[i].First - 1);
        FList.FCount += FIndex[i].First - gap;
      }
      gap = std::max(gap, int64_t{FIndex[i].Last} + 1);
    }
    if (gap <= last) {
      AppendJoined(runs, static_cast<int32_t>(gap), last);
      FList.FCount += last - gap + 1;
    }
    const auto at = FIndex.begin() + static_cast<ptrdiff_t>(from);
    if (from == to) {
      FIndex.insert(at, TInterval{first, last});
    } else {
      at->First = std::min(first, at->First);
      at->Last = std::max(last, FIndex[to - 1].Last);
      FIndex.erase(at + 1, FIndex.begin() + static_cast<ptrdiff_t>(to));
    }
    return true;
  }

  // How many of the highest intervals a range may reach and still be added
  // on its own: enough for values followed by a range around them.
  static constexpr size_t kHighest = 16;

  TIntList& FList;
  const size_t FTextSize;
  const size_t FRunsBefore;
  const size_t FMostRuns;
  size_t FLeftAfterHeld = 0;  // bytes of the text after the last run held
  TIntervals FIndex;  // the list's intervals, sorted, once its runs stop ascending
  TRuns FLater;       // ranges that wait to be added at once
};

void TIntList::ParseRanges(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  TRangeAdder adder(*this, text.size());
  try {
    // Most items are plain and go through the fast scanner a batch at a time
    // (small enough to stay in the nearest cache); the item it stops at is
    // read by ReadItem.
    constexpr size_t kBatch = 1024;
    TRun batch[kBatch];
    while (p != end) {
      const TPlainScan scan = ScanPlainItems(p, end, batch, kBatch);
      p = scan.Stop;
      adder.Add(batch, batch + scan.Count, static_cast<size_t>(end - p));
      if (!scan.AtOtherItem) continue;
      const TItem item = ReadItem(p, end);
      p = item.Next;
      if (!item.Names) continue;
      const TRun one{item.First, item.Last};
      adder.Add(&one, &one + 1, static_cast<size_t>(end - p));
    }
  } catch (const EConvertError&) {
    adder.Finish();
    throw;
  }
  adder.Finish();
}

}  // namespace mirdal
