// SPDX-License-Identifier: MIT
// What the levels' kernels are built of: the attributes that compile a kernel
// for its level alone, and the scanner of plain items that every level runs
// with its own block classifier and number conversion. Included only by the
// files of ranges/levels/.
#ifndef MIRDAL_RANGES_LEVELS_KERNEL_PARTS_H
#define MIRDAL_RANGES_LEVELS_KERNEL_PARTS_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ranges/byte_words.h"
#include "ranges/fast_scan.h"

// The vector kernels are compiled for their level alone, whatever the flags
// of the rest of the library, and run only where the processor's report
// chose their table. A kernel has every helper it calls inlined into it
// (flatten), so that they are compiled for its level too.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define MIRDAL_X86_VECTORS 1
#if defined(__GNUC__) || defined(__clang__)
#define MIRDAL_TARGET_SSE2 __attribute__((target("sse2")))
#define MIRDAL_TARGET_AVX2 __attribute__((target("avx2")))
#define MIRDAL_KERNEL_SSE2 __attribute__((target("sse2"), flatten))
#define MIRDAL_KERNEL_AVX2 __attribute__((target("avx2"), flatten))
#else
#define MIRDAL_TARGET_SSE2
#define MIRDAL_TARGET_AVX2
#define MIRDAL_KERNEL_SSE2
#define MIRDAL_KERNEL_AVX2
#endif
#endif

// A kernel that reads whole aligned blocks of a NUL-terminated text, some
// bytes of which may lie before the text or after its NUL (never in another
// page): such reads are what it means, not faults for AddressSanitizer.
#if defined(__GNUC__) || defined(__clang__)
#define MIRDAL_WHOLE_BLOCKS __attribute__((no_sanitize_address))
#else
#define MIRDAL_WHOLE_BLOCKS
#endif

// Tells the compiler what a test just made sure of, so that the code after
// it drops the tests it would repeat.
#if defined(__GNUC__) || defined(__clang__)
#define MIRDAL_ASSUME(condition) ((condition) ? void(0) : __builtin_unreachable())
#elif defined(_MSC_VER)
#define MIRDAL_ASSUME(condition) __assume(condition)
#else
#define MIRDAL_ASSUME(condition) void(0)
#endif

namespace mirdal::levels {

// The block of size bytes (a power of two) that holds p, and the bits of its
// bytes from p on.
template <class Bits, unsigned size>
inline const char* BlockOf(const char* p, Bits& fromP) {
  const auto at = reinterpret_cast<uintptr_t>(p);
  fromP = static_cast<Bits>(~Bits{0} << (at & (size - 1)));
  return reinterpret_cast<const char*>(at & ~uintptr_t{size - 1});
}

// The value of eight digits held as byte values 0 to 9, the first digit in
// the lowest byte: neighbouring digits are joined into pairs, then pairs into
// the whole with two multiplications, each placing two lanes at once; it must
// equal the byte loop of ReadItem (fast_scan_test.cpp). Technique: SWAR digit
// parsing (Lemire, "Quickly parsing eight digits").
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
// The shift, 64 - 8n, is taken modulo 64 (one negation, no subtraction from
// a constant loaded first).
inline uint64_t LeadingDigits(uint64_t word, int n) {
  return (word - words::kOnes * '0') << ((0u - 8u * static_cast<unsigned>(n)) & 63u);
}

// Reads the digits at p and steps past them; digits is their number and the
// result their value (meaningless past ten digits, which are never plain:
// the step may then stop after the eleventh).
// Byte by byte: only short texts and the last bytes of long ones come here.
inline uint64_t ReadDigits(const char*& p, const char* end, uint64_t& digits) {
  const char* const start = p;
  uint64_t value = 0;
  auto digit = [&] { return static_cast<unsigned>(static_cast<unsigned char>(*p) - unsigned{'0'}); };
  if (end - p > 10) {
    // Eleven bytes end any plain number (ten digits at most) or show it is
    // none: where the text holds them, no byte is tested for the end, and
    // the loop of a fixed bound is unrolled.
    for (int i = 0; i < 11 && digit() < 10; ++i, ++p) value = value * 10 + digit();
  } else {
    for (; p != end && digit() < 10; ++p) value = value * 10 + digit();
  }
  digits = static_cast<uint64_t>(p - start);
  // A value above the largest is no plain number either.
  if (value > 2147483647) digits = 0;
  return value;
}

// The value of the digits at p, of which there are digits, reading 16 bytes
// from p whatever their number; past ten digits the result means nothing (a
// number that long is never plain). Only ten digits can exceed 2147483647:
// digits becomes 0 then, which no plain number has. eight is the level's
// EightDigitValue.
template <class Eight>
inline uint64_t DigitsValue(const char* p, uint64_t& digits, Eight eight) {
  using namespace words;
  const uint64_t low = Load(p);
  if (digits <= 8) return digits ? eight(LeadingDigits(low, static_cast<int>(digits))) : 0;
  // Nine or ten digits: the one or two after the first eight are taken alone.
  const uint64_t high = Load(p + 8) - kOnes * '0';
  const uint64_t ninth = high & 0xff, tenth = (high >> 8) & 0xff;
  const bool ten = digits != 9;
  const uint64_t value =
      uint64_t{eight(low - kOnes * '0')} * (ten ? 100 : 10) + (ten ? ninth * 10 + tenth : ninth);
  if (value > 2147483647) digits = 0;
  return value;
}

// Where a plain item's number may begin: a scan of the text from before it
// back over its digits.
inline const char* DigitsStart(const char* text, const char* q) {
  while (q != text && static_cast<unsigned char>(q[-1]) - unsigned{'0'} < 10) --q;
  return q;
}

// Bytes a block of the scanner covers, and the bytes after a number's first
// digit its conversion may read.
constexpr ptrdiff_t kBlock = 64, kReach = 16;

// What a byte after a number makes of it, for the scanner: nothing plain
// (0), the end of its item ("," or "/"), or the "-" of a range.
constexpr unsigned kItemEnd = 1, kRangeDash = 2;
struct TItemEnds {
  unsigned char Kind[256];
  constexpr TItemEnds() : Kind() {
    Kind[static_cast<unsigned char>(',')] = Kind[static_cast<unsigned char>('/')] = kItemEnd;
    Kind[static_cast<unsigned char>('-')] = kRangeDash;
  }
};
constexpr TItemEnds kItemEnds;
// Bit kind + 4 * (within a range) set where the number may be taken: after
// any separator outside a range, after one that ends the item within one.
constexpr unsigned kTakes = 1u << kItemEnd | 1u << kRangeDash | 1u << (4 + kItemEnd);

// The first value of a run: the range's start within a range, else the
// value. Chosen by a mask: a compiler that made a branch of the choice (as
// GCC 12 did in the scanner's loops) guesses wrong at random on long lists
// (parts/check/1000000, plain: 16.7 ms with the branch, 13.7 with the mask;
// sse2 14.7 and 10.9).
inline uint64_t RangeStartOr(bool inRange, uint64_t rangeStart, uint64_t value) {
  const uint64_t within = 0 - static_cast<uint64_t>(inRange);
  return (rangeStart & within) | (value & ~within);
}

// The scanner of plain items (ScanPlainItems in fast_scan.h) on a level's
// kernel: Blocks::NonDigits(p) gives the bits of the 64 bytes from p that are
// not digits, Blocks::Value(p, digits) what DigitsValue gives.
//
// Every separator writes a candidate item into raw, which counts only when
// the separator ends the item: after a "-" the next separator overwrites it.
template <class Blocks>
inline TPlainScan ScanPlainItemsWith(const char* const text, const char* const end, TRun* raw, size_t room) {
  const char* p = text;  // where the number being read begins
  size_t count = 0;
  bool inRange = false;
  uint64_t rangeStart = 0;
  // Takes the number from p to stop, a separator or the end of the text;
  // false, taking nothing, when the item is not plain.
  auto take = [&](const char* stop, uint64_t value, uint64_t digits, auto mayEnd) {
    const bool atEnd = decltype(mayEnd)::value && stop == end;
    const bool plainNumber = digits - 1 < 10;  // 1 to 10 digits; DigitsValue makes it 0 above 2147483647
    bool takes, dash;
    if constexpr (decltype(mayEnd)::value) {
      // The last bytes, a number at a time: the byte after it told by the
      // table (measured: 150 instructions less in a 64-byte call). The end
      // ends the last item as a "," would. A separator ends the number;
      // within a range only one that ends the item.
      const unsigned kind = atEnd ? kItemEnd : kItemEnds.Kind[static_cast<unsigned char>(*stop)];
      takes = (kTakes >> (kind | (inRange ? 4u : 0u))) & 1;
      dash = kind == kRangeDash;
    } else {
      // The blocks: compared, for the table's load made the check of long
      // lists 1.4 times slower (parts/check, avx2).
      const char c = *stop;
      dash = c == '-';
      takes = ((c == ',') | (c == '/') | dash) & !(dash & inRange);
    }
    // Tested all at once (|, not ||): which one fails comes at random.
    if (!takes | !plainNumber) return false;
    // The blocks of long lists by a mask; the last bytes as before, where
    // the mask cost a short call two instructions a number.
    if constexpr (decltype(mayEnd)::value) {
      raw[count].First = static_cast<int32_t>(inRange ? rangeStart : value);
    } else {
      raw[count].First = static_cast<int32_t>(RangeStartOr(inRange, rangeStart, value));
    }
    raw[count].Last = static_cast<int32_t>(value);
    count += dash ? 0 : 1;
    p = atEnd ? stop : stop + 1;
    rangeStart = value;
    inRange = dash;
    return true;
  };
  // Where the item being read begins: p, or within a range the start of its
  // first number, which only digits separate from the "-". Found only when
  // needed, which keeps it out of the loop.
  auto itemStart = [&] { return inRange ? DigitsStart(text, p - 1) : p; };
  // Separators are found 64 bytes at a time, as the bits of a mask, so that
  // where a number ends never waits on reading the one before; every number
  // is then read from its first byte with whole words, 16 bytes of which
  // must lie in the text.
  if (end - text >= kBlock + kReach) {
    const char* block = text;
    uint64_t stops = Blocks::NonDigits(block);
    // The next block with its kReach bytes after it; at the end, the 64
    // bytes that end kReach before the end, less the ones seen already, so
    // that no more than kReach bytes and the number they end are left to
    // the last bytes' loop (at 1 KiB a text's last 16 to 79 bytes went there,
    // a tenth of its numbers at twice the cost of a block's).
    auto nextBlock = [&] {
      const char* const next = block + kBlock;
      if (end - next >= kBlock + kReach) {
        stops = Blocks::NonDigits(block = next);
        return true;
      }
      if (end - next <= kReach) return false;
      block = end - (kBlock + kReach);
      stops = Blocks::NonDigits(block) & (~uint64_t{0} << (next - block));
      return true;
    };
    // Bit (separator - ',') + 4 * (within a range) set where the separator
    // takes the number before it: ",", "-" and "/", within a range "," and
    // "/" (the bytes ",-./" are 0 to 3 from ','). Small enough to be an
    // instruction's own operand.
    constexpr unsigned kTaken = 0x0b | 0x09 << 4;
    for (;;) {
      while (stops == 0 && nextBlock()) {
      }
      if (stops == 0) break;
      // Nearly every number: one to eight digits and a separator that takes
      // it, told by one bit of a register rather than by take's comparisons
      // (1 KiB texts, callgrind: 62 instructions a number on avx2 before),
      // in a loop of their own that keeps its runs' end in a pointer. A
      // block has at most 64 numbers: with room for 64 runs more the loop
      // does not look for the room's end.
      TRun* out = raw + count;
      TRun* const full = raw + room;
      // True when the room is full.
      auto common = [&](auto roomy) {
        do {
          const char* const stop = block + static_cast<unsigned>(words::LowestSetBit(stops));
          uint64_t digits = static_cast<uint64_t>(stop - p);
          const unsigned kind = static_cast<unsigned>(static_cast<unsigned char>(*stop)) - ',';
          // kind 4 to 7 would be the digits '0' to '3', which end no number:
          // one comparison tests the digits and the separator.
          if (!(((digits - 1) | kind) < 8 && ((kTaken >> (kind + (inRange ? 4 : 0))) & 1))) break;
          stops &= stops - 1;
          MIRDAL_ASSUME(digits - 1 < 8);
          const uint64_t value = Blocks::Value(p, digits);
          const bool dash = kind == '-' - ',';
          if constexpr (decltype(roomy)::value) {
            // Within a range its run's first value is the one its "-"
            // stored: the value goes to the next run, room for which the
            // block is sure of, and which the next number writes again.
            out[inRange ? 1 : 0].First = static_cast<int32_t>(value);
          } else {
            out->First = static_cast<int32_t>(RangeStartOr(inRange, rangeStart, value));
          }
          out->Last = static_cast<int32_t>(value);
          out += dash ? 0 : 1;
          p = stop + 1;
          rangeStart = value;
          inRange = dash;
          if (!decltype(roomy)::value && out == full) return true;
        } while (stops != 0);
        return false;
      };
      if (full - out >= kBlock) {
        common(std::true_type());
      } else if (common(std::false_type())) {
        return {p, room, false};
      }
      count = static_cast<size_t>(out - raw);
      // Any other number, and the rest of its block, by take: the lists
      // that have such numbers (of nine digits, say) have them throughout,
      // and a test of each for a way back would cost them more than the
      // common loop saves them.
      while (stops != 0) {
        const char* const stop = block + words::LowestSetBit(stops);
        stops &= stops - 1;
        auto digits = static_cast<uint64_t>(stop - p);
        const uint64_t value = Blocks::Value(p, digits);
        if (!take(stop, value, digits, std::false_type())) return {itemStart(), count, true};
        if (count == room) return {p, count, false};
      }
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

// The search of SkipOrdinaryBytes eight bytes at a time, then the last bytes
// one by one: the plain level's, and the tail of the vector levels'.
inline const char* SkipOrdinaryWords(const char* p, const char* const end) {
  using namespace words;
  while (end - p >= 8) {
    const uint64_t word = Load(p);
    // Digits and ",-./" alone, as in nearly every range list: nothing special.
    if (MarkOutside(word, ',', '9')) {
      const uint64_t special = MarkEqual(word, '|') | MarkEqual(word, '\r') | MarkEqual(word, '\n') |
                               MarkEqual(word, '\'') | MarkEqual(word, '"') | (word & kHighBits);
      if (special) return p + LowestMarkedByte(special);
    }
    p += 8;
  }
  while (p != end && !IsOperandSpecial(*p)) ++p;
  return p;
}

// The word at block, a multiple of eight, as words::Load gives it.
MIRDAL_WHOLE_BLOCKS inline uint64_t AlignedWord(const char* block) {
#if defined(__GNUC__) || defined(__clang__)
  typedef uint64_t __attribute__((may_alias)) TWord;
  uint64_t word = *reinterpret_cast<const TWord*>(block);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
#else
  return words::Load(block);
#endif
}

// FindOperandStop a word at a time, the plain level's: each word read whole
// at a multiple of eight, the bytes of the first one before p taken as
// digits.
MIRDAL_WHOLE_BLOCKS inline const char* FindOperandStopWords(const char* p) {
  using namespace words;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const char* block = reinterpret_cast<const char*>(at & ~uintptr_t{7});
  const uint64_t before = (uint64_t{1} << (8 * (at & 7))) - 1;
  uint64_t word = (AlignedWord(block) & ~before) | (kOnes * '0' & before);
  for (;;) {
    // Digits and ",-./" alone, as in nearly every range list: no stop (the
    // NUL is outside them too).
    if (MarkOutside(word, ',', '9')) {
      const uint64_t stop = MarkEqual(word, 0) | MarkEqual(word, '|') | MarkEqual(word, '\r') |
                            MarkEqual(word, '\n') | MarkEqual(word, '\'') | MarkEqual(word, '"') |
                            (word & kHighBits);
      if (stop) return block + LowestMarkedByte(stop);
    }
    block += 8;
    word = AlignedWord(block);
  }
}

#if defined(MIRDAL_X86_VECTORS)
// SkipOrdinaryBytes of the SSE2 level, which the levels above share
// (sse2.cpp).
const char* SkipOrdinaryBytesSse2(const char* p, const char* end);
#endif

// RunDigits a value at a time: the end of a vector level's.
inline bool RunDigitsWords(const TRun* runs, size_t count, uint64_t* firsts, uint64_t* lasts) {
  uint32_t outside = 0;
  for (size_t i = 0; i < count; ++i) {
    // Below 0 is above 99999999 too, unsigned.
    const auto first = static_cast<uint32_t>(runs[i].First), last = static_cast<uint32_t>(runs[i].Last);
    outside |= static_cast<uint32_t>(first > 99999999u) | static_cast<uint32_t>(last > 99999999u);
    firsts[i] = EightDigits(first);
    lasts[i] = EightDigits(last);
  }
  return outside == 0;
}

}  // namespace mirdal::levels

#endif
