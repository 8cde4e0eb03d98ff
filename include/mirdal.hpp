// SPDX-License-Identifier: MIT
/* mirdal — the set operations for C++ programs: two lists in, the whole
 * result out as a std::string, failures as the exceptions of
 * mirdal_errors.hpp. Header-only, over the reporting functions of mirdal.h,
 * so it holds no C++ object across the library's boundary.
 *
 *   mirdal::Exclude("1-10", "4-6")          "1-3,7-10"
 *   mirdal::Union("5-7", "1-3")             "5-7,1-3"
 *   mirdal::Union("1", "2147483648")        throws EConvertError,
 *                                           "'2147483648' is not a valid integer value"
 *
 * A result is never cut short: whatever its length, it is returned whole.
 */
#ifndef MIRDAL_HPP
#define MIRDAL_HPP

#if !defined(__cplusplus)
#error "mirdal.hpp is C++ (C++17 or later); C programs include mirdal.h"
#elif (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || (!defined(_MSVC_LANG) && __cplusplus < 201703L)
#error "mirdal.hpp needs C++17 or later (e.g. -std=c++17, /std:c++17)"
#endif

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "mirdal.h"
#include "mirdal_errors.hpp"

namespace mirdal {

// Two range lists given apart made into the one operand text that the
// library divides.
//
// The library divides its text at "|", CR and LF, but not inside quotes, and
// drops empty pieces. So each list goes inside double quotes: a "|" or a line
// break of its own stays in it, and an empty list is still an operand. A
// double quote of the list's own would end the quoting early, and a NUL would
// end the whole text there, losing the rest of this list and all of the
// next; both are left out, which changes nothing, since a range list ignores
// every byte other than digits, ",", "/" and "-" (and the messages quote
// digits only). A space
// before the closing quote completes an unfinished multibyte character at the
// list's end, which could otherwise take the quote as its second byte.
// Throws std::bad_alloc.
inline std::string JoinLists(std::string_view first, std::string_view second) {
  std::string text;
  text.reserve(first.size() + second.size() + 7);
  auto quoted = [&text](std::string_view list) {
    text += '"';
    for (char c : list)
      if (c != '"' && c != '\0') text += c;
    text += " \"";
  };
  quoted(first);
  text += '|';
  quoted(second);
  return text;
}

// One of mirdal_union, mirdal_intersect, mirdal_exclude, mirdal_missing.
using TReportingFunction = ptrdiff_t(MIRDAL_CALL*)(const char*, char*, size_t, char*, size_t);

// What a reporting function gave: Ok and the whole result text, or not Ok
// and the library's message exactly as it wrote it.
struct TReported {
  bool Ok;
  std::string Text;
};

// Runs run on input (up to its first NUL) and returns the whole result or the
// message. A result longer than the first room is fetched by calling once
// more with the length the first call reported, so nothing is ever cut.
// Throws std::bad_alloc when the room cannot be had (the library itself
// reports running out as a message, "Out of memory").
inline TReported CallReporting(TReportingFunction run, const std::string& input) {
  // A result is rarely more than twice as long as its operands (excluding
  // single values from a range is the usual way to lengthen one), so one call
  // usually suffices. The room is left uninitialized: the library writes
  // what it returns, and pages it never touches cost nothing.
  const size_t limit = (static_cast<size_t>(-1) - 64) / 2;
  size_t capacity = input.size() < limit ? 2 * input.size() + 64 : static_cast<size_t>(-1);
  std::unique_ptr<char[]> output(new char[capacity]);
  // A message quotes at most the whole input, so it is never cut short here.
  const size_t errorSize = input.size() < limit ? input.size() + 64 : static_cast<size_t>(-1);
  std::unique_ptr<char[]> error(new char[errorSize]);
  error[0] = '\0';
  ptrdiff_t length = run(input.c_str(), output.get(), capacity, error.get(), errorSize);
  // The same call asks for the same length again; the loop only makes sure
  // that no result is ever taken from a room it did not fit.
  while (length >= 0 && static_cast<size_t>(length) >= capacity) {
    capacity = static_cast<size_t>(length) + 1;
    output.reset();
    output.reset(new char[capacity]);
    length = run(input.c_str(), output.get(), capacity, error.get(), errorSize);
  }
  if (length < 0) return {false, std::string(error.get(), std::strlen(error.get()))};
  return {true, std::string(output.get(), static_cast<size_t>(length))};
}

// Throws the exception of mirdal_errors.hpp that a message of the reporting
// functions stands for; its what() is the message itself. A message of no
// known form (which the library never gives) is thrown as it is, as
// std::runtime_error, rather than dressed as one of the library's errors.
[[noreturn]] inline void ThrowReported(const std::string& message) {
  switch (mirdal_error_kind_of(message.c_str())) {
    case MIRDAL_ERROR_CONVERT: {
      // "'<digits>' is not a valid integer value"
      constexpr std::string_view tail = "' is not a valid integer value";
      const std::string_view text = message;
      if (text.size() >= 1 + tail.size() && text.substr(text.size() - tail.size()) == tail)
        throw EConvertError(text.substr(1, text.size() - 1 - tail.size()));
      break;
    }
    case MIRDAL_ERROR_LIST_INDEX: {
      // "List index out of bounds (<count>)"
      constexpr std::string_view head = "List index out of bounds (";
      const std::string_view text = message;
      int count = 0;
      const char* end = text.data() + text.size();
      if (text.size() > head.size() + 1 && text.back() == ')') {
        auto parsed = std::from_chars(text.data() + head.size(), end - 1, count);
        if (parsed.ec == std::errc() && parsed.ptr == end - 1) throw EStringListError(count);
      }
      break;
    }
    case MIRDAL_ERROR_OUT_OF_MEMORY:
      throw EOutOfMemory();
    default:
      break;
  }
  throw std::runtime_error(message);
}

namespace detail {

inline std::string Operate(TReportingFunction run, std::string_view first, std::string_view second) {
  TReported reported;
  try {
    reported = CallReporting(run, JoinLists(first, second));
  } catch (const std::bad_alloc&) {
    // Running out here is the same failure as running out in the library.
    throw EOutOfMemory();
  }
  if (!reported.Ok) ThrowReported(reported.Text);
  return std::move(reported.Text);
}

}  // namespace detail

// The four operations on two range lists, e.g. Exclude("1-10", "4-6") is
// "1-3,7-10". The lists need no NUL and may hold anything, "|", quotes and
// line breaks included: each is read as the one list it is. The result is
// whole, however long. Failures throw EConvertError, EStringListError or
// EOutOfMemory with the library's exact message.

// Values of the first list, then those of the second it lacks.
inline std::string Union(std::string_view first, std::string_view second) {
  return detail::Operate(mirdal_union, first, second);
}

// Values of the first list that the second also names.
inline std::string Intersect(std::string_view first, std::string_view second) {
  return detail::Operate(mirdal_intersect, first, second);
}

// Values of the first list that the second does not name.
inline std::string Exclude(std::string_view first, std::string_view second) {
  return detail::Operate(mirdal_exclude, first, second);
}

// Values of the second list that the first does not name.
inline std::string Missing(std::string_view first, std::string_view second) {
  return detail::Operate(mirdal_missing, first, second);
}

}  // namespace mirdal

#endif
