// SPDX-License-Identifier: MIT
// Bytes shown to a person: the one escape (ranges/shown_text.h), how wide a
// line is on a terminal, and an item cut to a width.
#ifndef MIRDAL_PEOPLE_DISPLAY_H
#define MIRDAL_PEOPLE_DISPLAY_H

#include <cstddef>
#include <string>
#include <string_view>

#include "ranges/shown_text.h"

namespace mirdal::people {

// The columns a line of text takes on a terminal: wide characters (CJK,
// full-width forms) two, combining marks and zero-width characters none,
// every other character or byte one.
size_t DisplayWidth(std::string_view text);

// Escaped(bytes, AsIs) if it is at most width columns wide; else the longest
// start of it that leaves room for "..." within width, cut before a
// character or an escape, never inside one, and "...".
std::string EscapedWithin(std::string_view bytes, size_t width);

}  // namespace mirdal::people

#endif
