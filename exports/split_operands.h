// SPDX-License-Identifier: MIT
#ifndef MIRDAL_EXPORTS_SPLIT_OPERANDS_H
#define MIRDAL_EXPORTS_SPLIT_OPERANDS_H

#include <string_view>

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

// The same for the NUL-terminated text of a call (null is the empty text),
// read once: its end is found by the same pass that divides it.
TOperands SplitOperandText(const char* text);

}  // namespace mirdal

#endif
