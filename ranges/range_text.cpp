// The range-list text: reading it into a TIntList and writing a list back.
#include <charconv>
#include <string>
#include <string_view>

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

void TIntList::ParseRanges(std::string_view text) {
  TNum Num;
  bool HaveDigits = false;
  bool InRange = false;
  int32_t RangeStart = 0;

  auto FlushItem = [&] {
    if (HaveDigits) {
      if (InRange) {
        const int32_t RangeEnd = Convert(Num);
        AddRange(RangeStart, RangeEnd);  // nothing when RangeEnd < RangeStart
      } else {
        Add(Convert(Num));
      }
    }
    HaveDigits = false;
    InRange = false;
    Num.Clear();
  };

  const char* p = text.data();
  const char* const end = p + text.size();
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
        FlushItem();
        break;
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
  FlushItem();
}

std::string TIntList::FormatRanges() const {
  std::string text;
  char buf[2 * 11 + 1];
  for (const TRun& r : Runs()) {
    char* out = buf;
    if (!text.empty()) *out++ = ',';
    out = std::to_chars(out, buf + sizeof buf, r.First).ptr;
    if (r.Last != r.First) {
      // A pair is written as two values; only three or more make a range.
      *out++ = r.Last - r.First == 1 ? ',' : '-';
      out = std::to_chars(out, buf + sizeof buf, r.Last).ptr;
    }
    text.append(buf, static_cast<size_t>(out - buf));
  }
  return text;
}

}  // namespace mirdal
