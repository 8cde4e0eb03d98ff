// SPDX-License-Identifier: MIT
#include "people/display.h"


namespace mirdal::people {

namespace {

// The ranges of Unicode's East Asian wide and full-width characters, and of
// the marks that take no column, in the few blocks where they are common;
// a terminal agrees with these for the characters people put in lists.
struct TPointRange {
  uint32_t First, Last;
};
constexpr TPointRange kWide[] = {
    {0x1100, 0x115f}, {0x2e80, 0x303e}, {0x3041, 0x33ff}, {0x3400, 0x4dbf}, {0x4e00, 0x9fff},
    {0xa000, 0xa4cf}, {0xac00, 0xd7a3}, {0xf900, 0xfaff}, {0xfe30, 0xfe4f}, {0xff00, 0xff60},
    {0xffe0, 0xffe6}, {0x1f300, 0x1f64f}, {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
};
constexpr TPointRange kNone[] = {
    {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x0610, 0x061a}, {0x064b, 0x065f},
    {0x200b, 0x200f}, {0x202a, 0x202e}, {0x2060, 0x2064}, {0x20d0, 0x20ff}, {0xfe00, 0xfe0f},
    {0xfe20, 0xfe2f}, {0xfeff, 0xfeff},
};

template <size_t N>
bool In(const TPointRange (&ranges)[N], uint32_t point) {
  for (const TPointRange& r : ranges)
    if (point >= r.First && point <= r.Last) return true;
  return false;
}

size_t Width(const TCharacter& c) {
  if (c.Length <= 1) return 1;
  if (In(kNone, c.CodePoint)) return 0;
  return In(kWide, c.CodePoint) ? 2 : 1;
}

}  // namespace

size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++width;
      ++i;
      continue;
    }
    const TCharacter c = DecodeUtf8(text.substr(i));
    width += Width(c);
    i += c.Length == 0 ? 1 : c.Length;
  }
  return width;
}

std::string EscapedWithin(std::string_view bytes, size_t width) {
  std::string whole = Escaped(bytes, TNonAscii::AsIs);
  if (DisplayWidth(whole) <= width) return whole;
  constexpr std::string_view kMore = "...";
  const size_t room = width > kMore.size() ? width - kMore.size() : 0;
  std::string cut;
  size_t used = 0;
  for (size_t i = 0; i < bytes.size();) {
    const TCharacter c = DecodeUtf8(bytes.substr(i));
    const size_t length = c.Length == 0 ? 1 : c.Length;
    const std::string shown = Escaped(bytes.substr(i, length), TNonAscii::AsIs);
    const size_t w = DisplayWidth(shown);
    if (used + w > room) break;
    cut += shown;
    used += w;
    i += length;
  }
  return cut += kMore;
}

}  // namespace mirdal::people
