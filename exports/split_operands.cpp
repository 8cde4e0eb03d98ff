// SPDX-License-Identifier: MIT
#include "split_operands.h"

#include "platform/platform.h"
#include "ranges/fast_scan.h"

namespace mirdal {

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
        p = SkipOrdinaryBytes(p, end);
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
