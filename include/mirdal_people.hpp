// SPDX-License-Identifier: MIT
/* mirdal_people.hpp — the layer for people's one call (mirdal_people.h) in
 * C++: notes, places and failures as C++ types, the call and its answer,
 * and Run, the one adaptor of the C call for every C++ surface (mirdal.hpp's
 * operations, the tool, the Python module). Header-only over the layer's C
 * interface, so it holds no C++ object across the boundary and works with
 * any C++ run-time.
 */
#ifndef MIRDAL_PEOPLE_HPP
#define MIRDAL_PEOPLE_HPP

#if !defined(__cplusplus)
#error "mirdal_people.hpp is C++ (C++17 or later); C programs include mirdal_people.h"
#elif (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || (!defined(_MSVC_LANG) && __cplusplus < 201703L)
#error "mirdal_people.hpp needs C++17 or later (e.g. -std=c++17, /std:c++17)"
#else

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirdal_errors.hpp"
#include "mirdal_people.h"
#include "mirdal_reporting.hpp"

namespace mirdal {

// ---- Notes and places -------------------------------------------------------

// Bytes [Begin, End) of list number List (from 1, in the order given; for
// OnText the list of the text, 0 for the text as a whole), counted from 0 in
// the bytes as given (for OnText, in the text), and the Line and Column of
// Begin, from 1, the column in characters.
struct TPlace {
  size_t List = 0;
  size_t Begin = 0;
  size_t End = 0;
  size_t Line = 0;
  size_t Column = 0;
};

// Bytes [begin, end) as a person counts them: from 1, both ends included,
// as cut -b counts ("5-8", "3" for one byte or none).
inline std::string ByteRange(size_t begin, size_t end) {
  const size_t first = begin + 1, last = end > begin ? end : begin + 1;
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// Sentence: for a person, one line, without the place, every byte visible,
// e.g. "'1..5' read as 15: the digits join across '..'". Item: the item's
// bytes as given.
struct TNote {
  enum class TKind : int {
    JoinedDigits = MIRDAL_PEOPLE_JOINED_DIGITS,    // "1..5" is 15
    EmptyRange = MIRDAL_PEOPLE_EMPTY_RANGE,        // "5-1" names nothing
    SeveralDashes = MIRDAL_PEOPLE_SEVERAL_DASHES,  // "1-2-3" is 2-3
    IgnoredBytes = MIRDAL_PEOPLE_IGNORED_BYTES,    // "a.txt", the "x" of "5x"
    ZerosOnly = MIRDAL_PEOPLE_ZEROS_ONLY,          // "1,000" and "1 000" are 1 and 0
    Utf16 = MIRDAL_PEOPLE_UTF16,                   // the list is UTF-16 text
    MoreLists = MIRDAL_PEOPLE_MORE_LISTS,          // OnText: pieces after the first two
    NulEndsText = MIRDAL_PEOPLE_NUL_ENDS_TEXT,     // OnText: the text is read up to its NUL
    NoValues = MIRDAL_PEOPLE_NO_VALUES,            // Contains: nothing to test
    FormChanged = MIRDAL_PEOPLE_FORM_CHANGED,      // TCall::OneArgument: one list, where 1.3 read two
  };
  TKind Kind = TKind::JoinedDigits;
  TPlace Place;
  std::string Sentence;
  std::string Item;
};

// How lists are read and written. Notes, if set, receives every note as it
// is found; what it throws leaves the call. Strict: the first note fails the
// call as an EReadingError, once every list is read, before any result.
// Sort: every command that writes a list writes it in ascending order.
struct TReading {
  bool Strict = false;
  std::function<void(const TNote&)> Notes;
  bool Sort = false;
};

// Where a failure lies: the byte at fault, what is wrong there for a person
// ("'5-': the '-' has no number after it (a range is FIRST-LAST)") and its
// item.
class MIRDAL_ERROR_CLASS TPlaced {
 public:
  const TPlace& Place() const noexcept { return FPlace; }
  const std::string& Sentence() const noexcept { return *FSentence; }
  const std::string& Item() const noexcept { return *FItem; }

 protected:
  TPlaced(const TPlace& place, std::string sentence, std::string item)
      : FPlace(place),
        FSentence(std::make_shared<const std::string>(std::move(sentence))),
        FItem(std::make_shared<const std::string>(std::move(item))) {}

 private:
  TPlace FPlace;
  std::shared_ptr<const std::string> FSentence, FItem;
};

// A number missing or above 2147483647 in a list, with its place; caught as
// EConvertError too.
class MIRDAL_ERROR_CLASS EListConvertError final : public EConvertError, public TPlaced {
 public:
  EListConvertError(std::string_view digits, const TPlace& place, std::string sentence, std::string item)
      : EConvertError(digits), TPlaced(place, std::move(sentence), std::move(item)) {}
};

// A list that is no text (a NUL byte in it), or under TReading::Strict a
// note; what() is the layer's message (for a note, its sentence).
class MIRDAL_ERROR_CLASS EReadingError final : public EMirdalError, public TPlaced {
 public:
  EReadingError(std::string message, const TPlace& place, std::string sentence, std::string item, bool note)
      : EMirdalError(std::move(message)), TPlaced(place, std::move(sentence), std::move(item)), FNote(note) {}
  const char* ClassName() const noexcept override { return "EReadingError"; }
  // Whether a note failed the call (TReading::Strict), rather than a NUL.
  bool IsNote() const noexcept { return FNote; }

 private:
  bool FNote;
};

// ---- Memory ---------------------------------------------------------------

// Runs body and returns what it returns. The one place where memory running
// out becomes the library's failure: a request too large for the allocator
// (bad_alloc) or for a container (length_error) is EOutOfMemory, wherever in
// body it happens; Run and every operation below go through it.
template <class Body>
auto OutOfMemoryAsError(Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  throw EOutOfMemory();
}

// ---- The one call of the layer ----------------------------------------------

enum class TCommand : int {
  Union = MIRDAL_PEOPLE_UNION,
  Intersect = MIRDAL_PEOPLE_INTERSECT,
  Exclude = MIRDAL_PEOPLE_EXCLUDE,
  Missing = MIRDAL_PEOPLE_MISSING,
  Normalize = MIRDAL_PEOPLE_NORMALIZE,
  Count = MIRDAL_PEOPLE_COUNT,
  Contains = MIRDAL_PEOPLE_CONTAINS,
  Expand = MIRDAL_PEOPLE_EXPAND,
  Explain = MIRDAL_PEOPLE_EXPLAIN,
  Parse = MIRDAL_PEOPLE_PARSE,
  Format = MIRDAL_PEOPLE_FORMAT,
  Escape = MIRDAL_PEOPLE_ESCAPE,
};

// The values First to Last, as a list holds them.
struct TRange {
  int32_t First = 0;
  int32_t Last = 0;
};

// One call, as mirdal_people_run takes it (see mirdal_people.h): the
// command, its lists (Values: the values Contains tests; FormatRanges: the
// ranges of Format), where the result's text goes, a block at a time, and
// for Parse where its ranges go. A Write or Ranges that returns false stops
// the call, which then returns as it is.
struct TCall {
  TCommand Command = TCommand::Normalize;
  std::vector<std::string_view> Lists;
  std::vector<int32_t> Values;
  std::vector<TRange> FormatRanges;
  bool OneText = false;     // the set operations: Lists[0] is one operand text, read as the library reads it
  bool OneArgument = false; // the set operations given one list: the front ends' rule (MIRDAL_PEOPLE_ONE_ARGUMENT)
  bool Sort = false;        // every command that writes a list: ascending (or TReading::Sort)
  bool PlaceLines = false;  // Explain: each item by LINE:COLUMN, not by bytes (a list from a file)
  bool CodePoints = false;  // Escape (deprecated: mirdal::Escape): characters other than ASCII by code point
  std::function<bool(std::string_view text)> Write;
  std::function<bool(const TRange* ranges, size_t count)> Ranges;
};

struct TAnswer {
  int64_t Count = 0;   // Count
  bool Holds = false;  // Contains
  size_t Notes = 0;    // the notes found
  bool Stopped = false;
};

namespace detail {

struct TCallState {
  const TCall* Call = nullptr;
  const TReading* Reading = nullptr;
  std::exception_ptr Thrown;
  int Kind = MIRDAL_PEOPLE_OK;
  bool Placed = false;
  TPlace Place;
  std::string Message, Sentence, Item;
};

inline TPlace PlaceOf(const mirdal_people_place& p) { return {p.list, p.begin, p.end, p.line, p.column}; }

// The trampolines: nothing thrown crosses the C interface; it waits in the
// state and is thrown again once the call is back.
template <class Body>
int Guarded(void* context, Body&& body) {
  auto* state = static_cast<TCallState*>(context);
  try {
    return body(*state) ? 1 : 0;
  } catch (...) {
    state->Thrown = std::current_exception();
    return 0;
  }
}

inline int Write(void* context, const char* bytes, size_t size) {
  return Guarded(context, [&](TCallState& s) { return s.Call->Write(std::string_view(bytes, size)); });
}

inline int Note(void* context, const mirdal_people_note* note) {
  return Guarded(context, [&](TCallState& s) {
    TNote n;
    n.Kind = static_cast<TNote::TKind>(note->kind);
    n.Place = PlaceOf(note->place);
    n.Sentence.assign(note->sentence, note->sentence_size);
    n.Item.assign(note->item, note->item_size);
    s.Reading->Notes(n);
    return true;
  });
}

inline int Ranges(void* context, const int32_t* pairs, size_t count) {
  return Guarded(context, [&](TCallState& s) {
    std::vector<TRange> ranges(count);
    for (size_t i = 0; i < count; ++i) ranges[i] = {pairs[2 * i], pairs[2 * i + 1]};
    return s.Call->Ranges(ranges.data(), count);
  });
}

inline void Failure(void* context, const mirdal_people_failure* failure) {
  auto* state = static_cast<TCallState*>(context);
  try {
    state->Kind = failure->kind;
    state->Placed = failure->placed != 0;
    state->Place = PlaceOf(failure->place);
    state->Message.assign(failure->message, failure->message_size);
    state->Sentence.assign(failure->sentence, failure->sentence_size);
    state->Item.assign(failure->item, failure->item_size);
  } catch (...) {
    state->Thrown = std::current_exception();
  }
}

// Throws what a failure of the layer stands for.
[[noreturn]] inline void ThrowFailure(int kind, TCallState& s) {
  if (s.Thrown) std::rethrow_exception(s.Thrown);
  switch (kind) {
    case MIRDAL_PEOPLE_FAILED_CONVERT:
      if (const std::optional<std::string_view> digits = ConvertedDigits(s.Message))
        throw EListConvertError(*digits, s.Place, std::move(s.Sentence), std::move(s.Item));
      break;
    case MIRDAL_PEOPLE_FAILED_NUL:
    case MIRDAL_PEOPLE_FAILED_NOTE:
      throw EReadingError(std::move(s.Message), s.Place, std::move(s.Sentence), std::move(s.Item),
                          kind == MIRDAL_PEOPLE_FAILED_NOTE);
    case MIRDAL_PEOPLE_FAILED_CALL:
      throw std::invalid_argument(s.Message);
    case MIRDAL_PEOPLE_FAILED_MEMORY:
      throw EOutOfMemory();
    default:
      break;
  }
  ThrowReported(s.Message);
}

// The call itself; Run below translates memory running out.
inline TAnswer RunCall(const TCall& call, const TReading& reading) {
  TCallState state;
  state.Call = &call;
  state.Reading = &reading;
  std::vector<mirdal_people_list> lists;
  mirdal_people_call c{};
  lists.reserve(call.Lists.size());
  for (std::string_view list : call.Lists) lists.push_back({list.data(), list.size()});
  // Format's ranges given as Values, 1.3's way, are taken as its pairs.
  std::vector<mirdal_people_range> ranges;
  const bool pairs = call.Command == TCommand::Format && call.FormatRanges.empty();
  for (const TRange& r : call.FormatRanges) ranges.push_back({r.First, r.Last});
  for (size_t i = 0; pairs && i + 1 < call.Values.size(); i += 2) ranges.push_back({call.Values[i], call.Values[i + 1]});
  if (pairs && call.Values.size() % 2 != 0) throw std::invalid_argument("format takes pairs of values");
  c.size = sizeof c;
  c.operation = static_cast<int>(call.Command);
  c.flags = (reading.Strict ? MIRDAL_PEOPLE_STRICT : 0u) | (call.Sort || reading.Sort ? MIRDAL_PEOPLE_SORT : 0u) |
            (call.OneText ? MIRDAL_PEOPLE_ONE_TEXT : 0u) | (call.OneArgument ? MIRDAL_PEOPLE_ONE_ARGUMENT : 0u) |
            (call.CodePoints ? MIRDAL_PEOPLE_CODE_POINTS : 0u) | (call.PlaceLines ? MIRDAL_PEOPLE_PLACE_LINES : 0u);
  c.lists = lists.data();
  c.list_count = lists.size();
  c.values = pairs ? nullptr : call.Values.data();
  c.value_count = pairs ? 0 : call.Values.size();
  c.ranges = ranges.data();
  c.range_count = ranges.size();
  c.context = &state;
  if (call.Write) c.write = Write;
  if (reading.Notes) c.note = Note;
  if (call.Ranges) c.runs = Ranges;
  c.failure = Failure;
  const int kind = mirdal_people_run(&c);
  TAnswer answer;
  answer.Count = c.count;
  answer.Holds = c.holds != 0;
  answer.Notes = c.notes;
  if (kind == MIRDAL_PEOPLE_FAILED_STOPPED && !state.Thrown) {
    answer.Stopped = true;
    return answer;
  }
  if (kind != MIRDAL_PEOPLE_OK || state.Thrown) ThrowFailure(kind, state);
  return answer;
}

}  // namespace detail

namespace detail {

// Every operation below: its call made by make and run, memory running out
// anywhere in that (making the call, running it, the result) EOutOfMemory.
template <class Make>
TAnswer Answer(const TReading& reading, Make&& make) {
  return OutOfMemoryAsError([&] {
    TCall call;
    make(call);
    return RunCall(call, reading);
  });
}

}  // namespace detail

// Runs call, reading its lists as reading says. Throws as the operations
// below do; memory running out anywhere in the call, in the layer, here or
// in a callback, is EOutOfMemory.
inline TAnswer Run(const TCall& call, const TReading& reading = {}) {
  return detail::Answer(reading, [&](TCall& made) { made = call; });
}

}  // namespace mirdal

#endif  // the language level
#endif
