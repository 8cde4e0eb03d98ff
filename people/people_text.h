// SPDX-License-Identifier: MIT
// A person's list made the text the library is to read: the same bytes at
// the same offsets, so that every place found in it is a place of the list
// as given; and places as people count them, by line and column.
#ifndef MIRDAL_PEOPLE_PEOPLE_TEXT_H
#define MIRDAL_PEOPLE_PEOPLE_TEXT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirdal::people {

struct TPeopleText {
  // The list with every line break, and white space between two numbers,
  // made a "/" (which ends an item as "," does), and what is to be skipped
  // silently (a byte-order mark, the NULs of UTF-16) made spaces.
  std::string Text;
  // The list is UTF-16: its NULs were skipped, and a note says so.
  bool Utf16 = false;
  // The offset of a NUL byte in text that is no UTF-16: the list fails.
  std::optional<size_t> Nul;
};

// A list as people write it, made the library's text. Line breaks are LF,
// CR LF (the CR then a space, so the pair makes one break) and CR alone.
TPeopleText ForPeople(std::string_view list);

// Whether the list is of digits and ",-./" alone, as nearly every list a
// program writes is: ForPeople makes it nothing other than itself (no line
// break, blank, quote, mark or NUL in it), so it is read as it is, uncopied.
bool IsLibraryText(std::string_view list);

// A list that is no UTF-16 and holds no NUL is the same made the library's
// text a piece at a time, each piece ending after a line feed (or at the
// end), so that a long list needs no copy of itself: read one after the
// other, the pieces name what ForPeople's text names and give the same
// notes at the same places, shifted by where each begins.
bool ReadsInPieces(std::string_view list);
// The end of the piece from begin: size bytes at most, cut after the last
// line feed in them; a longer line ends its piece.
size_t PieceEnd(std::string_view list, size_t begin, size_t size);
// Bytes [begin, end) of list made the library's text into text (of that
// size, at the same offsets less begin).
void ForPeoplePiece(std::string_view list, size_t begin, size_t end, std::string& text);

// Line and column of offsets in one text, counted from 1: a column in
// characters of UTF-8 (an invalid byte counts as one). A byte-order mark
// that the reading for people skips (skipsMark) takes no column. Offsets
// are found fastest in ascending order, as notes come.
class TLineCounter {
 public:
  explicit TLineCounter(std::string_view text, bool skipsMark = true) : FText(text), FSkipsMark(skipsMark) {}
  struct TLineColumn {
    size_t Line, Column;
  };
  TLineColumn At(size_t offset);

 private:
  std::string_view FText;
  bool FSkipsMark;
  size_t FOffset = 0;  // the counts below are of FText[0, FOffset)
  size_t FLine = 1;
  size_t FColumn = 1;
};

}  // namespace mirdal::people

#endif
