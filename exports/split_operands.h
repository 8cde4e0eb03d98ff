// SPDX-License-Identifier: MIT
#ifndef MIRDAL_EXPORTS_SPLIT_OPERANDS_H
#define MIRDAL_EXPORTS_SPLIT_OPERANDS_H

#include <cstddef>
#include <string_view>

#include "ranges/byte_words.h"
#include "ranges/fast_scan.h"

namespace mirdal {

// The first two non-empty pieces of an operand text and how many were found
// (0, 1 or 2); later pieces are never needed, so reading stops there.
struct TOperands {
  std::string_view Pieces[2];
  int Count = 0;
};

// Divides an operand text at "|", CR and LF. A quote (' or ") keeps those
// bytes inside the piece up to the next same quote or the end of the text; the
// quotes stay in the piece. CR and LF before a piece are skipped and empty
// pieces are dropped. The text is stepped through by character, so the second
// byte of a double-byte character never divides it or opens a quote.
TOperands SplitOperands(std::string_view text);

namespace detail {
// The division of a NUL-terminated text from p, the start of a piece whose
// first stop, the lowest of stops.Bits, is a quote or a byte of 0x80 or
// above; first is the piece found before it, if any (its data not null).
TOperands SplitOperandTextFrom(const char* p, TOperandStops stops, std::string_view first);
}  // namespace detail

// The same for the NUL-terminated text of a call (null is the empty text),
// read once: its end is found by the same pass that divides it. Inline, for
// the pieces of nearly every text end at a "|" or at the NUL, and then the
// division is the stops of a block or two and a few operations on their
// bits, less than a call and its return of the pieces would cost. A CR or
// LF ends a piece as a "|" does: where SplitOperands skips one before a
// piece, it here ends an empty piece, which is dropped all the same.
inline TOperands SplitOperandText(const char* text) {
  if (!text) return TOperands();
  TOperandStops stops = FindOperandStops(text);
  // The commonest text of all, two pieces and nothing more ("1-10|4-6"),
  // its "|" and its NUL in one block: told from its first two stops alone.
  // The second is read only after a first that is not the NUL: the bits go
  // on past the NUL, the text does not.
  if (const uint64_t rest = stops.Bits & (stops.Bits - 1)) {
    const char* const bar = stops.Block + static_cast<unsigned>(words::LowestSetBit(stops.Bits));
    if (*bar == '|' && bar != text) {
      const char* const end = stops.Block + static_cast<unsigned>(words::LowestSetBit(rest));
      if (*end == 0 && end != bar + 1)
        return TOperands{{std::string_view(text, static_cast<size_t>(bar - text)),
                          std::string_view(bar + 1, static_cast<size_t>(end - bar - 1))},
                         2};
    }
  }
  const char* p = text;
  std::string_view first;
  for (;;) {
    const char* const stop = stops.Block + static_cast<unsigned>(words::LowestSetBit(stops.Bits));
    const auto c = static_cast<unsigned char>(*stop);
    // Of the stops, the NUL, LF, CR and "|" end a piece; the quotes (0x22,
    // 0x27) and the bytes of 0x80 and above are for the whole division.
    if (c >= 0x20 && c != '|') return detail::SplitOperandTextFrom(p, stops, first);
    if (stop != p) {
      const std::string_view piece(p, static_cast<size_t>(stop - p));
      if (first.data()) return TOperands{{first, piece}, 2};
      first = piece;
    }
    if (c == 0) return first.data() ? TOperands{{first, {}}, 1} : TOperands();
    p = stop + 1;
    // The stops are passed in order: the next one is the lowest bit left.
    stops.Bits &= stops.Bits - 1;
    if (stops.Bits == 0) stops = FindOperandStops(stops.Block + 64);
  }
}

}  // namespace mirdal

#endif
