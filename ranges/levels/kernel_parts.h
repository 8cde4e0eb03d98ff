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
  // Takes the number from p to stop, the byte after it; false, taking
  // nothing, when the item is not plain. The blocks alone call it: the last
  // bytes are read by the scanner of short texts.
  auto take = [&](const char* stop, uint64_t value, uint64_t digits) {
    const bool plainNumber = digits - 1 < 10;  // 1 to 10 digits; DigitsValue makes it 0 above 2147483647
    // Compared, for a table's load made the check of long lists 1.4 times
    // slower (parts/check, avx2).
    const char c = *stop;
    const bool dash = c == '-';
    const bool takes = ((c == ',') | (c == '/') | dash) & !(dash & inRange);
    // Tested all at once (|, not ||): which one fails comes at random.
    if (!takes | !plainNumber) return false;
    raw[count].First = static_cast<int32_t>(RangeStartOr(inRange, rangeStart, value));
    raw[count].Last = static_cast<int32_t>(value);
    count += dash ? 0 : 1;
    p = stop + 1;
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
        if (!take(stop, value, digits)) return {itemStart(), count, true};
        if (count == room) return {p, count, false};
      }
    }
  }
  // The last bytes, where whole words would reach past the end, from the
  // first byte of the item being read: the reading of short texts (more
  // bytes than it reads are left only after a number that runs on through a
  // whole block, which is not plain).
  const char* const from = itemStart();
  const TPlainScan rest = ScanShortPlainItems(from, end, raw + count, room - count);
  return {rest.Stop, count + rest.Count, rest.AtOtherItem};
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

// The first stop at or after p (FindOperandStops, fast_scan.h) a word at a
// time, the plain level's: each word read whole at a multiple of eight, the
// bytes of the first one before p taken as digits.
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

// The stop bits (TOperandStops, fast_scan.h) of the 64 bytes at block, a
// multiple of 64, from the word that holds from on, a word at a time: the
// plain level's. A word of digits and ",-./" alone has none; in any other
// each byte is compared exactly with each stop (the quick MarkEqual may mark
// a byte above a match): with the high bits cleared, adding 0x7f to a byte's
// difference from the stop sets its high bit unless the two are equal, and
// no byte carries into the next. The marks are gathered into a byte by one
// multiplication as NonDigitBitsPlain gathers them.
MIRDAL_WHOLE_BLOCKS inline uint64_t StopBitsWords(const char* block, const char* from) {
  using namespace words;
  constexpr uint64_t kLow7 = ~kHighBits;
  uint64_t bits = 0;
  for (auto k = static_cast<unsigned>(from - block) / 8; k < 8; ++k) {
    const uint64_t word = AlignedWord(block + 8 * k);
    if (!MarkOutside(word, ',', '9')) continue;
    const uint64_t low7 = word & kLow7;
    auto differs = [low7](unsigned char c) { return (low7 ^ (kOnes * c)) + kLow7; };
    const uint64_t none = differs(0) & differs('|') & differs('\r') & differs('\n') & differs('\'') & differs('"');
    const uint64_t marks = (~none | word) & kHighBits;
    bits |= (((marks >> 7) * 0x0102040810204080) >> 56) << (8 * k);
  }
  return bits;
}

// FindOperandStops on a level: Stops::Bits(block) gives the stop bits of the
// 64 bytes at a multiple of 64 (BitsFrom(block, from) at least those from
// from's word on), Stops::Find(p) the first stop at or after p as the
// level's widest loop finds it. Where a block is classified in a few
// vector instructions (Stops::kBlocksFirst), the block of p, or the one
// after it, covers nearly every short text at once; past them the loop runs
// to the next stop, and its block is classified once more. Where it takes
// a word at a time, the loop finds the stop first and only its block is
// classified: the 1 KiB call on the plain level spent 2,301 instructions
// in the search against the 1,608 of the loop alone, since a text laid out
// with spaces fails the words' quick test and each of the three blocks then
// took some 400 (parts/call_small/1024, callgrind).
template <class Stops>
MIRDAL_WHOLE_BLOCKS inline TOperandStops FindOperandStopsWith(const char* p) {
  uint64_t fromP;
  const char* block = BlockOf<uint64_t, 64>(p, fromP);
  uint64_t bits = 0;
  if constexpr (Stops::kBlocksFirst) {
    bits = Stops::Bits(block) & fromP;
    if (bits == 0) bits = Stops::Bits(block += 64);
    if (bits != 0) return {block, bits};
    p = block + 64;
  }
  const char* const stop = Stops::Find(p);
  block = BlockOf<uint64_t, 64>(stop, fromP);
  return {block, Stops::BitsFrom(block, stop) & fromP};
}

// FindOperandStops of the plain level, which the WebAssembly one shares.
struct TWordStops {
  static constexpr bool kBlocksFirst = false;
  MIRDAL_WHOLE_BLOCKS static uint64_t BitsFrom(const char* block, const char* from) {
    return StopBitsWords(block, from);
  }
  MIRDAL_WHOLE_BLOCKS static const char* Find(const char* p) { return FindOperandStopWords(p); }
};
MIRDAL_WHOLE_BLOCKS inline TOperandStops FindOperandStopsWords(const char* p) {
  return FindOperandStopsWith<TWordStops>(p);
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
