// SPDX-License-Identifier: MIT
/* mirdal — the failures that the library's C++ entry points throw.
 *
 * Every failure of `union`, `intersect`, `exclude` and `missing` leaves the
 * call as one of these, never as anything else:
 *
 *   EConvertError     a number in an operand is missing or above 2147483647;
 *                     message "'<digits>' is not a valid integer value"
 *   EStringListError  the text holds fewer than two operands;
 *                     message "List index out of bounds (<count>)"
 *   EOutOfMemory      memory ran out anywhere in the call; message "Out of memory"
 *
 * All three derive from EMirdalError, whose what() gives the message.
 * Copying an error never allocates, so it may be caught by value.
 */
#ifndef MIRDAL_ERRORS_HPP
#define MIRDAL_ERRORS_HPP

#if !defined(__cplusplus)
#error "mirdal_errors.hpp is C++ (C++17 or later); C programs include mirdal.h"
#elif (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || (!defined(_MSVC_LANG) && __cplusplus < 201703L)
#error "mirdal_errors.hpp needs C++17 or later (e.g. -std=c++17, /std:c++17)"
#else

#include <exception>
#include <memory>
#include <string>
#include <string_view>

// The classes keep default visibility under -fvisibility=hidden, and the
// shared library exports their type information, so that a host's handler
// matches them by type whatever its C++ run-time compares type information by.
#if defined(__GNUC__) && !defined(_WIN32)
#define MIRDAL_ERROR_CLASS __attribute__((visibility("default")))
#else
#define MIRDAL_ERROR_CLASS
#endif

namespace mirdal {

class MIRDAL_ERROR_CLASS EMirdalError : public std::exception {
 public:
  const char* what() const noexcept override {
    return FMessage ? FMessage->c_str() : FStaticMessage;
  }
  // The class name as a host would print it, e.g. "EConvertError".
  virtual const char* ClassName() const noexcept = 0;

 protected:
  explicit EMirdalError(std::string message)
      : FMessage(std::make_shared<const std::string>(std::move(message))) {}
  // For failures that must be reportable when no memory is left.
  explicit EMirdalError(const char* staticMessage) noexcept
      : FStaticMessage(staticMessage) {}

 private:
  // Shared, so that copies made while the error is in flight cannot throw.
  std::shared_ptr<const std::string> FMessage;
  const char* FStaticMessage = "";
};

class MIRDAL_ERROR_CLASS EConvertError : public EMirdalError {
 public:
  // digits: the text that failed to convert (empty when no digit was read).
  explicit EConvertError(std::string_view digits)
      : EMirdalError("'" + std::string(digits) + "' is not a valid integer value") {}
  const char* ClassName() const noexcept override { return "EConvertError"; }
};

class MIRDAL_ERROR_CLASS EStringListError : public EMirdalError {
 public:
  explicit EStringListError(int index)
      : EMirdalError("List index out of bounds (" + std::to_string(index) + ")") {}
  const char* ClassName() const noexcept override { return "EStringListError"; }
};

class MIRDAL_ERROR_CLASS EOutOfMemory : public EMirdalError {
 public:
  EOutOfMemory() noexcept : EMirdalError("Out of memory") {}
  const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};

}  // namespace mirdal

#endif  // the language level
#endif
