// SPDX-License-Identifier: MIT
// The lists of a call read as people write them: for their notes, places
// and items, then for their values, whole or a piece at a time.
#include <algorithm>

#include "people/call.h"
#include "people/list_reader.h"
#include "ranges/grammar_bytes.h"
#include "ranges/shown_text.h"

namespace mirdal::people {

mirdal_people_place TCall::PlaceOf(const TListText& list, TByteSpan span) {
  if (FCounted != &list || !FCounter) {
    FCounter.emplace(list.Given, !list.OfText);
    FCounted = &list;
  }
  mirdal_people_place place{};
  place.list = list.Number;
  place.begin = list.Base + span.Begin;
  place.end = list.Base + std::max(span.End, span.Begin + 1);
  if (place.end > list.Given.size()) place.end = std::max(list.Given.size(), place.begin);
  const TLineCounter::TLineColumn at = FCounter->At(place.begin);
  place.line = at.Line;
  place.column = at.Column;
  return place;
}

// An item to the caller, its span as it is (an empty item has none).
void TCall::Item(const TListText& list, const TReportedItem& item) {
  if (!FDeliver || !FCall.item) return;
  mirdal_people_item given{};
  given.place = PlaceOf(list, item.Span);
  given.place.end = list.Base + item.Span.End;
  given.names = item.Names ? 1 : 0;
  given.first = item.Names ? item.First : 0;
  given.last = item.Names ? item.Last : 0;
  if (FCall.item(FCall.context, &given) == 0) throw Stopped();
}

void TCall::Note(const TListText& list, int kind, TByteSpan span, const std::string& sentence,
                 std::string_view item) {
  if (!FDeliver) return;
  ++FCall.notes;
  const mirdal_people_place place = PlaceOf(list, span);
  if (Strict() && !FFirstNote) {
    TPersonFailure f;
    f.Kind = MIRDAL_PEOPLE_FAILED_NOTE;
    f.Placed = true;
    f.Place = place;
    f.ItemPlace = place;
    f.Message = sentence;
    f.Sentence = sentence;
    f.Item = std::string(item);
    FFirstNote = std::move(f);
  }
  if (!FCall.note) return;
  mirdal_people_note note{};
  note.kind = kind;
  note.place = place;
  note.sentence = sentence.data();
  note.sentence_size = sentence.size();
  note.item = item.data();
  note.item_size = item.size();
  if (FCall.note(FCall.context, &note) == 0) throw Stopped();
}

void TCall::ReadFor(TListText& list, TReadingSink* rows) {
  if (list.People.Utf16 && FDeliver)
    Note(list, MIRDAL_PEOPLE_UTF16, {0, list.Given.size()},
         "the list is UTF-16 text, read byte by byte with its NUL bytes skipped (convert it to UTF-8, "
         "e.g. with iconv -f UTF-16 -t UTF-8)",
         {});
  if (list.People.Nul) {
    TPersonFailure f;
    f.Kind = MIRDAL_PEOPLE_FAILED_NUL;
    f.Placed = true;
    f.Place = PlaceOf(list, {*list.People.Nul, *list.People.Nul + 1});
    f.ItemPlace = f.Place;
    f.Message = "a NUL byte in a list";
    f.Sentence = "a NUL byte: a list is text, and text holds none (is this a binary file?)";
    list.Failure = std::move(f);
    return;
  }
  TListReader reader(*this, list, rows);
  const std::optional<TReadingFailure> failure = ReportReading(list.Read, reader);
  if (failure) FailedReading(list, *failure);
}

// The reading's failure, its offsets those of the list.
void TCall::FailedReading(TListText& list, const TReadingFailure& reported) {
  list.Reading = reported;
  const TReadingFailure* const failure = &*list.Reading;
  TPersonFailure f;
  f.Kind = MIRDAL_PEOPLE_FAILED_CONVERT;
  f.Placed = true;
  f.Place = PlaceOf(list, {failure->Offset, failure->Offset + 1});
  f.Fault = failure->Kind == TFaultKind::NoNumberBefore  ? MIRDAL_PEOPLE_NO_NUMBER_BEFORE
            : failure->Kind == TFaultKind::NoNumberAfter ? MIRDAL_PEOPLE_NO_NUMBER_AFTER
                                                         : MIRDAL_PEOPLE_TOO_LARGE;
  f.ItemPlace = PlaceOf(list, failure->ItemSpan);
  f.ItemPlace.end = list.Base + failure->ItemSpan.End;
  f.Message = failure->Message;
  f.Sentence = failure->Sentence;
  f.Item = failure->Item;
  list.Failure = std::move(f);
}

// A list read as people write it a piece at a time, the pieces small
// enough to stay in cache between the reading for its notes and the
// reading of its values, and no copy of the whole list made: as ReadFor
// and then Parsed do. The values of every piece go to one builder, as
// ParseRanges gives those of one text, so that a list out of order is
// settled once, not once a piece.
void TCall::ReadInPieces(TListText& list, TIntList& values) {
  // Each piece is read for its notes before the library reads its values;
  // a failure ends the reading there, before any value of its piece.
  class TPieces final : public TTextPieces {
   public:
    TPieces(TCall& call, TListText& list) : FCall(call), FList(list) {}
    bool Next(std::string_view& text) override {
      constexpr size_t kPiece = size_t{1} << 18;
      if (Failed || FBegin >= FList.Given.size()) return false;
      const size_t end = PieceEnd(FList.Given, FBegin, kPiece);
      ForPeoplePiece(FList.Given, FBegin, end, FPiece);
      FList.Read = FPiece;
      FList.ReadAt = FBegin;
      TListReader reader(FCall, FList, nullptr);
      std::optional<TReadingFailure> failure = ReportReading(FList.Read, reader);
      if (failure) {
        failure->Offset += FBegin;
        failure->ItemSpan = {failure->ItemSpan.Begin + FBegin, failure->ItemSpan.End + FBegin};
        FCall.FailedReading(FList, *failure);
        Failed = true;
        return false;
      }
      FBegin = end;
      text = FPiece;
      return true;
    }
    bool Failed = false;

   private:
    TCall& FCall;
    TListText& FList;
    size_t FBegin = 0;
    std::string FPiece;
  };
  TPieces pieces(*this, list);
  TIntList read;
  // The report found no failure in any piece read, so neither does the
  // library's reading of it.
  read.ParseRanges(pieces, list.Given.size());
  list.Read = {};
  list.ReadAt = 0;
  if (!pieces.Failed) values = std::move(read);
}

// Every list read as people write them, for its notes and its values; then
// the failure the library would report, if any (a note of strict reading is
// the caller's to fail on, FailOnNote, once it has given its own). A list is
// read a piece at a time where it can be, else whole: when asked (contains,
// whose values are looked up in the sorted index that only a text read
// whole gives) and for a caller of the items, so that they are those of the
// list.
std::vector<TIntList> TCall::ReadWithValues(bool whole) {
  std::vector<TIntList> values(FCall.list_count);
  ReadLists(!whole && !FCall.item);
  for (size_t i = 0; i < FLists.size(); ++i) {
    TListText& list = FLists[i];
    if (list.InPieces) {
      ReadInPieces(list, values[i]);
      continue;
    }
    ReadFor(list, nullptr);
    if (!list.Failure) values[i] = Parsed(list);
  }
  FailOnLists();
  return values;
}

// The lists given, each made the library's text, or left to be made so a
// piece at a time where it can be (pieces).
void TCall::ReadLists(bool pieces) {
  FLists.resize(FCall.list_count);
  for (size_t i = 0; i < FLists.size(); ++i) {
    TListText& list = FLists[i];
    list.Number = i + 1;
    list.Given = ListAt(i);
    if (IsLibraryText(list.Given)) {
      list.Read = list.Given;
      continue;
    }
    list.InPieces = pieces && ReadsInPieces(list.Given);
    if (list.InPieces) continue;
    list.People = ForPeople(list.Given);
    list.Read = list.People.Text;
  }
}

// Every list read as people write them, for its notes alone.
void TCall::ReadForNotes() {
  ReadLists();
  for (size_t i = 0; i < FLists.size(); ++i) ReadFor(FLists[i], nullptr);
}

// The library reads the lists of an operation in order, so the failure it
// reports is that of the first of them that fails: missing reads its second
// list first.
void TCall::FailOnLists() {
  if (FCall.operation == MIRDAL_PEOPLE_MISSING && FLists.size() == 2 && FLists[1].Failure)
    throw TFailed{*FLists[1].Failure};
  for (size_t i = 0; i < FLists.size(); ++i)
    if (FLists[i].Failure) throw TFailed{*FLists[i].Failure};
}

void TCall::FailOnNote() {
  if (FFirstNote) throw TFailed{*FFirstNote};
}

TIntList TCall::Parsed(const TListText& list) const {
  TIntList parsed;
  parsed.ParseRanges(list.Read);
  return parsed;
}

}  // namespace mirdal::people
