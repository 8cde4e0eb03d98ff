// SPDX-License-Identifier: MIT
// Bytes shown to a person on one line, nothing hidden: the one escape of the
// reading report's sentences and of every surface for people.
#ifndef MIRDAL_RANGES_SHOWN_TEXT_H
#define MIRDAL_RANGES_SHOWN_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirdal {

// The UTF-8 character at the start of bytes: its code point and length, or
// length 0 for a byte that begins no valid character.
struct TCharacter {
  uint32_t CodePoint = 0;
  size_t Length = 0;
};
TCharacter DecodeUtf8(std::string_view bytes);

// How a character other than ASCII is shown: as it is (a table, where the
// person sees the item as typed); by its code point, <U+00A0>; or as it is
// unless invisible or easily taken for another (white space and format
// characters, dashes, full-width forms), which are named by code point:
// the style of a sentence.
enum class TNonAscii { AsIs, CodePoint, Lookalikes };

// Whether a character is one that Lookalikes names by its code point.
bool IsLookalike(uint32_t codePoint);

// Printable ASCII as it is; tab, line feed, carriage return as \t \n \r;
// other control bytes and bytes that are no UTF-8 as \xHH. EscapeInto
// gives the escaped text to put a piece at a time, allocating nothing.
template <class Put>
void EscapeInto(std::string_view bytes, TNonAscii nonAscii, Put&& put);
std::string Escaped(std::string_view bytes, TNonAscii nonAscii);

// Bytes quoted in a sentence, escaped as Lookalikes: in single quotes, or
// in double quotes when they hold a single quote and no double one ("it's"),
// else with each single quote escaped (\').
std::string Quoted(std::string_view bytes);
// The same for an item, shown whole if short, else by its two ends and its
// length, so that a note on a million-digit item stays one line.
std::string QuotedItem(std::string_view item);

namespace detail {
// value in hexadecimal at out, in at least width digits, from digits (the
// sixteen of either case); returns the end. Written by hand rather than by
// snprintf, whose formatting of every kind, floating point among them,
// would otherwise come into a build that formats nothing else.
inline char* WriteHex(char* out, uint32_t value, int width, const char* digits) {
  int n = 1;
  while (n < 8 && (value >> (4 * n)) != 0) ++n;
  if (n < width) n = width;
  for (int k = n - 1; k >= 0; --k) *out++ = digits[(value >> (4 * k)) & 0xf];
  return out;
}
}  // namespace detail

template <class Put>
void EscapeInto(std::string_view bytes, TNonAscii nonAscii, Put&& put) {
  char hex[16];
  size_t plain = 0;  // the start of the bytes shown as they are, not yet put
  for (size_t i = 0; i < bytes.size();) {
    const auto u = static_cast<unsigned char>(bytes[i]);
    if (u >= 0x20 && u < 0x7f) {
      ++i;
      continue;
    }
    const TCharacter c = u < 0x80 ? TCharacter{} : DecodeUtf8(bytes.substr(i));
    if (c.Length > 0 &&
        (nonAscii == TNonAscii::AsIs || (nonAscii == TNonAscii::Lookalikes && !IsLookalike(c.CodePoint)))) {
      i += c.Length;
      continue;
    }
    if (i > plain) put(bytes.substr(plain, i - plain));
    if (u == '\t' || u == '\n' || u == '\r') {
      put(u == '\t' ? "\\t" : u == '\n' ? "\\n" : "\\r");
      ++i;
    } else if (c.Length == 0) {
      hex[0] = '\\';
      hex[1] = 'x';
      detail::WriteHex(hex + 2, u, 2, "0123456789abcdef");
      put(std::string_view(hex, 4));
      ++i;
    } else {
      hex[0] = '<';
      hex[1] = 'U';
      hex[2] = '+';
      char* const end = detail::WriteHex(hex + 3, c.CodePoint, 4, "0123456789ABCDEF");
      *end = '>';
      put(std::string_view(hex, static_cast<size_t>(end + 1 - hex)));
      i += c.Length;
    }
    plain = i;
  }
  if (bytes.size() > plain) put(bytes.substr(plain));
}

}  // namespace mirdal

#endif
