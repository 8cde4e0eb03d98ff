// The range-list text: reading it into a TIntList and writing a list back.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

// The value of eight digits held as byte values 0 to 9, the first digit in
// the lowest byte: neighbouring digits are joined into pairs, then pairs into
// the whole with two multiplications, each placing two lanes at once.
inline uint32_t EightDigitValue(uint64_t lanes) {
  lanes = lanes * 10 + (lanes >> 8);  // every even byte: a two-digit number
  constexpr uint64_t kLanes = 0x000000ff000000ff;
  return static_cast<uint32_t>(((lanes & kLanes) * (100 + (uint64_t{1000000} << 32)) +
                                ((lanes >> 16) & kLanes) * (1 + (uint64_t{10000} << 32))) >>
                               32);
}

// The first n bytes of word (1 to 8) as digit lanes for EightDigitValue, with
// leading zeros in place of the rest. Subtracting '0' may borrow only upwards,
// out of the bytes after the digits, which the shift then drops.
inline uint64_t LeadingDigits(uint64_t word, int n) {
  return (word - words::kOnes * '0') << (8 * (8 - n));
}

// Reads the digits at p and steps past them; digits is their number and the
// result their value (meaningless past ten digits, which are never plain).
// Byte by byte: only short texts and the last bytes of long ones come here.
inline uint64_t ReadDigits(const char*& p, const char* end, uint64_t& digits) {
  const char* const start = p;
  uint64_t value = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit >= 10) break;
    value = value * 10 + digit;
  }
  digits = static_cast<uint64_t>(p - start);
  // A value above the largest is no plain number either.
  if (value > 2147483647) digits = 0;
  return value;
}

// The value of the digits at p, of which there are digits, reading 16 bytes
// from p whatever their number; past ten digits the result means nothing (a
// number that long is never plain). Only ten digits can exceed 2147483647:
// digits becomes 0 then, which no plain number has.
inline uint64_t DigitsValue(const char* p, uint64_t& digits) {
  using namespace words;
  const uint64_t low = Load(p);
  if (digits <= 8) return digits ? EightDigitValue(LeadingDigits(low, static_cast<int>(digits))) : 0;
  // Nine or ten digits: the one or two after the first eight are taken alone.
  const uint64_t high = Load(p + 8) - kOnes * '0';
  const uint64_t ninth = high & 0xff, tenth = (high >> 8) & 0xff;
  const bool ten = digits != 9;
  const uint64_t value =
      uint64_t{EightDigitValue(low - kOnes * '0')} * (ten ? 100 : 10) + (ten ? ninth * 10 + tenth : ninth);
  if (value > 2147483647) digits = 0;
  return value;
}

// Where a run of plain items ended, and why.
struct TScan {
  const char* Stop;  // the start of the first item not read, or the end
  size_t Count;      // items read
  bool Odd;          // Stop is an item that is not plain
};

// All ones when flag is set, else zero: selects by masking, which compilers
// keep free of branches.
inline uint64_t MaskOf(bool flag) { return uint64_t{0} - static_cast<uint64_t>(flag); }

// Reads plain items, a number or "number-number" ended by "," or "/" (or the
// end of the text), into raw as [first, last], at most room of them; a range
// whose last number is below its first is kept as it is. Stops before the
// first item that is not plain: any other byte, an empty item, a second "-",
// a number of more than ten digits or above 2147483647. Those are the
// byte-by-byte reader's.
//
// Items of different kinds come in any mix, so the loop takes no branch on
// the kind: every separator writes a candidate item, and moves on by one when
// it ends an item, by none after a "-".
TScan ScanPlain(const char* const text, const char* const end, TRun* raw, size_t room) {
  const char* p = text;  // where the number being read begins
  size_t count = 0;
  uint64_t inRange = 0;  // a mask
  uint64_t rangeStart = 0;
  // Takes the number from p to stop, a separator or the end of the text;
  // false, taking nothing, when the item is not plain.
  auto take = [&](const char* stop, uint64_t value, uint64_t digits, auto mayEnd) {
    const bool atEnd = decltype(mayEnd)::value && stop == end;
    const unsigned c = atEnd ? unsigned{','} : static_cast<unsigned char>(*stop);  // the end ends the last item
    const uint64_t dash = MaskOf(c == '-');
    const unsigned kind = c - ',';  // 0 ",", 1 "-", 3 "/"
    if ((kind > 3) | (kind == 2) | (digits - 1 > 9) | ((dash & inRange) != 0)) return false;
    raw[count].First = static_cast<int32_t>(value ^ ((value ^ rangeStart) & inRange));
    raw[count].Last = static_cast<int32_t>(value);
    const size_t dashMask = static_cast<size_t>(dash);
    count += 1 + dashMask;  // dashMask is 0 or all ones: plus one or plus none
    p = atEnd ? stop : stop + 1;
    rangeStart = value;
    inRange = dash;
    return true;
  };
  // Where the item being read begins: p, or within a range the start of its
  // first number, which only digits separate from the "-". Found only when
  // needed, which keeps it out of the loop.
  auto itemStart = [&] {
    if (!inRange) return p;
    const char* q = p - 1;
    while (q != text && static_cast<unsigned char>(q[-1]) - unsigned{'0'} < 10) --q;
    return q;
  };
  // Separators are found 64 bytes at a time, as the bits of a mask, so that
  // where a number ends never waits on reading the one before; every number
  // is then read from its first byte with whole words, 16 bytes of which
  // must lie in the text.
  constexpr ptrdiff_t kBlock = 64, kReach = 16;
  if (end - text >= kBlock + kReach) {
    const char* block = text;
    uint64_t stops = words::NonDigitBits(block);
    for (;;) {
      while (stops == 0 && end - (block + kBlock) >= kBlock + kReach) stops = words::NonDigitBits(block += kBlock);
      if (stops == 0) break;
      const char* const stop = block + words::LowestSetBit(stops);
      stops &= stops - 1;
      auto digits = static_cast<uint64_t>(stop - p);
      const uint64_t value = DigitsValue(p, digits);
      if (!take(stop, value, digits, std::false_type())) return {itemStart(), count, true};
      if (count == room) return {p, count, false};
    }
  }
  // The last bytes, where whole words would reach past the end.
  for (;;) {
    uint64_t digits;
    const char* const start = p;
    const uint64_t value = ReadDigits(p, end, digits);
    const char* const stop = p;
    p = start;
    if (!take(stop, value, digits, std::true_type())) {
      const char* const at = itemStart();
      return {at, count, at != end};
    }
    if (stop == end || count == room) return {p, count, false};
  }
}

// A number to write: its sign, its digits above the last eight (0 to 42) and
// the last eight as byte values (see words::EightDigits).
struct TDecimal {
  bool Negative;
  uint32_t Magnitude;
  uint32_t High;
  uint64_t Low;
};

// Two numbers at once: a run's first and last values are written together,
// and most of the work is turning eight digits into bytes.
inline void ToDecimal(int32_t a, int32_t b, TDecimal& da, TDecimal& db) {
  for (auto [value, d] : {std::pair{a, &da}, std::pair{b, &db}}) {
    d->Negative = value < 0;
    d->Magnitude = d->Negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    d->High = d->Magnitude / 100000000;
  }
  words::EightDigitsTwice(da.Magnitude - da.High * 100000000, db.Magnitude - db.High * 100000000, da.Low, db.Low);
}

// d in decimal; writes 8-byte words, so up to 16 bytes from out may be
// touched. Returns the end of the digits.
inline char* WriteNumber(char* out, const TDecimal& d) {
  if (d.Negative) *out++ = '-';
  if (d.Magnitude < 10) {
    *out = static_cast<char>('0' + d.Magnitude);
    return out + 1;
  }
  if (d.High > 0) {
    if (d.High >= 10) *out++ = static_cast<char>('0' + d.High / 10);
    *out++ = static_cast<char>('0' + d.High % 10);
    words::Store(out, d.Low + words::kOnes * '0');
    return out + 8;
  }
  const int zeros = words::LowestNonZeroByte(d.Low);  // leading zeros to drop
  words::Store(out, (d.Low >> (8 * zeros)) + words::kOnes * '0');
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
  // bits * 1233 / 4096 is bits * log10(2), a little under: the number of
  // digits or one less, which one comparison tells apart.
#if defined(__GNUC__)
  const int bits = 32 - __builtin_clz(magnitude | 1);
#else
  int bits = 0;
  for (uint32_t m = magnitude | 1; m; m >>= 1) ++bits;
#endif
  const int guess = (bits * 1233) >> 12;
  static constexpr uint32_t kTens[] = {0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  return sign + guess + (magnitude >= kTens[guess] ? 1 : 0);
}

// Room for the longest run written whole (",", a value, "-", a value) and
// for the words that WriteNumber stores beyond its digits.
constexpr size_t kRunRoom = 1 + 11 + 1 + 11 + 8;

// The text of run r, with its leading "," unless first; returns the end.
// Single values, pairs and ranges come in any mix, so no branch depends on
// which r is: the second value is always written, and kept only when the run
// has one.
inline char* WriteRun(char* out, const TRun& r, bool first) {
  TDecimal firstValue, lastValue;
  ToDecimal(r.First, r.Last, firstValue, lastValue);
  *out = ',';
  out += first ? 0 : 1;
  out = WriteNumber(out, firstValue);
  const int64_t width = int64_t{r.Last} - r.First;
  // A pair is written as two values; only three or more make a range.
  *out = width == 1 ? ',' : '-';
  char* const withLast = WriteNumber(out + 1, lastValue);
  return width != 0 ? withLast : out;
}

int RunLength(const TRun& r, bool first) {
  return (first ? 0 : 1) + DecimalLength(r.First) + (r.Last != r.First ? 1 + DecimalLength(r.Last) : 0);
}

}  // namespace

void TIntList::ParseRanges(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // Items go onto the end of the list while they ascend; then one at a time
  // while they reach only the end of the index (values followed by a range
  // around them); from the first that reaches further in, all the rest are
  // kept in later and settled at once when the text ends or fails. The items
  // before a failure stay added.
  TIntervals later;
  // No text of n bytes names more than n / 2 + 1 items, so the runs never
  // need more room than that: growth doubles up to it and never past it.
  const size_t mostRuns = FRuns.size() + text.size() / 2 + 1;
  auto take = [&](const TRun* r, const TRun* rEnd) {
    if (later.empty() && FAscending) {
      const size_t needed = FRuns.size() + static_cast<size_t>(rEnd - r) + 1;
      if (FRuns.capacity() < needed) FRuns.reserve(std::max(needed, std::min(2 * FRuns.capacity(), mostRuns + 1)));
      r = AppendAscending(r, rEnd);
    }
    for (; r != rEnd; ++r) {
      if (r->Last < r->First) continue;
      if (later.empty() && AddNearEnd(r->First, r->Last)) continue;
      if (later.empty()) later.reserve(static_cast<size_t>(end - p) / 8 + static_cast<size_t>(rEnd - r));
      Append(later, r->First, r->Last);
    }
  };
  // Room for the runs of a typical text (items of eight bytes or more) at
  // once: growing step by step would copy them, and touch twice the memory.
  if (FAscending) FRuns.reserve(std::min(FRuns.size() + text.size() / 8 + 16, mostRuns + 1));
  try {
    // A batch small enough to stay in the processor's nearest cache.
    constexpr size_t kBatch = 1024;
    TRun raw[kBatch];
    while (p != end) {
      const TScan scan = ScanPlain(p, end, raw, kBatch);
      take(raw, raw + scan.Count);
      p = scan.Stop;
      if (!scan.Odd) continue;
      const TItem item = ReadItem(p, end);
      p = item.Next;
      if (!item.Names) continue;
      const TRun one{item.First, item.Last};
      take(&one, &one + 1);
    }
  } catch (const EConvertError&) {
    if (!later.empty()) SettleWith(later.data(), later.data() + later.size());
    throw;
  }
  if (!later.empty()) SettleWith(later.data(), later.data() + later.size());
}

void TRunTextWriter::WriteWhole(const TRun* r, const TRun* end) {
  // Straight into dest while the longest run fits. The bytes that WriteRun
  // stores past a run's text are at most 12 (after a single value: a
  // separator and an 11-byte value), which the kHeld = 6 runs after it, of
  // two bytes or more each, cover.
  // Kept in locals: stores of text may alias any member.
  char* out = FOut;
  char* const limit = FEnd;
  bool first = FFirst;
  for (; r != end && static_cast<size_t>(limit - out) >= kRunRoom; ++r) {
    out = WriteRun(out, *r, first);
    first = false;
  }
  FOut = out;
  FFirst = first;
  for (; r != end; ++r) WriteExactly(*r);
}

void TRunTextWriter::WriteExactly(const TRun& r) {
  if (FOut == FEnd) {
    // What does not fit is only counted.
    FBeyond += RunLength(r, FFirst);
  } else {
    // Near the end of dest a run may be cut: it is formed aside.
    char text[kRunRoom];
    const auto length = static_cast<size_t>(WriteRun(text, r, FFirst) - text);
    const size_t fits = std::min(length, static_cast<size_t>(FEnd - FOut));
    std::memcpy(FOut, text, fits);
    FOut += fits;
    FBeyond += static_cast<int64_t>(length - fits);
  }
  FFirst = false;
}

void TRunTextWriter::Put(const TRun* begin, const TRun* end) {
  if (begin == end) return;
  if (FHeldCount > 0 && int64_t{FHeld[FHeldCount - 1].Last} + 1 == begin->First)
    FHeld[FHeldCount - 1].Last = (begin++)->Last;
  const auto given = static_cast<size_t>(end - begin);
  if (FHeldCount + given <= kHeld) {
    std::copy(begin, end, FHeld + FHeldCount);
    FHeldCount += given;
    return;
  }
  // All but the last kHeld runs, held ones first, can be written now.
  size_t toWrite = FHeldCount + given - kHeld;
  const size_t fromHeld = std::min(toWrite, FHeldCount);
  WriteWhole(FHeld, FHeld + fromHeld);
  toWrite -= fromHeld;
  WriteWhole(begin, begin + toWrite);
  // Held now: the rest of the held runs, then the rest of the given ones.
  std::copy(FHeld + fromHeld, FHeld + FHeldCount, FHeld);
  std::copy(begin + toWrite, end, FHeld + (FHeldCount - fromHeld));
  FHeldCount = kHeld;
}

int64_t TRunTextWriter::Finish() {
  for (size_t i = 0; i < FHeldCount; ++i) WriteExactly(FHeld[i]);
  FHeldCount = 0;
  return (FOut - FDest) + FBeyond;
}

int64_t FormatRuns(const TIntervals& runs, char* dest, size_t capacity) {
  TRunTextWriter writer(dest, capacity);
  writer.Put(runs.data(), runs.data() + runs.size());
  return writer.Finish();
}

int64_t TIntList::FormatRanges(char* dest, size_t capacity) const { return FormatRuns(FRuns, dest, capacity); }

int64_t TIntList::FormattedLength() const { return FormatRanges(nullptr, 0); }

std::string TIntList::FormatRanges() const {
  std::string text(static_cast<size_t>(FormattedLength()), '\0');
  FormatRanges(text.data(), text.size());
  return text;
}

}  // namespace mirdal
