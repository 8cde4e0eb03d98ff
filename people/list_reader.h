// SPDX-License-Identifier: MIT
// One list read for its notes (and, for explain, its rows): the reading
// report's notes in a person's words, and the notes of the layer's own.
#ifndef MIRDAL_PEOPLE_LIST_READER_H
#define MIRDAL_PEOPLE_LIST_READER_H

#include <string>
#include <string_view>

#include "people/call.h"
#include "ranges/grammar_bytes.h"
#include "ranges/reading_report.h"
#include "ranges/shown_text.h"

namespace mirdal::people {

// The kind of a note of the reading report, as the C interface names it.
inline mirdal_people_note_kind KindOf(TNoteKind kind) {
  switch (kind) {
    case TNoteKind::JoinedDigits:
      return MIRDAL_PEOPLE_JOINED_DIGITS;
    case TNoteKind::EmptyRange:
      return MIRDAL_PEOPLE_EMPTY_RANGE;
    case TNoteKind::SeveralDashes:
      return MIRDAL_PEOPLE_SEVERAL_DASHES;
    case TNoteKind::IgnoredBytes:
      break;
  }
  return MIRDAL_PEOPLE_IGNORED_BYTES;
}

class TListReader final : public TReadingSink {
 public:
  TListReader(TCall& call, TListText& list, TReadingSink* rows)
      : FCall(call), FList(list), FRows(rows), FKeepsItems(rows || call.WantsItems()) {}
  // Spans of what was read are of the list, wherever its piece Read begins.
  void Item(const TReportedItem& read) override {
    // Most items name some value other than 0, and with nobody to give them
    // to need nothing (a column has an item a line).
    if (!FKeepsItems && !(read.Names && read.First == 0 && read.Last == 0)) return;
    TReportedItem item = read;
    item.Span = Shifted(read.Span);
    if (FRows) FRows->Item(item);
    FCall.Item(FList, item);
    if (item.Names && item.First == 0 && item.Last == 0) ZerosOnly(item);
  }
  void Note(const TReadingNote& note) override {
    Emit(KindOf(note.Kind), Shifted(note.Span), note.Sentence, note.Item);
  }
  // With nobody to give items to, only those that name 0 alone matter.
  bool TakesEveryItem() const override { return FKeepsItems; }

 private:
  TByteSpan Shifted(TByteSpan span) const { return {span.Begin + FList.ReadAt, span.End + FList.ReadAt}; }
  // The byte of the library's text at offset (of Given): outside the piece
  // read, the list's own byte (a piece begins after a line feed, which the
  // lookback below never passes over).
  char ReadByte(size_t offset) const {
    const size_t at = offset - FList.Base;
    return at >= FList.ReadAt && at - FList.ReadAt < FList.Read.size() ? FList.Read[at - FList.ReadAt]
                                                                         : FList.Given[offset];
  }
  void Emit(int kind, TByteSpan span, const std::string& sentence, std::string_view item) {
    if (FRows) FRows->Note(TReadingNote{TNoteKind::IgnoredBytes, span, std::string(), sentence});
    FCall.Note(FList, kind, span, sentence, item);
  }
  // "1,000" is 1 and 0 to the library, and "1 000" to the reading for
  // people: what groups the digits of a number elsewhere separates items
  // here.
  void ZerosOnly(const TReportedItem& item) {
    const std::string_view given = FList.Given;
    const size_t base = FList.Base;
    const size_t begin = base + item.Span.Begin, end = base + item.Span.End;
    if (!item.Names || item.First != 0 || item.Last != 0 || end - begin < 2 || begin < base + 2) return;
    const std::string_view zeros = given.substr(begin, end - begin);
    if (zeros.find_first_not_of('0') != std::string_view::npos) return;
    // The separator before the zeros: a comma right before them, or white
    // space that the reading for people made one.
    size_t separator = begin - 1;
    while (separator > base && IsBlank(given[separator]) && ReadByte(separator) != '/') --separator;
    const bool comma = separator == begin - 1 && given[separator] == ',';
    const bool blank = IsBlank(given[separator]) && ReadByte(separator) == '/';
    if ((!comma && !blank) || separator == base || !IsDigit(given[separator - 1])) return;
    size_t before = separator - 1;
    while (before > base && IsDigit(given[before - 1])) --before;
    const std::string grouped = Quoted(given.substr(before, end - before));
    Emit(MIRDAL_PEOPLE_ZEROS_ONLY, item.Span,
         grouped + " is two values, " + std::string(given.substr(before, separator - before)) + " and 0: " +
             (comma ? "',' separates items" : "white space separates numbers") + " (a thousand is 1000)",
         zeros);
  }

  TCall& FCall;
  TListText& FList;
  TReadingSink* FRows;
  bool FKeepsItems;
};

}  // namespace mirdal::people

#endif
