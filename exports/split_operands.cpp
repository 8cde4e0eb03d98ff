// SPDX-License-Identifier: MIT
#include "split_operands.h"

#include <cstdint>

#include "platform/platform.h"
#include "ranges/byte_words.h"
#include "ranges/fast_scan.h"

namespace mirdal {

namespace {

// A counted text: its end is known.
struct TCounted {
  const char* const End;
  bool AtEnd(const char* p) const { return p == End; }
  const char* Skip(const char* p) const { return SkipOrdinaryBytes(p, End); }
  const char* EndFrom(const char*) const { return End; }
};

// A NUL-terminated text: its end is found as it is read, in the same pass
// as the bytes that divide it, and otherwise only where a character of
// several bytes needs it. Its stops come a block at a time: a stop in the
// block already read is found from its bits alone.
struct TTerminated {
  mutable TOperandStops Stops = {nullptr, 0};
  mutable const char* End = nullptr;
  static bool AtEnd(const char* p) { return *p == 0; }
  const char* Skip(const char* p) const {
    // Counted as integers: before the first block there is none to count from.
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(Stops.Block);
    if (at < 64) {
      const uint64_t bits = Stops.Bits & (~uint64_t{0} << at);
      if (bits) return Stops.Block + words::LowestSetBit(bits);
      p = Stops.Block + 64;
    }
    Stops = FindOperandStops(p);
    return Stops.Block + words::LowestSetBit(Stops.Bits);
  }
  const char* EndFrom(const char* p) const {
    if (!End) End = p + platform::StrLen(p);
    return End;
  }
};

// The one division of both kinds of text, from p, the start of a piece,
// after the pieces already in result.
template <class Text>
TOperands Split(const char* p, const Text& text, TOperands result) {
  while (!text.AtEnd(p) && result.Count < 2) {
    while (!text.AtEnd(p) && (*p == '\r' || *p == '\n')) ++p;
    const char* const start = p;
    char quote = 0;
    while (true) {
      if (!quote) p = text.Skip(p);
      if (text.AtEnd(p)) break;
      const char c = *p;
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '|' || c == '\r' || c == '\n') {
        break;
      } else if (c == '\'' || c == '"') {
        quote = c;
      }
      // A byte below 0x80 is a character of its own in every code page.
      p = static_cast<unsigned char>(c) < 0x80 ? p + 1 : platform::CharNext(p, text.EndFrom(p));
    }
    if (p != start) result.Pieces[result.Count++] = std::string_view(start, static_cast<size_t>(p - start));
    if (!text.AtEnd(p)) ++p;  // the "|", CR or LF that ended the piece
  }
  return result;
}

}  // namespace

TOperands SplitOperands(std::string_view text) {
  return Split(text.data(), TCounted{text.data() + text.size()}, TOperands());
}

TOperands detail::SplitOperandTextFrom(const char* p, TOperandStops stops, std::string_view first) {
  TTerminated text;
  text.Stops = stops;
  TOperands result;
  if (first.data()) result.Pieces[result.Count++] = first;
  return Split(p, text, result);
}

}  // namespace mirdal
