// SPDX-License-Identifier: MIT
#include "shown_text.h"

namespace mirdal {

TCharacter DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  uint32_t point = 0, least = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, point = lead & 0x1fu, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, point = lead & 0x0fu, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, point = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (bytes.size() < length) return {};
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xc0) != 0x80) return {};
    point = point << 6 | (c & 0x3fu);
  }
  // Over-long forms, surrogates and points above the last are no UTF-8.
  if (point < least || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) return {};
  return {point, length};
}

bool IsLookalike(uint32_t p) {
  // White space, format and zero-width characters; hyphens, dashes and
  // minus signs; dots and quotes that pass for ASCII's; the full-width forms
  // of ASCII and the ideographic space.
  return p == 0x85 || p == 0xa0 || p == 0xad || p == 0x2bc || p == 0x1680 || p == 0x180e ||
         (p >= 0x2000 && p <= 0x200f) || (p >= 0x2010 && p <= 0x2015) || (p >= 0x2018 && p <= 0x201f) ||
         (p >= 0x2024 && p <= 0x2026) || (p >= 0x2028 && p <= 0x202f) || p == 0x205f ||
         (p >= 0x2060 && p <= 0x2064) || p == 0x2212 || p == 0x2215 || p == 0x2236 || p == 0x3000 ||
         p == 0xfe58 || p == 0xfe63 || p == 0xfeff || (p >= 0xff01 && p <= 0xff5e);
}

std::string Escaped(std::string_view bytes, TNonAscii nonAscii) {
  std::string shown;
  shown.reserve(bytes.size());
  EscapeInto(bytes, nonAscii, [&shown](std::string_view piece) { shown += piece; });
  return shown;
}

namespace {

// The quote that encloses bytes, and whether a single quote among them is
// escaped.
char QuoteFor(std::string_view bytes) {
  const bool single = bytes.find('\'') != std::string_view::npos;
  return single && bytes.find('"') == std::string_view::npos ? '"' : '\'';
}

void AppendShown(std::string& out, std::string_view bytes, char quote) {
  EscapeInto(bytes, TNonAscii::Lookalikes, [&](std::string_view piece) {
    if (quote == '"') {
      out += piece;
      return;
    }
    for (const char c : piece) {
      if (c == '\'') out += '\\';
      out += c;
    }
  });
}

}  // namespace

std::string Quoted(std::string_view bytes) {
  const char quote = QuoteFor(bytes);
  std::string out(1, quote);
  AppendShown(out, bytes, quote);
  return out += quote;
}

std::string QuotedItem(std::string_view item) {
  constexpr size_t kWhole = 64, kEnd = 28;
  if (item.size() <= kWhole) return Quoted(item);
  // The cuts fall before a byte that begins a character in UTF-8.
  auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; };
  size_t head = kEnd, tail = item.size() - kEnd;
  while (head > 0 && continues(item[head])) --head;
  while (tail < item.size() && continues(item[tail])) ++tail;
  const char quote = QuoteFor(item);
  std::string out(1, quote);
  AppendShown(out, item.substr(0, head), quote);
  out += "...";
  AppendShown(out, item.substr(tail), quote);
  out += quote;
  return out + " (" + std::to_string(item.size()) + " bytes)";
}

}  // namespace mirdal
