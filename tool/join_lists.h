// SPDX-License-Identifier: MIT
// Two range lists given apart (the tool's two arguments, the Python module's
// two strings) made into the one operand text that the library divides.
#ifndef MIRDAL_TOOL_JOIN_LISTS_H
#define MIRDAL_TOOL_JOIN_LISTS_H

#include <string>
#include <string_view>

namespace mirdal {

// The library divides its text at "|", CR and LF, but not inside quotes, and
// drops empty pieces. So each list goes inside double quotes: a "|" or a line
// break of its own stays in it, and an empty list is still an operand. A
// double quote of the list's own would end the quoting early; it is left out,
// which changes nothing, since a range list ignores every byte other than
// digits, ",", "/" and "-" (and the messages quote digits only). A space
// before the closing quote completes an unfinished multibyte character at the
// list's end, which could otherwise take the quote as its second byte.
// Throws std::bad_alloc.
inline std::string JoinLists(std::string_view first, std::string_view second) {
  std::string text;
  text.reserve(first.size() + second.size() + 7);
  auto quoted = [&text](std::string_view list) {
    text += '"';
    for (char c : list)
      if (c != '"') text += c;
    text += " \"";
  };
  quoted(first);
  text += '|';
  quoted(second);
  return text;
}

}  // namespace mirdal

#endif
