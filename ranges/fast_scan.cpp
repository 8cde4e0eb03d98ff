// SPDX-License-Identifier: MIT
#include "fast_scan.h"

#include <cstdint>
#include <type_traits>

#include "byte_words.h"
#include "scan_level.h"

namespace mirdal {

namespace {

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

// Blocks is the kernel of the level: Blocks::NonDigits(p) gives the bits of
// the 64 bytes from p that are not digits, Blocks::Value(p, digits) what
// DigitsValue gives.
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
    const char c = atEnd ? ',' : *stop;  // the end ends the last item
    const bool dash = c == '-';
    // Tested all at once (|, not ||): which one fails comes at random.
    const bool separator = (c == ',') | (c == '/') | dash;
    const bool plainNumber = digits - 1 < 10;  // 1 to 10 digits; DigitsValue makes it 0 above 2147483647
    if (!separator | !plainNumber | (dash & inRange)) return false;
    raw[count].First = static_cast<int32_t>(inRange ? rangeStart : value);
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
    uint64_t stops = Blocks::NonDigits(block);
    for (;;) {
      while (stops == 0 && end - (block + kBlock) >= kBlock + kReach) stops = Blocks::NonDigits(block += kBlock);
      if (stops == 0) break;
      const char* const stop = block + words::LowestSetBit(stops);
      stops &= stops - 1;
      auto digits = static_cast<uint64_t>(stop - p);
      const uint64_t value = Blocks::Value(p, digits);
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

struct TPlainBlocks {
  static uint64_t NonDigits(const char* p) { return words::NonDigitBitsPlain(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return DigitsValue(p, digits, EightDigitValue); }
};

// Eight bytes at a time, then the last bytes one by one.
const char* SkipOrdinaryBytesPlain(const char* p, const char* const end) {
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

#if defined(MIRDAL_X86_VECTORS)
struct TSse2Blocks {
  MIRDAL_TARGET_SSE2 static uint64_t NonDigits(const char* p) { return words::NonDigitBitsSse2(p); }
  // What EightDigitValue gives, with the vector's multiply-adds of
  // neighbouring 16-bit lanes (SSE2 has no multiply-add of bytes): digits
  // into pairs, pairs into fours, the two fours joined by one multiply.
  // Technique: Lemire's multiply-add digit parsing, in 16-bit lanes.
  MIRDAL_TARGET_SSE2 static uint32_t EightDigits(uint64_t lanes) {
    const __m128i bytes = _mm_set_epi64x(0, static_cast<long long>(lanes));
    const __m128i digits = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    const __m128i pairs = _mm_madd_epi16(digits, _mm_set1_epi32(0x0001000a));  // 10a + b
    const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(0x00010064));  // 100a + b
    const __m128i eight = _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(eight));
  }
  MIRDAL_TARGET_SSE2 static uint64_t Value(const char* p, uint64_t& digits) {
    return DigitsValue(p, digits, EightDigits);
  }
};

// Row n moves the first n of 16 bytes to the end of a vector and clears the
// bytes before them (an index with its high bit set gives 0).
struct TAlignDigits {
  alignas(16) unsigned char Rows[17][16];
  constexpr TAlignDigits() : Rows() {
    for (int n = 0; n <= 16; ++n)
      for (int j = 0; j < 16; ++j) Rows[n][j] = static_cast<unsigned char>(j >= 16 - n ? j - (16 - n) : 0x80);
  }
};
constexpr TAlignDigits kAlignDigits;

struct TAvx2Blocks {
  MIRDAL_TARGET_AVX2 static uint64_t NonDigits(const char* p) { return words::NonDigitBitsAvx2(p); }
  // What DigitsValue gives, for up to sixteen digits without a branch on
  // their number: the digits moved to the end of a vector behind zeros, then
  // joined into pairs, fours and eights by multiply-adds of neighbouring
  // lanes. Technique: Mula, "Parsing series of integers with SIMD", and
  // Lemire's multiply-add digit parsing. The scanner with it must read
  // what ReadItem reads (fast_scan_test.cpp, on every level).
  MIRDAL_TARGET_AVX2 static uint64_t Value(const char* p, uint64_t& digits) {
    const __m128i lanes =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    const unsigned char* const row = kAlignDigits.Rows[digits < 16 ? digits : 16];
    const __m128i align = _mm_load_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i aligned = _mm_shuffle_epi8(lanes, align);
    const __m128i pairs = _mm_maddubs_epi16(aligned, _mm_set1_epi16(0x010a));   // 10a + b
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));    // 100a + b
    const __m128i eights = _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10^4 a + b
    const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
    const auto low = static_cast<uint32_t>(_mm_extract_epi32(eights, 1));
    const uint64_t value = uint64_t{high} * 100000000 + low;
    if (value > 2147483647) digits = 0;
    return value;
  }
};

MIRDAL_KERNEL_SSE2 TPlainScan ScanPlainItemsSse2(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanPlainItemsWith<TSse2Blocks>(text, end, raw, room);
}
MIRDAL_KERNEL_AVX2 TPlainScan ScanPlainItemsAvx2(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanPlainItemsWith<TAvx2Blocks>(text, end, raw, room);
}

// Sixteen bytes at a time, then the word loop for the last ones.
MIRDAL_KERNEL_SSE2 const char* SkipOrdinaryBytesSse2(const char* p, const char* const end) {
  using namespace words;
  const __m128i bar = _mm_set1_epi8('|'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i apostrophe = _mm_set1_epi8('\''), quote = _mm_set1_epi8('"');
  const __m128i comma = _mm_set1_epi8(','), span = _mm_set1_epi8('9' - ',');
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Digits and ",-./" alone, as in nearly every range list: nothing special.
    const __m128i offset = _mm_sub_epi8(x, comma);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset)) == 0xffff) {
      p += 16;
      continue;
    }
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, bar), _mm_cmpeq_epi8(x, cr)),
        _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_or_si128(_mm_cmpeq_epi8(x, apostrophe), _mm_cmpeq_epi8(x, quote))));
    // The high bit of every byte: the bytes of 0x80 and above.
    const int bits = _mm_movemask_epi8(_mm_or_si128(special, x));
    if (bits) return p + LowestSetBit(static_cast<uint64_t>(bits));
    p += 16;
  }
  return SkipOrdinaryBytesPlain(p, end);
}
#endif

}  // namespace

// The level is asked once per call, which reads a batch or a whole operand:
// its cost is nothing beside theirs.
TPlainScan ScanPlainItems(const char* text, const char* end, TRun* raw, size_t room) {
  // An item that does not begin with a digit is never plain: where every
  // item is laid out with a space (", "), the scanner is asked once an item,
  // and a kernel's setup would cost more than the answer.
  if (text != end && static_cast<unsigned char>(*text) - unsigned{'0'} >= 10) return {text, 0, true};
#if defined(MIRDAL_X86_VECTORS)
  switch (ActiveScanLevel()) {
    case TScanLevel::Avx2:
      return ScanPlainItemsAvx2(text, end, raw, room);
    case TScanLevel::Sse2:
      return ScanPlainItemsSse2(text, end, raw, room);
    case TScanLevel::Plain:
      break;
  }
#endif
  return ScanPlainItemsWith<TPlainBlocks>(text, end, raw, room);
}

const char* SkipOrdinaryBytes(const char* p, const char* end) {
#if defined(MIRDAL_X86_VECTORS)
  // Sixteen bytes are as wide as this search gains from: the operands it
  // divides are a few texts, each scanned once.
  if (ActiveScanLevel() != TScanLevel::Plain) return SkipOrdinaryBytesSse2(p, end);
#endif
  return SkipOrdinaryBytesPlain(p, end);
}

}  // namespace mirdal
