// SPDX-License-Identifier: MIT
#include "fast_scan.h"

#include "levels/levels.h"

namespace mirdal {

namespace {

// Copies the n bytes from from (at most kShortScanBytes) to to with a few
// moves of fixed width, the last of each width ending at the last byte, so
// that no byte outside from..from + n is read (a call's texts are a few dozen
// bytes, where a call of memcpy costs more than the copy).
inline void CopyShortText(char* to, const char* from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

inline unsigned DigitOf(const char* p) { return static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'}; }

// What the byte after a number makes of its item: nothing plain (0), its
// end ("," or "/"), or the "-" of a range. One load, where comparing the
// byte three times cost more (measured: 150 instructions in a 64-byte call).
constexpr unsigned kItemEnd = 1, kRangeDash = 2;
struct TAfterNumber {
  unsigned char Kind[256];
  constexpr TAfterNumber() : Kind() {
    Kind[static_cast<unsigned char>(',')] = Kind[static_cast<unsigned char>('/')] = kItemEnd;
    Kind[static_cast<unsigned char>('-')] = kRangeDash;
  }
};
constexpr TAfterNumber kAfterNumber;

// The value of the digits from q, the first of which is d, and q past them:
// ten at most, in a loop of a fixed bound that is unrolled. An eleventh digit
// is left where the byte after the number is looked for, and makes the item
// no plain one, as a number of more than ten digits is not.
inline uint64_t CopiedNumber(const char*& q, unsigned d) {
  uint64_t value = d;
  int i = 1;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 10
#endif
  for (; i < 10 && (d = DigitOf(q + i)) < 10; ++i) value = value * 10 + d;
  q += i;
  return value;
}

// The items of a copy of a text, from copy to copyEnd, with a "," after its
// last byte: the end of a text ends its last item as a "," does, so that
// every item, the last too, is a number or "number-number" and a separator,
// and no digit is tested against the end. It stops at the first item that is
// not plain: a digit missing, a second "-", another byte, a number of more
// than ten digits or one above 2147483647. kRoomy: room holds every item the
// copy can hold, so that it is never asked whether it is full. kOrder:
// ascends tells whether every range read names values and begins above the
// last value of the one before, as in nearly every text whose list ascends,
// found as the ranges are read.
template <bool kRoomy, bool kOrder>
inline TPlainScan ScanCopiedItems(const char* const text, const char* const copy, const char* const copyEnd,
                                  TRun* const raw, const size_t room, bool* ascends) {
  const char* q = copy;
  size_t count = 0;
  // Below 0 where the order breaks or a range names nothing: the next first
  // value less one less the last before it, and each last less its first.
  int64_t order = 0, last = -1;
  auto stop = [&](const char* at, bool other) {
    if constexpr (kOrder) *ascends = order >= 0;
    return TPlainScan{text + (at - copy), count, other};
  };
  for (;;) {
    const char* const item = q;
    unsigned d = DigitOf(q);
    // Past the end of an empty text, or an item without digits.
    if (d >= 10) return stop(item, item != copyEnd);
    const uint64_t first = CopiedNumber(q, d);
    unsigned kind = kAfterNumber.Kind[static_cast<unsigned char>(*q)];
    uint64_t second = first;
    if (kind == kRangeDash) {
      d = DigitOf(++q);
      if (d >= 10) return stop(item, true);
      second = CopiedNumber(q, d);
      // A second "-" ends nothing.
      kind = kAfterNumber.Kind[static_cast<unsigned char>(*q)] & kItemEnd;
    }
    // Tested at once (|, not ||): which one fails comes at random.
    if ((kind != kItemEnd) | ((first | second) > 2147483647)) return stop(item, true);
    raw[count].First = static_cast<int32_t>(first);
    raw[count].Last = static_cast<int32_t>(second);
    ++count;
    if constexpr (kOrder) {
      order |= (static_cast<int64_t>(first) - last - 1) | (static_cast<int64_t>(second) - static_cast<int64_t>(first));
      last = static_cast<int64_t>(second);
    }
    // The "," after the text, or the text's own last byte: the text ends.
    if (++q >= copyEnd) return stop(copyEnd, false);
    if (!kRoomy && count == room) return stop(q, false);
  }
}

// A text of at most kShortScanBytes copied, with a "," after it, and read.
template <bool kOrder>
inline TPlainScan ScanCopy(const char* text, const char* end, TRun* raw, size_t room, bool* ascends) {
  const auto n = static_cast<size_t>(end - text);
  char copy[kShortScanBytes + 1];
  CopyShortText(copy, text, n);
  copy[n] = ',';
  // Each item takes a digit and a separator: n / 2 + 1 of them at most.
  return room > n / 2 ? ScanCopiedItems<true, kOrder>(text, copy, copy + n, raw, room, ascends)
                      : ScanCopiedItems<false, kOrder>(text, copy, copy + n, raw, room, ascends);
}

}  // namespace

TPlainScan ScanShortPlainItems(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanCopy<false>(text, end, raw, room, nullptr);
}

TPlainScan ScanShortAscending(const char* text, const char* end, TRun* raw, size_t room, bool& ascends) {
  return ScanCopy<true>(text, end, raw, room, &ascends);
}

TPlainScan ScanPlainItems(const char* text, const char* end, TRun* raw, size_t room) {
  // A text shorter than a block: no level's blocks would read it, and every
  // level reads it as the last bytes of a long one.
  if (end - text <= kShortScanBlock) return ScanShortPlainItems(text, end, raw, room);
  // An item that does not begin with a digit is never plain: where every
  // item is laid out with a space (", "), the scanner is asked once an item,
  // and a kernel's call would cost more than the answer.
  if (static_cast<unsigned char>(*text) - unsigned{'0'} >= 10) return {text, 0, true};
  return ActiveKernels().ScanPlainItems(text, end, raw, room);
}

const char* SkipOrdinaryBytes(const char* p, const char* end) { return ActiveKernels().SkipOrdinaryBytes(p, end); }

const char* FindOperandStop(const char* p) { return ActiveKernels().FindOperandStop(p); }

}  // namespace mirdal
