// SPDX-License-Identifier: MIT
// The reading of a short text, or of the last bytes of a long one, from a
// copy of it ended by a NUL: ScanShortPlainItems (fast_scan.h), and the
// check of a short text kept whole (ascending_text.cpp), which finds the
// order of its ranges as they are read. Internal to the two.
#ifndef MIRDAL_RANGES_SHORT_SCAN_H
#define MIRDAL_RANGES_SHORT_SCAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_words.h"
#include "fast_scan.h"
#include "runs.h"

// Inlined into its callers whatever the compiler's measure of their size:
// a short text's call would pay for a call of its own more than for the
// text's reading.
#if defined(__GNUC__) || defined(__clang__)
#define MIRDAL_SHORT_SCAN inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define MIRDAL_SHORT_SCAN __forceinline
#else
#define MIRDAL_SHORT_SCAN inline
#endif

namespace mirdal::short_scan {

inline unsigned DigitOf(const char* p) { return static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'}; }

// What the byte after a number makes of its item: nothing plain (0), its
// end ("," or "/"), the "-" of a range, or, where it is the byte after the
// text's last one, the end of the text: the NUL put after its copy, or the
// "|", CR, LF or NUL that ended a call's operand read where it lies (see
// TTextEnd). One load, where comparing the byte three times cost more
// (measured: 150 instructions in a 64-byte call). Within a text those bytes
// end nothing: the end is also where the text ends.
constexpr unsigned kItemEnd = 1, kRangeDash = 2, kTextEnd = 4;
struct TAfterNumber {
  unsigned char Kind[256];
  constexpr TAfterNumber() : Kind() {
    Kind[static_cast<unsigned char>(',')] = Kind[static_cast<unsigned char>('/')] = kItemEnd;
    Kind[static_cast<unsigned char>('-')] = kRangeDash;
    Kind[0] = Kind[static_cast<unsigned char>('|')] = Kind[static_cast<unsigned char>('\r')] =
        Kind[static_cast<unsigned char>('\n')] = kTextEnd;
  }
};
constexpr TAfterNumber kAfterNumber;

// Reads the digits from q + i on, after the i of value, into value, steps q
// past them and gives what the byte after them makes of the item: ten
// digits at most, one step of the template each, so that each way out knows
// how many it read. An eleventh digit is then the byte after the number,
// which makes the item no plain one, as a number of more than ten digits is
// not; and so does a value above 2147483647, which only ten digits hold,
// tested on their way out alone.
template <int i>
inline unsigned CopiedDigits(const char*& q, uint64_t& value) {
  if constexpr (i == 10) {
    q += 10;
    return value > 2147483647 ? 0 : kAfterNumber.Kind[static_cast<unsigned char>(*q)];
  } else {
    const unsigned d = DigitOf(q + i);
    if (d >= 10) {
      q += i;
      return kAfterNumber.Kind[static_cast<unsigned char>(*q)];
    }
    value = value * 10 + d;
    return CopiedDigits<i + 1>(q, value);
  }
}

// The number at q, whose first digit is d.
inline unsigned CopiedNumber(const char*& q, unsigned d, uint64_t& value) {
  value = d;
  return CopiedDigits<1>(q, value);
}

// The items of a copy of a text, from copy to copyEnd, with a NUL after its
// last byte, where the text ends its last item as a "," would: every item,
// the last too, is a number or "number-number" and the byte that ends it,
// so that no digit is tested against the end. Technique: a sentinel after
// the data a loop searches (Knuth, "The Art of Computer Programming",
// vol. 3, 6.1, Algorithm Q). It stops at the first item
// that is not plain: a digit missing, a second "-", another byte (a NUL of
// the text's own too), a number of more than ten digits or one above
// 2147483647. kRoomy: room holds every item the copy can hold, so that it is
// never asked whether it is full. kOrder: ascends tells whether every range
// read names values and begins above the last value of the one before (the
// first above -1), as in nearly every text whose list ascends, found as the
// ranges are read.
template <bool kRoomy, bool kOrder>
MIRDAL_SHORT_SCAN TPlainScan ScanCopiedItems(const char* const text, const char* const copy, const char* const copyEnd,
                                             TRun* const raw, const size_t room, bool* ascends) {
  const char* q = copy;
  size_t count = 0;
  // Below 0 while the order holds: the last value before each range less
  // its first, and each range's first less one less its last, all below 0,
  // and'ed together.
  int64_t order = -1, before = -1;
  auto stop = [&](const char* at, bool other) {
    if constexpr (kOrder) *ascends = order < 0;
    return TPlainScan{text + (at - copy), count, other};
  };
  for (;;) {
    const char* const item = q;
    unsigned d = DigitOf(q);
    // An item without digits, or past the end of the text.
    if (d >= 10) return stop(item, item != copyEnd);
    uint64_t first, last;
    unsigned kind = CopiedNumber(q, d, first);
    last = first;
    auto keep = [&] {
      raw[count].First = static_cast<int32_t>(first);
      raw[count].Last = static_cast<int32_t>(last);
      ++count;
      if constexpr (kOrder) {
        order &= before - static_cast<int64_t>(first);
        before = static_cast<int64_t>(last);
      }
    };
    // The text's end: a NUL of its own is no plain byte.
    auto atEnd = [&] { return kind == kTextEnd && q == copyEnd; };
    // Nearly every item is a number and its ","; the rest is taken apart.
    if (kind != kItemEnd) {
      if (kind == kRangeDash) {
        d = DigitOf(++q);
        if (d >= 10) return stop(item, true);
        kind = CopiedNumber(q, d, last);
        if constexpr (kOrder) order &= static_cast<int64_t>(first) - 1 - static_cast<int64_t>(last);
      }
      // After a range's last number, a second "-" ends nothing.
      if (kind != kItemEnd) {
        if (!atEnd()) return stop(item, true);
        keep();
        return stop(copyEnd, false);
      }
    }
    keep();
    ++q;
    if (!kRoomy && count == room) return stop(q, false);
  }
}

// A text of at most kShortScanBytes read: from a copy with a NUL after it,
// or, where the byte after the text is known to end it (TTextEnd::Delimited),
// where it lies, for the copy costs a short text more than its checks.
template <bool kOrder>
MIRDAL_SHORT_SCAN TPlainScan ScanCopy(const char* text, const char* end, TRun* raw, size_t room, bool* ascends,
                                      TTextEnd after = TTextEnd::Bare) {
  const auto n = static_cast<size_t>(end - text);
  char copy[kShortScanBytes + 1];
  const char* from = text;
  if (after == TTextEnd::Bare) {
    words::CopyShort(copy, text, n);
    copy[n] = 0;
    from = copy;
  }
  // Where the text is read, opaque to the compiler: knowing it for each way,
  // it kept both ways' arithmetic in the loop's registers (measured: 2
  // instructions more in the call of a 64-byte text).
#if defined(__GNUC__) || defined(__clang__)
  __asm__("" : "+r"(from));
#endif
  // Each item takes a digit and a separator: n / 2 + 1 of them at most.
  return room > n / 2 ? ScanCopiedItems<true, kOrder>(text, from, from + n, raw, room, ascends)
                      : ScanCopiedItems<false, kOrder>(text, from, from + n, raw, room, ascends);
}

}  // namespace mirdal::short_scan

#endif
