// SPDX-License-Identifier: MIT
// The layer for people: every list a person gives goes through one call,
// which reads it as people write it, says what the lenient reading did with
// it, places a failure, and runs the operation on the core.
#include "mirdal_people.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exports/split_operands.h"
#include "mirdal_errors.hpp"
#include "people/display.h"
#include "people/explain.h"
#include "people/people_text.h"
#include "ranges/grammar_bytes.h"
#include "ranges/int_list.h"
#include "ranges/operation.h"
#include "ranges/out_of_order.h"
#include "ranges/range_reader.h"
#include "ranges/range_writer.h"
#include "ranges/reading_report.h"

namespace mirdal::people {

namespace {


struct TPersonFailure {
  int Kind = MIRDAL_PEOPLE_FAILED_CALL;
  bool Placed = false;
  mirdal_people_place Place{};
  int Fault = MIRDAL_PEOPLE_NO_FAULT;
  mirdal_people_place ItemPlace{};
  std::string Message;
  std::string Sentence;
  std::string Item;
};

// A failure leaves the call's steps as this, and the call ends with it.
struct TFailed {
  TPersonFailure Failure;
};

TFailed CallFailure(std::string message) {
  TPersonFailure f;
  f.Kind = MIRDAL_PEOPLE_FAILED_CALL;
  f.Message = std::move(message);
  return {std::move(f)};
}

TFailed Stopped() {
  TPersonFailure f;
  f.Kind = MIRDAL_PEOPLE_FAILED_STOPPED;
  f.Message = "stopped by the caller";
  return {std::move(f)};
}

mirdal_people_note_kind KindOf(TNoteKind kind) {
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

// The result's text through the caller's write, a block at a time.
class TOutput final : public TTextSink, public TLineSink {
 public:
  explicit TOutput(const mirdal_people_call& call) : FCall(call) {}
  void Take(const char* text, size_t length) override { Put(std::string_view(text, length)); }
  void Put(std::string_view bytes) {
    if (bytes.size() > sizeof FBlock - FUsed) Flush();
    if (bytes.size() > sizeof FBlock) {
      Hand(bytes);
      return;
    }
    std::memcpy(FBlock + FUsed, bytes.data(), bytes.size());
    FUsed += bytes.size();
  }
  void Line(std::string_view bytes) override {
    Put(bytes);
    Put("\n");
  }
  void Flush() {
    Hand(std::string_view(FBlock, FUsed));
    FUsed = 0;
  }

 private:
  void Hand(std::string_view bytes) {
    if (bytes.empty() || !FCall.write) return;
    if (FCall.write(FCall.context, bytes.data(), bytes.size()) == 0) throw Stopped();
  }
  const mirdal_people_call& FCall;
  char FBlock[1 << 16];
  size_t FUsed = 0;
};

// One list as the call reads it: its bytes as given, where they lie in the
// text the places count in (for the lists of one operand text, inside it),
// and the text the library reads.
struct TListText {
  size_t Number = 0;             // from 1
  std::string_view Given;        // the bytes the places count in
  size_t Base = 0;               // where the list begins in Given
  std::string_view Read;         // what the library reads (a piece of Given, or People.Text, or a piece of it)
  size_t ReadAt = 0;             // where Read begins in the list, when read a piece at a time
  TPeopleText People;            // when read as people write lists
  std::optional<TPersonFailure> Failure;
  std::optional<TReadingFailure> Reading;  // the report's failure, when the library's
};

class TCall {
 public:
  explicit TCall(mirdal_people_call& call) : FCall(call), FOut(call) {}

  void Run();

 private:
  friend class TListReader;

  bool Strict() const { return (FCall.flags & MIRDAL_PEOPLE_STRICT) != 0; }
  bool Sorted() const { return (FCall.flags & MIRDAL_PEOPLE_SORT) != 0; }
  std::string_view ListAt(size_t i) const {
    const mirdal_people_list& l = FCall.lists[i];
    return l.text ? std::string_view(l.text, l.size) : std::string_view();
  }

  mirdal_people_place PlaceOf(const TListText& list, TByteSpan span);
  void Item(const TListText& list, const TReportedItem& item);
  bool WantsItems() const { return FDeliver && FCall.item; }
  void Note(const TListText& list, int kind, TByteSpan span, const std::string& sentence, std::string_view item);
  void ReadLists();
  void ReadAsPeople();
  void ReadOneText();
  std::vector<size_t> ReadingOrder() const;
  void ReadFor(TListText& list, TReadingSink* rows);
  void FailedReading(TListText& list, const TReadingFailure& failure);
  void ReadInPieces(TListText& list, TIntList& values);
  std::vector<TIntList> ReadAsPeopleWithValues();
  void FailOnLists(const std::vector<size_t>& order);
  void FailOnReading(const std::vector<size_t>& order);
  bool OneText() const;
  void FormChanged();
  TIntList Parsed(const TListText& list) const;
  static TIntList AllAsOne(std::vector<TIntList>&& lists);
  void WriteRuns(const TRuns& runs);
  void SetOperation();
  void Contains();
  void Expand(const TIntList& list);
  void GiveRuns(const TIntList& list);
  void Explain();
  void Format();

  mirdal_people_call& FCall;
  TOutput FOut;
  std::vector<TListText> FLists;
  std::optional<TLineCounter> FCounter;
  const TListText* FCounted = nullptr;
  bool FDeliver = true;  // notes go to the caller (not on explain's second pass)
  std::optional<TPersonFailure> FFirstNote;
};

mirdal_people_place TCall::PlaceOf(const TListText& list, TByteSpan span) {
  if (FCounted != &list || !FCounter) {
    FCounter.emplace(list.Given);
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

// Reads one list for its notes (and, for explain, its rows): the report's
// notes in a person's words, and the notes of the layer's own.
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
    Emit(KindOf(note.Kind), Shifted(note.Span), Escaped(note.Sentence, TNonAscii::Lookalikes), note.Item);
  }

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
    const std::string grouped = Escaped(given.substr(before, end - before), TNonAscii::Lookalikes);
    Emit(MIRDAL_PEOPLE_ZEROS_ONLY, item.Span,
         "'" + grouped + "' is two values, " + std::string(given.substr(before, separator - before)) + " and 0: " +
             (comma ? "',' separates items" : "white space separates numbers") + " (a thousand is 1000)",
         zeros);
  }

  TCall& FCall;
  TListText& FList;
  TReadingSink* FRows;
  bool FKeepsItems;
};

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
  f.Sentence = Escaped(failure->Sentence, TNonAscii::Lookalikes);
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
// the failure, as ReadAsPeople gives it. A caller of the items reads each
// list whole, as explain does, so that the items are those of the list.
std::vector<TIntList> TCall::ReadAsPeopleWithValues() {
  std::vector<TIntList> values(FCall.list_count);
  if (FCall.item) {
    ReadAsPeople();
    for (size_t i = 0; i < FLists.size(); ++i) values[i] = Parsed(FLists[i]);
    return values;
  }
  FLists.resize(FCall.list_count);
  for (size_t i = 0; i < FLists.size(); ++i) {
    TListText& list = FLists[i];
    list.Number = i + 1;
    list.Given = ListAt(i);
    if (ReadsInPieces(list.Given)) {
      ReadInPieces(list, values[i]);
      continue;
    }
    list.People = ForPeople(list.Given);
    list.Read = list.People.Text;
    ReadFor(list, nullptr);
    if (!list.Failure) values[i] = Parsed(list);
  }
  FailOnReading(ReadingOrder());
  return values;
}

void TCall::ReadLists() {
  FLists.resize(FCall.list_count);
  for (size_t i = 0; i < FLists.size(); ++i) {
    TListText& list = FLists[i];
    list.Number = i + 1;
    list.Given = ListAt(i);
    list.People = ForPeople(list.Given);
    list.Read = list.People.Text;
  }
}

// Every list read as people write them, for its notes; then the failure the
// library would report, if any, or under strict reading the first note.
void TCall::ReadAsPeople() {
  ReadLists();
  for (TListText& list : FLists) ReadFor(list, nullptr);
  FailOnReading(ReadingOrder());
}

// The one-text form: the text divided and read as the library does.
void TCall::ReadOneText() {
  if (FCall.list_count != 1) throw CallFailure("the one-text form takes one text");
  const std::string_view given = ListAt(0);
  TListText whole;
  whole.Number = 0;
  whole.Given = given;
  // The library reads its text up to the first NUL.
  const std::string_view seen = given.substr(0, std::min(given.find('\0'), given.size()));
  if (seen.size() < given.size())
    Note(whole, MIRDAL_PEOPLE_NUL_ENDS_TEXT, {seen.size(), given.size()},
         "a NUL byte ends the text; the " + std::to_string(given.size() - seen.size()) +
             " bytes from it on are ignored",
         {});
  const TOperands pieces = SplitOperands(seen);
  if (pieces.Count < 2) {
    TPersonFailure f;
    f.Kind = MIRDAL_PEOPLE_FAILED_LIST_INDEX;
    f.Message = EStringListError(pieces.Count).what();
    f.Sentence = "expected two lists: separate them with '|' or a line break";
    throw TFailed{std::move(f)};
  }
  FLists.resize(2);
  for (size_t i = 0; i < 2; ++i) {
    TListText& list = FLists[i];
    list.Number = i + 1;
    list.Given = given;
    list.Base = static_cast<size_t>(pieces.Pieces[i].data() - seen.data());
    list.Read = pieces.Pieces[i];
    ReadFor(list, nullptr);
  }
  // The pieces after the first two, which the library never reads: how
  // many, the bytes they cover, and whether line breaks alone divide them.
  size_t count = 0, first = 0, last = 0;
  bool lines = true;
  size_t next = FLists[1].Base + FLists[1].Read.size();
  while (next < seen.size()) {
    if (seen[next] == '|') lines = false;
    ++next;
    const std::string_view rest = seen.substr(next);
    const TOperands more = SplitOperands(rest);
    if (more.Count == 0) break;
    const size_t begin = next + static_cast<size_t>(more.Pieces[0].data() - rest.data());
    if (count == 0) first = begin;
    last = begin + more.Pieces[0].size();
    ++count;
    next = last;
  }
  if (count > 0)
    Note(whole, MIRDAL_PEOPLE_MORE_LISTS, {first, last},
         std::to_string(count) + " more " + (lines ? "line" : "list") + (count == 1 ? "" : "s") +
             " ignored: a text holds two lists",
         {});
}

// The library reads the lists of an operation in this order, so the failure
// it reports is that of the first of them that fails: missing reads its
// second list first.
std::vector<size_t> TCall::ReadingOrder() const {
  std::vector<size_t> order;
  if (FCall.operation == MIRDAL_PEOPLE_MISSING) return {1, 0};
  for (size_t i = 0; i < FLists.size(); ++i) order.push_back(i);
  return order;
}

void TCall::FailOnLists(const std::vector<size_t>& order) {
  for (const size_t i : order)
    if (FLists[i].Failure) throw TFailed{*FLists[i].Failure};
}

void TCall::FailOnReading(const std::vector<size_t>& order) {
  FailOnLists(order);
  if (FFirstNote) throw TFailed{*FFirstNote};
}

TIntList TCall::Parsed(const TListText& list) const {
  TIntList parsed;
  parsed.ParseRanges(list.Read);
  return parsed;
}

// Several lists of a command on one list: read one after the other, as one.
TIntList TCall::AllAsOne(std::vector<TIntList>&& lists) {
  if (lists.empty()) return TIntList();
  TIntList all = std::move(lists[0]);
  for (size_t i = 1; i < lists.size(); ++i) all = all.Union(lists[i]);
  return all;
}

void TCall::WriteRuns(const TRuns& runs) {
  TRunTextWriter writer(FOut);
  writer.Put(runs.data(), runs.data() + runs.size());
  writer.Finish();
}

// Whether the call's one list is the library's operand text: asked for
// always, or by the rule of the front ends whose one argument may be either
// (see MIRDAL_PEOPLE_ONE_ARGUMENT).
bool TCall::OneText() const {
  if ((FCall.flags & MIRDAL_PEOPLE_ONE_TEXT) != 0) return true;
  if ((FCall.flags & MIRDAL_PEOPLE_ONE_ARGUMENT) == 0 || FCall.list_count != 1) return false;
  const int op = FCall.operation;
  if (op == MIRDAL_PEOPLE_EXCLUDE || op == MIRDAL_PEOPLE_MISSING) return true;
  return ListAt(0).find('|') != std::string_view::npos;
}

// A single list of union or intersect that 1.3's front ends read as the
// operand text of two lists: a note at the line break that divided it.
void TCall::FormChanged() {
  if ((FCall.flags & MIRDAL_PEOPLE_ONE_ARGUMENT) == 0 || FCall.list_count != 1) return;
  const std::string_view given = ListAt(0);
  const std::string_view seen = given.substr(0, std::min(given.find('\0'), given.size()));
  const TOperands pieces = SplitOperands(seen);
  if (pieces.Count < 2) return;
  const size_t end = static_cast<size_t>(pieces.Pieces[0].data() - seen.data()) + pieces.Pieces[0].size();
  const size_t at = std::min(seen.find_first_of("\r\n", end), seen.size());
  Note(FLists[0], MIRDAL_PEOPLE_FORM_CHANGED, {at, at + 1},
       "read as one list: before 1.4 a single list was divided at this line break into two lists (to give two "
       "lists, separate them with '|')",
       {});
}

void TCall::SetOperation() {
  const int op = FCall.operation;
  const bool oneText = OneText();
  const bool many = op == MIRDAL_PEOPLE_UNION || op == MIRDAL_PEOPLE_INTERSECT;
  if (oneText) {
    ReadOneText();
    FailOnReading(ReadingOrder());
  } else {
    if (many ? FCall.list_count < 1 : FCall.list_count != 2)
      throw CallFailure(many ? "union and intersect take one list or more" : "exclude and missing take two lists");
    ReadLists();
    for (TListText& list : FLists) ReadFor(list, nullptr);
    if (many) FormChanged();
    FailOnReading(ReadingOrder());
  }

  if (FLists.size() == 2) {
    const TOperation operations[] = {TOperation::Union, TOperation::Intersect, TOperation::Exclude,
                                     TOperation::Missing};
    const TOperation operation = operations[op - MIRDAL_PEOPLE_UNION];
    if (Sorted()) {
      TRunSequence result;
      RunOnTexts(operation, FLists[0].Read, FLists[1].Read, result);
      WriteRuns(TIntList(std::move(result)).AscendingRuns());
      return;
    }
    TRunTextWriter writer(FOut);
    RunOnTexts(operation, FLists[0].Read, FLists[1].Read, writer);
    writer.Finish();
    return;
  }
  TIntList result = Parsed(FLists[0]);
  for (size_t i = 1; i < FLists.size(); ++i)
    result = op == MIRDAL_PEOPLE_UNION ? result.Union(Parsed(FLists[i])) : result.Intersection(Parsed(FLists[i]));
  WriteRuns(Sorted() ? result.AscendingRuns() : result.Runs());
}

// The number of values a sink is given, and nothing else kept.
struct TCountingSink final : TRunSink {
  int64_t Count = 0;
  void Put(const TRun* begin, const TRun* end) override {
    for (const TRun* r = begin; r != end; ++r) Count += int64_t{r->Last} - r->First + 1;
  }
};

void TCall::Contains() {
  if (FCall.list_count < 1) throw CallFailure("contains takes a list");
  // Read whole: the values are looked up in the sorted index that a list
  // out of order gets only from a text read whole.
  ReadLists();
  for (TListText& list : FLists) ReadFor(list, nullptr);
  FailOnLists(ReadingOrder());
  std::vector<TIntList> lists;
  for (const TListText& list : FLists) lists.push_back(Parsed(list));
  // Nothing to test holds vacuously, which a guard must not pass silently.
  if (FCall.value_count == 0 && lists.size() == 1) {
    TListText none;
    Note(none, MIRDAL_PEOPLE_NO_VALUES, {0, 0}, "no values to test: contains was given none", {});
  }
  for (size_t i = 1; i < lists.size(); ++i)
    if (lists[i].Count() == 0)
      Note(FLists[i], MIRDAL_PEOPLE_NO_VALUES, {0, FLists[i].Given.size()},
           "no values to test: the list names none, so every list holds it", {});
  if (FFirstNote) throw TFailed{*FFirstNote};
  const TIntList& list = lists[0];
  bool holds = true;
  for (size_t i = 0; holds && i < FCall.value_count; ++i) holds = list.Contains(FCall.values[i]);
  for (size_t i = 1; holds && i < lists.size(); ++i) {
    TCountingSink outside;
    lists[i].Difference(list, outside);
    holds = outside.Count == 0;
  }
  FCall.holds = holds ? 1 : 0;
}

void TCall::Expand(const TIntList& list) {
  char digits[16];
  const TRuns sorted = Sorted() ? list.AscendingRuns() : TRuns();
  for (const TRun& run : Sorted() ? sorted : list.Runs()) {
    for (int64_t v = run.First; v <= run.Last; ++v) {
      char* const end = std::to_chars(digits, digits + sizeof digits - 1, v).ptr;
      *end = '\n';
      FOut.Put(std::string_view(digits, static_cast<size_t>(end + 1 - digits)));
    }
  }
}

// The runs to the caller, a batch of pairs at a time.
void TCall::GiveRuns(const TIntList& list) {
  if (!FCall.runs) return;
  constexpr size_t kBatch = 512;
  int32_t pairs[2 * kBatch];
  const TRuns sorted = Sorted() ? list.AscendingRuns() : TRuns();
  const TRuns& runs = Sorted() ? sorted : list.Runs();
  for (size_t i = 0; i < runs.size(); i += kBatch) {
    const size_t n = std::min(kBatch, runs.size() - i);
    for (size_t j = 0; j < n; ++j) {
      pairs[2 * j] = runs[i + j].First;
      pairs[2 * j + 1] = runs[i + j].Last;
    }
    if (FCall.runs(FCall.context, pairs, n) == 0) throw Stopped();
  }
}

void TCall::Explain() {
  if (FCall.list_count != 1) throw CallFailure("explain takes one list");
  ReadLists();
  TListText& list = FLists[0];
  // Two passes over the list, so that the table streams: the first finds
  // the notes, the failure and how wide each column is, the second writes
  // the rows as they come, holding none of them.
  TExplainTable table(list.Given);
  ReadFor(list, &table);
  std::vector<size_t> order = {0};
  if (FFirstNote && !list.Failure) FailOnReading(order);
  int64_t values = 0;
  if (!list.Failure) values = Parsed(list).Count();
  const TReadingFailure* const failure = list.Reading ? &*list.Reading : nullptr;
  table.StartWriting(FOut, failure);
  FDeliver = false;
  if (!list.People.Nul) {
    TListReader reader(*this, list, &table);
    ReportReading(list.Read, reader);
  }
  table.Finish(values, failure);
  // The table stands before the failure it ends with.
  FOut.Flush();
  if (list.Failure) FailOnReading(order);
}

void TCall::Format() {
  TRuns ranges;
  for (size_t i = 0; i < FCall.range_count; ++i) {
    const mirdal_people_range& r = FCall.ranges[i];
    if (r.first < 0 || r.last < 0) throw CallFailure("a value below 0");
    Append(ranges, r.first, r.last);
  }
  const TIntList list = TIntList::OfRanges(std::move(ranges));
  WriteRuns(Sorted() ? list.AscendingRuns() : list.Runs());
}

void TCall::Run() {
  if (FCall.list_count > 0 && !FCall.lists) throw CallFailure("no lists");
  if (FCall.value_count > 0 && !FCall.values) throw CallFailure("no values");
  if (FCall.range_count > 0 && !FCall.ranges) throw CallFailure("no ranges");
  // Each field has one meaning: values are contains's, ranges format's.
  if (FCall.value_count > 0 && FCall.operation != MIRDAL_PEOPLE_CONTAINS)
    throw CallFailure("values are the values contains tests (format takes ranges)");
  if (FCall.range_count > 0 && FCall.operation != MIRDAL_PEOPLE_FORMAT) throw CallFailure("ranges are format's");
  if (FCall.operation == MIRDAL_PEOPLE_FORMAT && FCall.list_count > 0) throw CallFailure("format takes ranges, no list");
  const bool oneText = (FCall.flags & MIRDAL_PEOPLE_ONE_TEXT) != 0;
  if (oneText && (FCall.operation < MIRDAL_PEOPLE_UNION || FCall.operation > MIRDAL_PEOPLE_MISSING))
    throw CallFailure("the one-text form is for the set operations");
  switch (FCall.operation) {
    case MIRDAL_PEOPLE_UNION:
    case MIRDAL_PEOPLE_INTERSECT:
    case MIRDAL_PEOPLE_EXCLUDE:
    case MIRDAL_PEOPLE_MISSING:
      SetOperation();
      break;
    case MIRDAL_PEOPLE_CONTAINS:
      Contains();
      break;
    case MIRDAL_PEOPLE_NORMALIZE:
    case MIRDAL_PEOPLE_COUNT:
    case MIRDAL_PEOPLE_EXPAND:
    case MIRDAL_PEOPLE_PARSE: {
      const TIntList all = AllAsOne(ReadAsPeopleWithValues());
      if (FCall.operation == MIRDAL_PEOPLE_COUNT)
        FCall.count = all.Count();
      else if (FCall.operation == MIRDAL_PEOPLE_NORMALIZE)
        WriteRuns(Sorted() ? all.AscendingRuns() : all.Runs());
      else if (FCall.operation == MIRDAL_PEOPLE_EXPAND)
        Expand(all);
      else
        GiveRuns(all);
      break;
    }
    case MIRDAL_PEOPLE_EXPLAIN:
      Explain();
      break;
    case MIRDAL_PEOPLE_FORMAT:
      Format();
      break;
    case MIRDAL_PEOPLE_ESCAPE:
      // 1.3's door to the escape, kept for its callers.
      if (FCall.list_count != 1) throw CallFailure("escape takes one text");
      FOut.Put(Escaped(ListAt(0), (FCall.flags & MIRDAL_PEOPLE_CODE_POINTS) ? TNonAscii::CodePoint : TNonAscii::AsIs));
      break;
    default:
      throw CallFailure("no such operation");
  }
  FOut.Flush();
}

// Gives the caller the failure; allocates nothing, so that memory running
// out can be told too.
void Deliver(mirdal_people_call& call, int kind, const TPersonFailure* placed, std::string_view message,
             std::string_view sentence, std::string_view item) noexcept {
  if (!call.failure) return;
  mirdal_people_failure failure{};
  failure.kind = kind;
  failure.placed = placed ? 1 : 0;
  if (placed) {
    failure.place = placed->Place;
    failure.fault = placed->Fault;
    failure.item_place = placed->ItemPlace;
  }
  failure.message = message.data();
  failure.message_size = message.size();
  failure.sentence = sentence.data();
  failure.sentence_size = sentence.size();
  failure.item = item.data();
  failure.item_size = item.size();
  call.failure(call.context, &failure);
}

}  // namespace

}  // namespace mirdal::people

extern "C" MIRDAL_PEOPLE_API int mirdal_people_run(mirdal_people_call* call) {
  using namespace mirdal::people;
  if (!call || call->size < MIRDAL_PEOPLE_CALL_MIN_SIZE) return MIRDAL_PEOPLE_FAILED_CALL;
  // A caller built with an earlier, smaller call has none of the later
  // fields: the call runs on a whole one, those fields zero, and gives its
  // results back into the caller's (whose fields they are in every size).
  mirdal_people_call whole{};
  std::memcpy(&whole, call, std::min(call->size, sizeof whole));
  whole.count = 0;
  whole.holds = 0;
  whole.notes = 0;
  struct TResults {
    mirdal_people_call& Whole;
    mirdal_people_call* Given;
    ~TResults() {
      Given->count = Whole.count;
      Given->holds = Whole.holds;
      Given->notes = Whole.notes;
    }
  } results{whole, call};
  // The one place where failures of the layer change kind: memory running
  // out (bad_alloc, or a request too large for a container) is the
  // library's "Out of memory", whoever ran out, and is told with no
  // allocation of its own.
  try {
    try {
      // A caller of 1.3 gives format its ranges as pairs of values.
      std::vector<mirdal_people_range> pairs;
      if (call->size < offsetof(mirdal_people_call, range_count) + sizeof call->range_count &&
          whole.operation == MIRDAL_PEOPLE_FORMAT && whole.values) {
        if (whole.value_count % 2 != 0) throw CallFailure("format takes pairs of values");
        for (size_t i = 0; i < whole.value_count; i += 2) pairs.push_back({whole.values[i], whole.values[i + 1]});
        whole.ranges = pairs.data();
        whole.range_count = pairs.size();
        whole.values = nullptr;
        whole.value_count = 0;
      }
      TCall(whole).Run();
      return MIRDAL_PEOPLE_OK;
    } catch (const TFailed& failed) {
      const TPersonFailure& f = failed.Failure;
      Deliver(whole, f.Kind, f.Placed ? &f : nullptr, f.Message, f.Sentence, f.Item);
      return f.Kind;
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  Deliver(whole, MIRDAL_PEOPLE_FAILED_MEMORY, nullptr, "Out of memory", "", "");
  return MIRDAL_PEOPLE_FAILED_MEMORY;
}

extern "C" MIRDAL_PEOPLE_API size_t mirdal_people_escape(const char* text, size_t size, unsigned flags, char* out,
                                                         size_t room) {
  using namespace mirdal::people;
  const TNonAscii mode = (flags & MIRDAL_PEOPLE_CODE_POINTS)       ? TNonAscii::CodePoint
                         : (flags & MIRDAL_PEOPLE_NAME_LOOKALIKES) ? TNonAscii::Lookalikes
                                                                   : TNonAscii::AsIs;
  size_t length = 0;
  EscapeInto(text ? std::string_view(text, size) : std::string_view(), mode, [&](std::string_view bytes) {
    if (length < room) std::memcpy(out + length, bytes.data(), std::min(bytes.size(), room - 1 - length));
    length += bytes.size();
  });
  if (room > 0) out[std::min(length, room - 1)] = '\0';
  return length;
}

extern "C" MIRDAL_PEOPLE_API size_t mirdal_people_width(const char* text, size_t size) {
  return text ? mirdal::people::DisplayWidth(std::string_view(text, size)) : 0;
}
