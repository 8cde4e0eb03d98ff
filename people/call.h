// SPDX-License-Identifier: MIT
// The layer's one call inside: the lists as the call reads them, the
// caller's callbacks (the result's text, notes, items, the failure) and the
// commands. Its parts: people/reading.cpp reads the lists for their notes
// and values, people/one_text.cpp the one operand text, people/commands.cpp
// runs the commands; people/people.cpp is the C interface.
#ifndef MIRDAL_PEOPLE_CALL_H
#define MIRDAL_PEOPLE_CALL_H

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirdal_people.h"
#include "people/explain.h"
#include "people/people_text.h"
#include "ranges/int_list.h"
#include "ranges/range_writer.h"
#include "ranges/reading_report.h"

namespace mirdal::people {

// How a call failed: what mirdal_people_failure gives.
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

inline TFailed CallFailure(std::string message) {
  TPersonFailure f;
  f.Kind = MIRDAL_PEOPLE_FAILED_CALL;
  f.Message = std::move(message);
  return {std::move(f)};
}

inline TFailed Stopped() {
  TPersonFailure f;
  f.Kind = MIRDAL_PEOPLE_FAILED_STOPPED;
  f.Message = "stopped by the caller";
  return {std::move(f)};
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
  TPeopleText People;            // when read as people write lists, whole
  bool InPieces = false;         // read as people write lists a piece at a time
  bool OfText = false;           // a list of the one operand text, or that text (read as the library reads it)
  std::optional<TPersonFailure> Failure;
  std::optional<TReadingFailure> Reading;  // the report's failure, when the library's
};

// The lists of a call, the first two in place: a call of one list or two,
// as nearly every call is, allocates nothing for them.
class TListTexts {
 public:
  // Makes room for count lists; the lists already held stay as they are.
  void resize(size_t count) {
    FCount = count;
    if (count > kInPlace) FMore.resize(count - kInPlace);
  }
  size_t size() const { return FCount; }
  TListText& operator[](size_t i) { return i < kInPlace ? FFirst[i] : FMore[i - kInPlace]; }
  const TListText& operator[](size_t i) const { return i < kInPlace ? FFirst[i] : FMore[i - kInPlace]; }

 private:
  static constexpr size_t kInPlace = 2;
  TListText FFirst[kInPlace];
  std::vector<TListText> FMore;
  size_t FCount = 0;
};

class TCall {
 public:
  explicit TCall(mirdal_people_call& call) : FCall(call), FOut(call) {}

  void Run();

  // What a list's reading gives the caller: a place, an item, a note (a
  // failure to be, under strict reading).
  mirdal_people_place PlaceOf(const TListText& list, TByteSpan span);
  void Item(const TListText& list, const TReportedItem& item);
  bool WantsItems() const { return FDeliver && FCall.item; }
  void Note(const TListText& list, int kind, TByteSpan span, const std::string& sentence, std::string_view item);
  void FailedReading(TListText& list, const TReadingFailure& failure);

 private:
  bool Strict() const { return (FCall.flags & MIRDAL_PEOPLE_STRICT) != 0; }
  bool Sorted() const { return (FCall.flags & MIRDAL_PEOPLE_SORT) != 0; }
  std::string_view ListAt(size_t i) const {
    const mirdal_people_list& l = FCall.lists[i];
    return l.text ? std::string_view(l.text, l.size) : std::string_view();
  }

  void ReadLists(bool pieces = false);
  void ReadForNotes();
  void ReadOneText();
  void ReadFor(TListText& list, TReadingSink* rows);
  void ReadInPieces(TListText& list, TIntList& values);
  std::vector<TIntList> ReadWithValues(bool whole);
  void FailOnLists();
  void FailOnNote();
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
  TListTexts FLists;
  std::optional<TLineCounter> FCounter;
  const TListText* FCounted = nullptr;
  bool FDeliver = true;  // notes go to the caller (not on explain's second pass)
  std::optional<TPersonFailure> FFirstNote;
};

}  // namespace mirdal::people

#endif
