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
 * library does. Every operation is one call of the layer (mirdal_people.hpp's
 * Run).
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
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The call (TCall, TReading, Run), its notes and failures.
#include "mirdal_people.hpp"
// 1.2.0's helpers over libmirdal, for the programs that still use them.
#include "mirdal_reporting.hpp"

namespace mirdal {

namespace detail {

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
