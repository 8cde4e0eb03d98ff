// SPDX-License-Identifier: MIT
// Bytes shown to a person: on one line, nothing hidden, and how wide that
// line is on a terminal. The one escape of every surface for people.
#ifndef MIRDAL_PEOPLE_DISPLAY_H
#define MIRDAL_PEOPLE_DISPLAY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirdal::people {

// How a character other than ASCII is shown: as it is (a table, where the
// person sees the item as typed), or by its code point, <U+00A0> (a sentence
// about it, where an invisible or look-alike character must be named).
enum class TNonAscii { AsIs, CodePoint };

// Printable ASCII as it is; tab, line feed, carriage return as \t \n \r;
// other control bytes and bytes that are no UTF-8 as \xHH.
std::string Escaped(std::string_view bytes, TNonAscii nonAscii);

// The columns a line of text takes on a terminal: wide characters (CJK,
// full-width forms) two, combining marks and zero-width characters none,
// every other character or byte one.
size_t DisplayWidth(std::string_view text);

// Escaped(bytes, AsIs) if it is at most width columns wide; else the longest
// start of it that leaves room for "..." within width, cut before a
// character or an escape, never inside one, and "...".
std::string EscapedWithin(std::string_view bytes, size_t width);

// The UTF-8 character at the start of bytes: its code point and length, or
// length 0 for a byte that begins no valid character.
struct TCharacter {
  uint32_t CodePoint = 0;
  size_t Length = 0;
};
TCharacter DecodeUtf8(std::string_view bytes);

}  // namespace mirdal::people

#endif
