// SPDX-License-Identifier: MIT
/* mirdal — range lists for C++ programs, as people write them: the set
 * operations, the commands on one list, and what the reading did with each
 * list, over the layer for people (mirdal_people.h; link mirdal::people, or
 * pkg-config mirdal-people). Header-only over the layer's C interface, so it
 * holds no C++ object across the boundary and works with any C++ run-time.
 *
 *   mirdal::Exclude("1-10", "4-6")          "1-3,7-10"
 *   mirdal::Union("5-7", "1-3")             "5-7,1-3"
 *   mirdal::Union("1\n2\n3", "")            "1-3": a line break separates items
 *   mirdal::Union({"1 2", "3", "7"})        "1-3,7": so does white space between numbers
 *   mirdal::Count("0-9,100")                11
 *   mirdal::Union("1", "2147483648")        throws EConvertError,
 *                                           "'2147483648' is not a valid integer value"
 *
 * A list is read as the library reads a range list, except that line breaks
 * and white space between two numbers separate items, a UTF-8 byte-order
 * mark is skipped, and a NUL byte is a failure (EReadingError: a
 * std::string_view is never read past its size, and a NUL is no part of a
 * list). Whatever else the lenient reading takes otherwise than it looks
 * ("1..5" is 15, "1,000" is 1 and 0) is a note, which TReading::Notes
 * receives; TReading::Strict makes the first note an EReadingError.
 * OnText(TCommand::Exclude, "1-10|4-6") reads one operand text exactly as the
 * library does.
 *
 * Results are whole, however long. Failures: EConvertError (EListConvertError,
 * which also says where), EStringListError, EOutOfMemory, EReadingError, all
 * EMirdalError with the library's exact message; std::invalid_argument for a
 * call the layer cannot make (the wrong number of lists).
 */
#ifndef MIRDAL_HPP
#define MIRDAL_HPP

#if !defined(__cplusplus)
#error "mirdal.hpp is C++ (C++17 or later); C programs include mirdal.h"
#elif (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || (!defined(_MSVC_LANG) && __cplusplus < 201703L)
#error "mirdal.hpp needs C++17 or later (e.g. -std=c++17, /std:c++17)"
#else

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "mirdal_errors.hpp"
#include "mirdal_people.h"
// 1.2.0's helpers over libmirdal, for the programs that still use them.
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

// What is wrong with the number of a failing item (EListConvertError).
enum class TFault : int {
  None = MIRDAL_PEOPLE_NO_FAULT,
  NoNumberBefore = MIRDAL_PEOPLE_NO_NUMBER_BEFORE,  // "-5", "1--2"
  NoNumberAfter = MIRDAL_PEOPLE_NO_NUMBER_AFTER,    // "5-"
  TooLarge = MIRDAL_PEOPLE_TOO_LARGE,               // above 2147483647
};

// Where a failure lies: the byte at fault, what is wrong there for a person
// ("'5-': the '-' has no number after it (a range is FIRST-LAST)"), its
// item, where the item lies and what is wrong with its number.
class MIRDAL_ERROR_CLASS TPlaced {
 public:
  const TPlace& Place() const noexcept { return FPlace; }
  const std::string& Sentence() const noexcept { return *FSentence; }
  const std::string& Item() const noexcept { return *FItem; }
  const TPlace& ItemPlace() const noexcept { return FItemPlace; }
  TFault Fault() const noexcept { return FFault; }

 protected:
  TPlaced(const TPlace& place, std::string sentence, std::string item, const TPlace& itemPlace = {},
          TFault fault = TFault::None)
      : FPlace(place),
        FSentence(std::make_shared<const std::string>(std::move(sentence))),
        FItem(std::make_shared<const std::string>(std::move(item))),
        FItemPlace(itemPlace),
        FFault(fault) {}

 private:
  TPlace FPlace;
  std::shared_ptr<const std::string> FSentence, FItem;
  TPlace FItemPlace;
  TFault FFault;
};

// A number missing or above 2147483647 in a list, with its place; caught as
// EConvertError too.
class MIRDAL_ERROR_CLASS EListConvertError final : public EConvertError, public TPlaced {
 public:
  EListConvertError(std::string_view digits, const TPlace& place, std::string sentence, std::string item,
                    const TPlace& itemPlace = {}, TFault fault = TFault::None)
      : EConvertError(digits), TPlaced(place, std::move(sentence), std::move(item), itemPlace, fault) {}
};

// A list that is no text (a NUL byte in it), or under TReading::Strict a
// note; what() is the layer's message (for a note, its sentence).
class MIRDAL_ERROR_CLASS EReadingError final : public EMirdalError, public TPlaced {
 public:
  EReadingError(std::string message, const TPlace& place, std::string sentence, std::string item, bool note)
      : EMirdalError(std::move(message)), TPlaced(place, std::move(sentence), std::move(item), place), FNote(note) {}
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

// An item of a list as read: its bytes, without the separators and white
// space around it, and the values First to Last that it names (Names false:
// none, as "5-1" or an empty item).
struct TItem {
  TPlace Place;
  bool Names = false;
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
  bool CodePoints = false;  // Escape (deprecated: mirdal::Escape): characters other than ASCII by code point
  std::function<bool(std::string_view text)> Write;
  std::function<bool(const TRange* ranges, size_t count)> Ranges;
  // Each item of each list as it is read, before the notes on it; reading
  // stops at a failing item, which is not given (its place is the
  // failure's ItemPlace).
  std::function<bool(const TItem& item)> Items;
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
  TPlace Place, ItemPlace;
  TFault Fault = TFault::None;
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

inline int Item(void* context, const mirdal_people_item* item) {
  return Guarded(context, [&](TCallState& s) {
    return s.Call->Items(TItem{PlaceOf(item->place), item->names != 0, item->first, item->last});
  });
}

inline void Failure(void* context, const mirdal_people_failure* failure) {
  auto* state = static_cast<TCallState*>(context);
  try {
    state->Kind = failure->kind;
    state->Placed = failure->placed != 0;
    state->Place = PlaceOf(failure->place);
    state->ItemPlace = PlaceOf(failure->item_place);
    state->Fault = static_cast<TFault>(failure->fault);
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
        throw EListConvertError(*digits, s.Place, std::move(s.Sentence), std::move(s.Item), s.ItemPlace, s.Fault);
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
            (call.CodePoints ? MIRDAL_PEOPLE_CODE_POINTS : 0u);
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
  if (call.Items) c.item = Item;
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

// The text a call writes, whole.
template <class Make>
std::string Text(const TReading& reading, Make&& make) {
  std::string text;
  Answer(reading, [&](TCall& call) {
    make(call);
    call.Write = [&text](std::string_view bytes) {
      text += bytes;
      return true;
    };
  });
  return text;
}

inline std::string Operate(TCommand command, const std::string_view* lists, const std::string_view* end,
                           const TReading& reading) {
  return Text(reading, [&](TCall& call) {
    call.Command = command;
    call.Lists.assign(lists, end);
  });
}

inline bool Contains(std::string_view list, const int32_t* values, size_t valueCount, const std::string_view* lists,
                     size_t listCount, const TReading& reading) {
  return Answer(reading, [&](TCall& call) {
           call.Command = TCommand::Contains;
           call.Lists.push_back(list);
           call.Lists.insert(call.Lists.end(), lists, lists + listCount);
           call.Values.assign(values, values + valueCount);
         }).Holds;
}

template <class C>
constexpr bool kIsCharacter = std::is_same_v<C, char> || std::is_same_v<C, signed char> ||
                              std::is_same_v<C, unsigned char> || std::is_same_v<C, wchar_t> ||
#if defined(__cpp_char8_t)
                              std::is_same_v<C, char8_t> ||
#endif
                              std::is_same_v<C, char16_t> || std::is_same_v<C, char32_t>;

}  // namespace detail

// Runs call, reading its lists as reading says. Throws as the operations
// below do; memory running out anywhere in the call, in the layer, here or
// in a callback, is EOutOfMemory.
inline TAnswer Run(const TCall& call, const TReading& reading = {}) {
  return detail::Answer(reading, [&](TCall& made) { made = call; });
}

// ---- The set operations -----------------------------------------------------

// The four operations on two lists, e.g. Exclude("1-10", "4-6") is
// "1-3,7-10"; each list is read as people write lists (see above), and a
// "|" or a quote of its own is a byte of it, never a division. The forms
// without TReading keep the type of 1.2.0's, for programs that take their
// address.

// Values of the first list, then those of the second it lacks.
inline std::string Union(std::string_view first, std::string_view second, const TReading& reading) {
  const std::string_view lists[] = {first, second};
  return detail::Operate(TCommand::Union, lists, lists + 2, reading);
}
inline std::string Union(std::string_view first, std::string_view second) {
  return Union(first, second, TReading());
}
// Values of the first list that the second also names.
inline std::string Intersect(std::string_view first, std::string_view second, const TReading& reading) {
  const std::string_view lists[] = {first, second};
  return detail::Operate(TCommand::Intersect, lists, lists + 2, reading);
}
inline std::string Intersect(std::string_view first, std::string_view second) {
  return Intersect(first, second, TReading());
}
// Values of the first list that the second does not name.
inline std::string Exclude(std::string_view first, std::string_view second, const TReading& reading) {
  const std::string_view lists[] = {first, second};
  return detail::Operate(TCommand::Exclude, lists, lists + 2, reading);
}
inline std::string Exclude(std::string_view first, std::string_view second) {
  return Exclude(first, second, TReading());
}
// Values of the second list that the first does not name.
inline std::string Missing(std::string_view first, std::string_view second, const TReading& reading) {
  const std::string_view lists[] = {first, second};
  return detail::Operate(TCommand::Missing, lists, lists + 2, reading);
}
inline std::string Missing(std::string_view first, std::string_view second) {
  return Missing(first, second, TReading());
}

// Of one list or more: the values of each list in turn that the lists
// before it lack; the values of the first that every other names. One list
// is that list, whatever it holds (OnText reads an operand text).
inline std::string Union(const std::vector<std::string_view>& lists, const TReading& reading = {}) {
  return detail::Operate(TCommand::Union, lists.data(), lists.data() + lists.size(), reading);
}
inline std::string Union(std::initializer_list<std::string_view> lists, const TReading& reading = {}) {
  return detail::Operate(TCommand::Union, lists.begin(), lists.end(), reading);
}
inline std::string Intersect(const std::vector<std::string_view>& lists, const TReading& reading = {}) {
  return detail::Operate(TCommand::Intersect, lists.data(), lists.data() + lists.size(), reading);
}
inline std::string Intersect(std::initializer_list<std::string_view> lists, const TReading& reading = {}) {
  return detail::Operate(TCommand::Intersect, lists.begin(), lists.end(), reading);
}

// One operand text holding both lists, "1-10|4-6", divided and read exactly
// as the library reads it (fewer than two lists: EStringListError); its
// notes place bytes in the text.
// operation: one of the four.
inline std::string OnText(TCommand operation, std::string_view text, const TReading& reading = {}) {
  return detail::Text(reading, [&](TCall& call) {
    call.Command = operation;
    call.Lists = {text};
    call.OneText = true;
  });
}

// ---- One list ---------------------------------------------------------------

// How many values the list holds.
inline int64_t Count(std::string_view list, const TReading& reading = {}) {
  return detail::Answer(reading, [&](TCall& call) {
           call.Command = TCommand::Count;
           call.Lists = {list};
         }).Count;
}

// Whether the list holds every one of values, and every value of each of
// lists. Nothing to test (no values, a list that names none) holds, with a
// note (TNote::TKind::NoValues), which TReading::Strict makes a failure.
inline bool Contains(std::string_view list, const std::vector<int32_t>& values,
                     const std::vector<std::string_view>& lists = {}, const TReading& reading = {}) {
  return detail::Contains(list, values.data(), values.size(), lists.data(), lists.size(), reading);
}
inline bool Contains(std::string_view list, int32_t value, const TReading& reading = {}) {
  return detail::Contains(list, &value, 1, nullptr, 0, reading);
}
// Whether the list holds every value of other.
inline bool Contains(std::string_view list, std::string_view other, const TReading& reading = {}) {
  return detail::Contains(list, nullptr, 0, &other, 1, reading);
}
// A character is no value: Contains("1-10", '5') would test 53.
template <class C, std::enable_if_t<detail::kIsCharacter<C>, int> = 0>
bool Contains(std::string_view list, C value, const TReading& reading = {}) = delete;

enum class TOrder { AsGiven, Ascending };

// The list written compactly, in its order or ascending.
inline std::string Normalize(std::string_view list, TOrder order = TOrder::AsGiven, const TReading& reading = {}) {
  return detail::Text(reading, [&](TCall& call) {
    call.Command = TCommand::Normalize;
    call.Lists = {list};
    call.Sort = order == TOrder::Ascending;
  });
}

// The list's ranges in its order (TReading::Sort: ascending), each as long
// as it can be.
inline std::vector<TRange> Parse(std::string_view list, const TReading& reading = {}) {
  std::vector<TRange> ranges;
  detail::Answer(reading, [&](TCall& call) {
    call.Command = TCommand::Parse;
    call.Lists = {list};
    call.Ranges = [&ranges](const TRange* r, size_t count) {
      ranges.insert(ranges.end(), r, r + count);
      return true;
    };
  });
  return ranges;
}

// The list that ranges make, added in their order (a value added again keeps
// its first place, a range whose Last is below its First adds nothing),
// written as the library writes a list. Values below 0: std::invalid_argument.
inline std::string Format(const std::vector<TRange>& ranges, TOrder order = TOrder::AsGiven) {
  return detail::Text({}, [&](TCall& call) {
    call.Command = TCommand::Format;
    call.Sort = order == TOrder::Ascending;
    call.FormatRanges = ranges;
  });
}

// The values, one a line ("7\n8\n9\n"), given to write a block at a time as
// they are made: in bounded memory, however many. Returns false when write
// stopped it.
inline bool Expand(std::string_view list, std::function<bool(std::string_view lines)> write,
                   const TReading& reading = {}) {
  return !detail::Answer(reading, [&](TCall& call) {
            call.Command = TCommand::Expand;
            call.Lists = {list};
            call.Write = std::move(write);
          }).Stopped;
}

// How each item of the list was read, as a table of lines, given to write a
// block at a time; a failure ends the table with the failing item and then
// throws. Returns false when write stopped it.
inline bool Explain(std::string_view list, std::function<bool(std::string_view text)> write,
                    const TReading& reading = {}) {
  return !detail::Answer(reading, [&](TCall& call) {
            call.Command = TCommand::Explain;
            call.Lists = {list};
            call.Write = std::move(write);
          }).Stopped;
}

// ---- Display ----------------------------------------------------------------

// How Escape shows a character other than ASCII: as it is, by code point
// (<U+00A0>) when invisible or a look-alike (as the notes show them), or
// always by code point.
enum class TShown { AsIs, Lookalikes, CodePoints };

// Bytes shown for a person on one line: printable ASCII as it is, \t \n \r,
// \xHH for other control bytes and bytes that are no UTF-8, other characters
// as shown says.
inline std::string Escape(std::string_view bytes, TShown shown) {
  const unsigned flags = shown == TShown::CodePoints   ? MIRDAL_PEOPLE_CODE_POINTS
                         : shown == TShown::Lookalikes ? MIRDAL_PEOPLE_NAME_LOOKALIKES
                                                       : 0u;
  const size_t length = mirdal_people_escape(bytes.data(), bytes.size(), flags, nullptr, 0);
  std::string text = OutOfMemoryAsError([&] { return std::string(length + 1, '\0'); });
  mirdal_people_escape(bytes.data(), bytes.size(), flags, text.data(), text.size());
  text.pop_back();
  return text;
}
// As 1.3 had it: every character other than ASCII as it is or (codePoints)
// by code point.
inline std::string Escape(std::string_view bytes, bool codePoints = false) {
  return Escape(bytes, codePoints ? TShown::CodePoints : TShown::AsIs);
}

// The columns text takes on a terminal (wide characters two, combining
// marks none).
inline size_t DisplayWidth(std::string_view text) { return mirdal_people_width(text.data(), text.size()); }

}  // namespace mirdal

#endif  // the language level
#endif
