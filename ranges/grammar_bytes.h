// SPDX-License-Identifier: MIT
// The byte classes of the range-list grammar and of the reading for people,
// defined once for the reader, the reading report and the layer for people.
#ifndef MIRDAL_RANGES_GRAMMAR_BYTES_H
#define MIRDAL_RANGES_GRAMMAR_BYTES_H

namespace mirdal {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// What ends an item.
inline bool IsSeparator(char c) { return c == ',' || c == '/'; }
// White space within a line.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
inline bool IsQuote(char c) { return c == '\'' || c == '"'; }
// How people lay a list out around an item and its "-": white space, line
// breaks and quotes, which the reader ignores without surprise.
inline bool IsSpaceOrQuote(char c) { return IsBlank(c) || c == '\r' || c == '\n' || IsQuote(c); }

}  // namespace mirdal

#endif
