// SPDX-License-Identifier: MIT
/* mirdal 1.2.0's helpers over libmirdal's reporting functions (mirdal.h):
 * two lists joined into one operand text, a reporting function called until
 * its whole result fits, and a message thrown as its exception. Kept for the
 * programs that use them; mirdal.hpp includes this header, so that they
 * still compile. New programs use mirdal.hpp's operations, which need none
 * of them.
 */
#ifndef MIRDAL_REPORTING_HPP
#define MIRDAL_REPORTING_HPP

#if !defined(__cplusplus)
#error "mirdal_reporting.hpp is C++ (C++17 or later); C programs include mirdal.h"
#elif (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || (!defined(_MSVC_LANG) && __cplusplus < 201703L)
#error "mirdal_reporting.hpp needs C++17 or later (e.g. -std=c++17, /std:c++17)"
#else

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "mirdal.h"
#include "mirdal_errors.hpp"

namespace mirdal {

namespace detail {

// The digits of the library's conversion message, "'<digits>' is not a valid
// integer value"; nothing for a message of another form.
inline std::optional<std::string_view> ConvertedDigits(std::string_view message) {
  constexpr std::string_view tail = "' is not a valid integer value";
  if (message.size() < 1 + tail.size() || message[0] != '\'' || message.substr(message.size() - tail.size()) != tail)
    return std::nullopt;
  return message.substr(1, message.size() - 1 - tail.size());
}

}  // namespace detail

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
    case MIRDAL_ERROR_CONVERT:
      if (const std::optional<std::string_view> digits = detail::ConvertedDigits(message))
        throw EConvertError(*digits);
      break;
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

}  // namespace mirdal

#endif  // the language level
#endif
