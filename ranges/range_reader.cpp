// SPDX-License-Identifier: MIT
// Reading range-list text into a TIntList: the grammar, item by item.
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "fast_scan.h"
#include "int_list.h"
#include "mirdal_errors.hpp"
#include "range_reader.h"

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
  TListBuilder builder(std::exchange(FMembers, TMembers()), text.size());
  try {
    // Most items are plain and go through the fast scanner a batch at a time
    // (small enough to stay in the nearest cache); the item it stops at is
    // read by ReadItem.
    constexpr size_t kBatch = 1024;
    TRun batch[kBatch];
    while (p != end) {
      const TPlainScan scan = ScanPlainItems(p, end, batch, kBatch);
      p = scan.Stop;
      builder.Add(batch, batch + scan.Count, static_cast<size_t>(end - p));
      if (!scan.AtOtherItem) continue;
      const TItem item = ReadItem(p, end);
      p = item.Next;
      if (!item.Names) continue;
      const TRun one{item.First, item.Last};
      builder.Add(&one, &one + 1, static_cast<size_t>(end - p));
    }
  } catch (const EConvertError&) {
    FMembers = builder.Finish();
    throw;
  }
  FMembers = builder.Finish();
}

}  // namespace mirdal
