// SPDX-License-Identifier: MIT
#include "people/people_text.h"

#include <algorithm>
#include <array>

#include "ranges/byte_words.h"
#include "ranges/grammar_bytes.h"

namespace mirdal::people {

namespace {


// UTF-16 by its byte-order mark, or text of ASCII characters in UTF-16
// without one: of its first 32 units, every one has one byte NUL, on the
// same side, and the other not.
bool LooksUtf16(std::string_view text) {
  if (text.size() >= 2) {
    const auto a = static_cast<unsigned char>(text[0]), b = static_cast<unsigned char>(text[1]);
    if ((a == 0xff && b == 0xfe) || (a == 0xfe && b == 0xff)) return true;
  }
  // Without the mark, two units at least, and whole ones.
  if (text.size() < 4 || text.size() % 2 != 0) return false;
  const size_t units = std::min<size_t>(text.size() / 2, 32);
  const size_t nulSide = text[0] == '\0' ? 0 : 1;
  for (size_t u = 0; u < units; ++u)
    if (text[2 * u + nulSide] != '\0' || text[2 * u + 1 - nulSide] == '\0') return false;
  return true;
}

}  // namespace

namespace {

// One pass over the bytes, most of which (digits, separators) stay. Line
// breaks separate items: a CR before an LF becomes a space, so that the
// pair is one break and no empty item lies between its two bytes. White
// space between two numbers separates them, as people write "1 2 3";
// beside "-" or a separator it is layout, and quotes are layout wherever
// they stand: the first blank of such a stretch becomes the "/". (A
// stretch that reaches a line break never stands between two numbers.)
void MarkSeparators(char* t, size_t n, bool utf16) {
  // The bytes the pass looks at: line breaks, blanks and quotes.
  static constexpr auto kLooked = [] {
    std::array<bool, 256> looked{};
    for (const char c : {'\n', '\r', ' ', '\t', '\v', '\f', '\'', '"'}) looked[static_cast<unsigned char>(c)] = true;
    return looked;
  }();
  for (size_t i = 0; i < n;) {
    while (i < n && !kLooked[static_cast<unsigned char>(t[i])]) ++i;
    if (i == n) break;
    const char c = t[i];
    if (c == '\n') {
      t[i++] = '/';
    } else if (c == '\r') {
      size_t next = i + 1;
      if (utf16 && next < n && t[next] == ' ') ++next;
      t[i++] = next < n && t[next] == '\n' ? ' ' : '/';
    } else if (IsBlank(c) || IsQuote(c)) {
      const size_t begin = i;
      size_t firstBlank = n;
      for (; i < n && (IsBlank(t[i]) || IsQuote(t[i])); ++i)
        if (firstBlank == n && IsBlank(t[i])) firstBlank = i;
      if (firstBlank != n && begin > 0 && IsDigit(t[begin - 1]) && i < n && IsDigit(t[i])) t[firstBlank] = '/';
    }
  }
}

bool HasMark(std::string_view list) { return list.substr(0, 3) == "\xef\xbb\xbf"; }

}  // namespace

TPeopleText ForPeople(std::string_view list) {
  TPeopleText people;
  std::string& t = people.Text;
  t.assign(list.data(), list.size());
  people.Utf16 = LooksUtf16(list);
  if (people.Utf16) {
    if (t.size() >= 2 && static_cast<unsigned char>(t[0]) >= 0xfe) t[0] = t[1] = ' ';
    for (char& c : t)
      if (c == '\0') c = ' ';
  } else {
    if (HasMark(list)) t[0] = t[1] = t[2] = ' ';
    const size_t nul = list.find('\0');
    if (nul != std::string_view::npos) people.Nul = nul;
  }
  MarkSeparators(t.data(), t.size(), people.Utf16);
  return people;
}

bool IsLibraryText(std::string_view list) {
  const char* p = list.data();
  const char* const end = p + list.size();
  for (; end - p >= 8; p += 8)
    if (words::MarkOutside(words::Load(p), ',', '9')) return false;
  for (; p != end; ++p)
    if (static_cast<unsigned char>(*p) - unsigned{','} > unsigned{'9' - ','}) return false;
  return true;
}

bool ReadsInPieces(std::string_view list) { return !LooksUtf16(list) && list.find('\0') == std::string_view::npos; }

size_t PieceEnd(std::string_view list, size_t begin, size_t size) {
  if (list.size() - begin <= size) return list.size();
  const std::string_view window = list.substr(begin, size);
  size_t lf = window.rfind('\n');
  if (lf != std::string_view::npos) return begin + lf + 1;
  lf = list.find('\n', begin + size);
  return lf == std::string_view::npos ? list.size() : lf + 1;
}

void ForPeoplePiece(std::string_view list, size_t begin, size_t end, std::string& text) {
  text.assign(list.data() + begin, end - begin);
  if (begin == 0 && HasMark(list)) {
    for (size_t i = 0; i < 3 && i < text.size(); ++i) text[i] = ' ';
  }
  MarkSeparators(text.data(), text.size(), false);
}

TLineCounter::TLineColumn TLineCounter::At(size_t offset) {
  if (offset < FOffset) *this = TLineCounter(FText, FSkipsMark);
  if (offset > FText.size()) offset = FText.size();
  // A byte-order mark is skipped unseen: it takes no column.
  if (FSkipsMark && FOffset == 0 && offset >= 3 && HasMark(FText)) FOffset = 3;
  for (; FOffset < offset; ++FOffset) {
    const char c = FText[FOffset];
    if (c == '\n' || (c == '\r' && (FOffset + 1 == FText.size() || FText[FOffset + 1] != '\n'))) {
      ++FLine;
      FColumn = 1;
    } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xc0) != 0x80) {
      ++FColumn;
    }
  }
  return {FLine, FColumn};
}

}  // namespace mirdal::people
