// The range-list text: reading it into a TIntList and writing a list back.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "byte_words.h"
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

// One item of the text: where the next one begins, and the values it names
// (none for an empty item or a range whose last number is below its first).
struct TItem {
  const char* Next;
  bool Names;
  int32_t First;
  int32_t Last;
};

// Reads one item from its first byte through the separator that ends it (or
// the end of the text), byte by byte as the grammar has it.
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

// How many of the eight bytes, from the first, are digits.
inline int LeadingDigits(uint64_t word) {
  const uint64_t notDigit = words::MarkOutside(word, '0', '9');
  return notDigit ? words::LowestMarkedByte(notDigit) : 8;
}

// The value of the first count (1 to 8) bytes of word, all digits: a few
// multiplications combine neighbouring digits, then pairs, then quadruples.
inline uint64_t DigitsValue(uint64_t word, int count) {
  // No byte below "0" is among the first count bytes, so nothing borrows into them.
  uint64_t v = (word - words::kOnes * '0') << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  return (v * 10000 + (v >> 32)) & 0xffffffff;
}

// A number of up to ten digits with a value up to 2147483647, read a word at
// a time; reads at most 16 bytes from p. Returns the byte after the digits,
// or nullptr for anything else, which the byte-by-byte reader then handles (no
// digit, more digits, a larger value).
inline const char* ReadPlainNumber(const char* p, uint32_t& value) {
  const uint64_t word = words::Load(p);
  const int count = LeadingDigits(word);
  if (count == 0) return nullptr;
  uint64_t v = DigitsValue(word, count);
  p += count;
  if (count == 8) {
    const uint64_t more = words::Load(p);
    const int extra = LeadingDigits(more);
    if (extra > 2) return nullptr;
    if (extra > 0) {
      v = v * (extra == 1 ? 10 : 100) + DigitsValue(more, extra);
      p += extra;
    }
  }
  if (v > 2147483647) return nullptr;
  value = static_cast<uint32_t>(v);
  return p;
}

// Bytes a plain item may read: two numbers of up to 16 bytes each, a "-" and
// a separator.
constexpr ptrdiff_t kPlainReach = 40;

// Reads a plain item, "12" or "12-40" ended by "," or "/", the form of nearly
// every item; needs kPlainReach bytes from p. False for any other item.
inline bool ReadPlainItem(const char* p, TItem& item) {
  uint32_t first, last;
  p = ReadPlainNumber(p, first);
  if (!p) return false;
  if (*p == ',' || *p == '/') {
    item = {p + 1, true, static_cast<int32_t>(first), static_cast<int32_t>(first)};
    return true;
  }
  if (*p != '-') return false;
  p = ReadPlainNumber(p + 1, last);
  if (!p || (*p != ',' && *p != '/')) return false;
  item = {p + 1, first <= last, static_cast<int32_t>(first), static_cast<int32_t>(last)};
  return true;
}

// Value in decimal, its sign included; writes 8-byte words, so up to 16
// bytes from out may be touched. Returns the end of the digits.
char* WriteNumber(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude < 10) {
    *out = static_cast<char>('0' + magnitude);
    return out + 1;
  }
  if (magnitude >= 100000000) {
    const uint32_t high = magnitude / 100000000;  // 1 to 42
    if (high >= 10) *out++ = static_cast<char>('0' + high / 10);
    *out++ = static_cast<char>('0' + high % 10);
    words::Store(out, words::EightDigits(magnitude % 100000000) + words::kOnes * '0');
    return out + 8;
  }
  const uint64_t digits = words::EightDigits(magnitude);
  const int zeros = words::LowestNonZeroByte(digits);  // leading zeros to drop
  words::Store(out, (digits >> (8 * zeros)) + words::kOnes * '0');
  return out + 8 - zeros;
}

// Number of characters of value in decimal, its sign included.
int DecimalLength(int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  int sign = 0;
  if (value < 0) {
    magnitude = 0u - magnitude;
    sign = 1;
  }
  static constexpr uint32_t kTens[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  return sign + 1 + static_cast<int>(std::upper_bound(kTens, kTens + 9, magnitude) - kTens);
}

// Room for the longest run written whole (",", a value, "-", a value) and
// for the words that WriteNumber stores beyond its digits.
constexpr size_t kRunRoom = 1 + 11 + 1 + 11 + 8;

// The text of run r, with its leading "," unless first; returns the end.
char* WriteRun(char* out, const TRun& r, bool first) {
  if (!first) *out++ = ',';
  out = WriteNumber(out, r.First);
  if (r.Last != r.First) {
    // A pair is written as two values; only three or more make a range.
    *out++ = r.Last - r.First == 1 ? ',' : '-';
    out = WriteNumber(out, r.Last);
  }
  return out;
}

int RunLength(const TRun& r, bool first) {
  return (first ? 0 : 1) + DecimalLength(r.First) + (r.Last != r.First ? 1 + DecimalLength(r.Last) : 0);
}

}  // namespace

void TIntList::ParseRanges(std::string_view text) {
  // While the items ascend they go straight onto the end of the runs; from
  // the first that does not, they are kept and settled all at once when the
  // text ends (or fails: the items before the bad one stay added).
  std::vector<TRun> runs = std::move(FRuns);
  int64_t count = FCount;
  int64_t top = runs.empty() ? std::numeric_limits<int64_t>::min() : runs.back().Last;
  bool appending = FAscending;
  std::vector<TRun> later;
  auto finish = [&] {
    FRuns = std::move(runs);
    FCount = count;
    if (!later.empty()) SettleWith(later.data(), later.data() + later.size());
  };

  const char* p = text.data();
  const char* const end = p + text.size();
  const char* const plainEnd = text.size() >= kPlainReach ? end - kPlainReach : p;
  try {
    while (p != end) {
      TItem item;
      if (p >= plainEnd || !ReadPlainItem(p, item)) item = ReadItem(p, end);
      p = item.Next;
      if (!item.Names) continue;
      if (appending && item.First > top) {
        if (item.First == top + 1)
          runs.back().Last = item.Last;
        else
          runs.push_back({item.First, item.Last});
        top = item.Last;
        count += int64_t{item.Last} - item.First + 1;
      } else {
        appending = false;
        later.push_back({item.First, item.Last});
      }
    }
  } catch (const EConvertError&) {
    finish();
    throw;
  } catch (...) {
    FRuns = std::move(runs);
    FCount = count;
    throw;
  }
  finish();
}

int64_t TIntList::FormatRanges(char* dest, size_t capacity) const {
  char* out = dest;
  char* const end = dest + capacity;
  auto r = FRuns.begin();
  const auto runsEnd = FRuns.end();
  bool first = true;
  // Whole runs straight into dest while the longest one fits. The bytes that
  // WriteNumber stores past a run must be covered by the text that follows:
  // four more runs make at least eight bytes.
  for (; runsEnd - r > 4 && static_cast<size_t>(end - out) >= kRunRoom; ++r, first = false)
    out = WriteRun(out, *r, first);
  // Near the end of dest a run may be cut: it is formed aside.
  int64_t cutOff = 0;
  for (; r != runsEnd && out != end; ++r, first = false) {
    char text[kRunRoom];
    const auto length = static_cast<size_t>(WriteRun(text, *r, first) - text);
    const size_t fits = std::min(length, static_cast<size_t>(end - out));
    std::memcpy(out, text, fits);
    out += fits;
    cutOff = static_cast<int64_t>(length - fits);
  }
  // What does not fit is only counted.
  int64_t length = (out - dest) + cutOff;
  for (; r != runsEnd; ++r, first = false) length += RunLength(*r, first);
  return length;
}

int64_t TIntList::FormattedLength() const { return FormatRanges(nullptr, 0); }

std::string TIntList::FormatRanges() const {
  std::string text(static_cast<size_t>(FormattedLength()), '\0');
  FormatRanges(text.data(), text.size());
  return text;
}

}  // namespace mirdal
