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

// The value of the first count (0 to 8) bytes of word, all digits: a few
// multiplications combine neighbouring digits, then pairs, then quadruples.
inline uint64_t DigitsValue(uint64_t word, int count) {
  // No byte below "0" is among the first count bytes, so nothing borrows into them.
  const uint64_t digits = word - words::kOnes * '0';
  uint64_t v = count ? digits << (64 - 8 * count) : 0;
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  return (v * 10000 + (v >> 32)) & 0xffffffff;
}

constexpr uint64_t kPowersOf10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The digits at p, up to sixteen of them, read a word at a time: sets value
// and returns the byte after them. Reads 16 bytes from p. Sets value above
// 2147483647 (never a valid value) when there are more than ten digits.
inline const char* ReadDigits(const char* p, uint64_t& value) {
  const uint64_t word = words::Load(p);
  const uint64_t more = words::Load(p + 8);
  const int count = LeadingDigits(word);
  const int extra = count == 8 ? LeadingDigits(more) : 0;
  const uint64_t high = DigitsValue(word, count);
  value = extra ? high * kPowersOf10[extra] + DigitsValue(more, extra) : high;
  if (extra > 2) value = ~uint64_t{0};
  return p + count + extra;
}

// Bytes a plain item may read: two runs of up to 16 digits, a "-" and a
// separator.
constexpr ptrdiff_t kPlainReach = 40;

inline bool EndsItem(char c) { return c == ',' || c == '/'; }

// Reads a plain item, "12" or "12-40" ended by "," or "/", the form of nearly
// every item; needs kPlainReach bytes from p. Returns where the next item
// begins, or nullptr for any other item. Singles and ranges come in any mix,
// so both readings are made and one is chosen, rather than branching on the
// byte after the first number.
inline const char* ReadPlainItem(const char* p, uint32_t& first, uint32_t& last) {
  uint64_t a, b;
  const char* const afterA = ReadDigits(p, a);
  const char* const afterB = ReadDigits(afterA + 1, b);
  const bool range = *afterA == '-';
  const bool plain = afterA != p && a <= 2147483647 &&
                     (range ? afterB != afterA + 1 && b <= 2147483647 && EndsItem(*afterB) : EndsItem(*afterA));
  if (!plain) return nullptr;
  first = static_cast<uint32_t>(a);
  last = static_cast<uint32_t>(range ? b : a);
  return (range ? afterB : afterA) + 1;
}

// Reads items from p until one names values (true: [first, last], p after
// it) or the text ends (false). Plain items are read here, a word at a time;
// others byte by byte.
inline bool ReadNamingItem(const char*& p, const char* end, const char* plainEnd, int32_t& first, int32_t& last) {
  while (p != end) {
    uint32_t a, b;
    const char* next = p < plainEnd ? ReadPlainItem(p, a, b) : nullptr;
    if (next) {
      p = next;
      if (a > b) continue;
      first = static_cast<int32_t>(a);
      last = static_cast<int32_t>(b);
      return true;
    }
    const TItem item = ReadItem(p, end);
    p = item.Next;
    if (!item.Names) continue;
    first = item.First;
    last = item.Last;
    return true;
  }
  return false;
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
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* const plainEnd = text.size() >= kPlainReach ? end - kPlainReach : p;
  int32_t first = 0, last = 0;
  bool pending = false;  // [first, last] is read but not added yet

  // While the items ascend they go straight onto the end of the runs, written
  // through plain pointers into room made ahead. A failure leaves the items
  // before it added.
  if (FAscending) {
    size_t size = FRuns.size();
    FRuns.resize(std::max<size_t>(size + 64, FRuns.capacity()));
    TRun* out = FRuns.data() + size;
    TRun* room = FRuns.data() + FRuns.size();
    int64_t top = size ? int64_t{out[-1].Last} : std::numeric_limits<int64_t>::min();
    int64_t count = FCount;
    auto settle = [&] {
      FRuns.resize(static_cast<size_t>(out - FRuns.data()));
      FCount = count;
    };
    try {
      while (ReadNamingItem(p, end, plainEnd, first, last)) {
        if (first <= top) {
          pending = true;
          break;
        }
        if (out == room) {
          size = static_cast<size_t>(out - FRuns.data());
          FRuns.resize(2 * size);
          out = FRuns.data() + size;
          room = FRuns.data() + FRuns.size();
        }
        // An item that continues the last run (the second of a pair) rewrites
        // it instead of starting one; chosen without a branch, as pairs come
        // at random. out is below room, so reading *at is always in bounds.
        const bool joins = first == top + 1;
        TRun* const at = out - (joins ? 1 : 0);
        at->First = joins ? at->First : first;
        at->Last = last;
        out = at + 1;
        top = last;
        count += int64_t{last} - first + 1;
      }
    } catch (...) {
      settle();
      throw;
    }
    settle();
    if (!pending) return;
  }

  // Then one at a time while they reach only the end of the index (as values
  // followed by a range around them do), and from the first that reaches
  // further in, all the rest at once when the text ends or fails.
  std::vector<TRun> later;
  auto add = [&] {
    if (later.empty() && AddNearEnd(first, last)) return;
    if (later.empty()) later.reserve(static_cast<size_t>(end - p) / 8 + 1);
    Append(later, first, last);
  };
  try {
    if (pending) add();
    while (ReadNamingItem(p, end, plainEnd, first, last)) add();
  } catch (const EConvertError&) {
    if (!later.empty()) SettleWith(later.data(), later.data() + later.size());
    throw;
  }
  if (!later.empty()) SettleWith(later.data(), later.data() + later.size());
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
