// Reading range-list text into a TIntList: the grammar, item by item.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "fast_scan.h"
#include "range_reader.h"
#include "int_list.h"
#include "mirdal_errors.hpp"

namespace mirdal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the number being read. Bytes other than digits and separators
// do not end a number, so "1 2" reads as 12; the digits are kept as a view of
// the text and copied only when a number is split like that.
class TNum {
 public:
  void Append(std::string_view digits) {
    if (FJoined.empty() && FView.empty()) {
      FView = digits;
      return;
    }
    if (FJoined.empty()) FJoined.assign(FView);
    FJoined.append(digits);
    FView = FJoined;
  }
  std::string_view Digits() const { return FView; }
  void Clear() {
    FView = {};
    FJoined.clear();
  }

 private:
  std::string_view FView;
  std::string FJoined;
};

// Any count of leading zeros is allowed; empty text or a value above
// 2147483647 is not.
int32_t Convert(const TNum& num) {
  const std::string_view digits = num.Digits();
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw EConvertError(digits);
  return value;
}

}  // namespace

TItem ReadItem(const char* p, const char* const end) {
  TNum Num;
  bool HaveDigits = false;
  bool InRange = false;
  int32_t RangeStart = 0;

  auto FlushItem = [&](const char* next) -> TItem {
    if (!HaveDigits) return {next, false, 0, 0};  // an empty item names nothing
    if (InRange) {
      const int32_t RangeEnd = Convert(Num);
      return {next, RangeStart <= RangeEnd, RangeStart, RangeEnd};
    }
    const int32_t value = Convert(Num);
    return {next, true, value, value};
  };

  while (p != end) {
    if (IsDigit(*p)) {
      const char* digitsEnd = p;
      while (digitsEnd != end && IsDigit(*digitsEnd)) ++digitsEnd;
      Num.Append(std::string_view(p, static_cast<size_t>(digitsEnd - p)));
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
        RangeStart = Convert(Num);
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

void TIntList::ParseRanges(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // Items go onto the end of the list while they ascend; then one at a time
  // while they reach only its highest intervals (values followed by a range
  // around them); from the first that reaches further in, all the rest wait
  // in later and are added at once when the text ends or fails. The items
  // before a failure stay added.
  TRuns later;
  // No text of n bytes names more than n / 2 + 1 items, so the runs never
  // need more room than that: growth doubles up to it and never past it.
  const size_t mostRuns = FRuns.size() + text.size() / 2 + 1;
  auto add = [&](const TRun* r, const TRun* rEnd) {
    if (later.empty() && FAscending) {
      const size_t needed = FRuns.size() + static_cast<size_t>(rEnd - r) + 1;
      if (FRuns.capacity() < needed) FRuns.reserve(std::max(needed, std::min(2 * FRuns.capacity(), mostRuns + 1)));
      r = AppendAscending(r, rEnd);
    }
    for (; r != rEnd; ++r) {
      if (r->Last < r->First) continue;
      if (later.empty() && AddAmongHighest(r->First, r->Last)) continue;
      if (later.empty()) later.reserve(static_cast<size_t>(end - p) / 8 + static_cast<size_t>(rEnd - r));
      Append(later, r->First, r->Last);
    }
  };
  // Room for the runs of a typical text (items of eight bytes or more) at
  // once: growing step by step would copy them, and touch twice the memory.
  if (FAscending) FRuns.reserve(std::min(FRuns.size() + text.size() / 8 + 16, mostRuns + 1));
  try {
    // Most items are plain and go through the fast scanner a batch at a time
    // (small enough to stay in the nearest cache); the item it stops at is
    // read by ReadItem.
    constexpr size_t kBatch = 1024;
    TRun batch[kBatch];
    while (p != end) {
      const TPlainScan scan = ScanPlainItems(p, end, batch, kBatch);
      add(batch, batch + scan.Count);
      p = scan.Stop;
      if (!scan.AtOtherItem) continue;
      const TItem item = ReadItem(p, end);
      p = item.Next;
      if (!item.Names) continue;
      const TRun one{item.First, item.Last};
      add(&one, &one + 1);
    }
  } catch (const EConvertError&) {
    if (!later.empty()) AddAllAtOnce(std::move(later));
    throw;
  }
  if (!later.empty()) AddAllAtOnce(std::move(later));
}

}  // namespace mirdal
