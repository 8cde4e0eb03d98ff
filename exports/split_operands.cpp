// SPDX-License-Identifier: MIT
#include "split_operands.h"

#include "platform/platform.h"
#include "ranges/byte_words.h"

namespace mirdal {

namespace {

// "|", CR and LF end a piece, quotes open a quoted stretch, and a byte of 0x80
// or above may begin a multibyte character: only these need a closer look.
bool IsSpecial(unsigned char c) { return c == '|' || c == '\r' || c == '\n' || c == '\'' || c == '"' || c >= 0x80; }

// The first special byte at or after p, or end; sixteen bytes at a time
// where the processor has vectors, eight where it does not.
const char* SkipOrdinary(const char* p, const char* end) {
  using namespace words;
#if defined(__SSE2__)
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
#endif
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
  while (p != end && !IsSpecial(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

TOperands SplitOperands(std::string_view text) {
  TOperands result;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && result.Count < 2) {
    while (p != end && (*p == '\r' || *p == '\n')) ++p;
    const char* const start = p;
    char quote = 0;
    while (p != end) {
      if (!quote) {
        p = SkipOrdinary(p, end);
        if (p == end) break;
      }
      const char c = *p;
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '|' || c == '\r' || c == '\n') {
        break;
      } else if (c == '\'' || c == '"') {
        quote = c;
      }
      // A byte below 0x80 is a character of its own in every code page.
      p = static_cast<unsigned char>(c) < 0x80 ? p + 1 : platform::CharNext(p, end);
    }
    if (p != start) result.Pieces[result.Count++] = std::string_view(start, static_cast<size_t>(p - start));
    if (p != end) ++p;  // the "|", CR or LF that ended the piece
  }
  return result;
}

}  // namespace mirdal
