// SPDX-License-Identifier: MIT
// The few facilities of the operating system that the library boundary needs.
// On Windows they are the system's own routines; elsewhere, equivalents with
// the same results.
#ifndef MIRDAL_PLATFORM_PLATFORM_H
#define MIRDAL_PLATFORM_PLATFORM_H

#include <cstddef>
#include <exception>
#include <utility>

#include "mirdal_errors.hpp"

namespace mirdal::platform {

// Length of a NUL-terminated byte string.
size_t StrLen(const char* text);

// Copies at most size - 1 bytes of source (stopping at its NUL) to dest and
// terminates dest with a NUL. Writes nothing when size is 0.
void StrCopyN(char* dest, const char* source, size_t size);

// The start of the character after the one at p, in the code page (Windows) or
// the C library's LC_CTYPE locale (elsewhere). A byte below 0x80 is one
// character; a lead byte takes its whole multibyte character; a lead byte at
// end - 1 is one byte. In a double-byte code page or locale a lead byte takes
// any byte after it as its second, as CharNextA does; in other locales
// (UTF-8) an invalid sequence is one byte. Never returns a pointer past end.
const char* CharNext(const char* p, const char* end);

#if defined(_WIN32)
// Carries a failure out of an exported function to the host as a structured
// exception. failure holds an EMirdalError; pass the only reference to it,
// since no frame is unwound after the raise and RaiseFailure releases the
// exception object itself before raising.
[[noreturn]] void RaiseFailure(std::exception_ptr failure);
#endif

// Returns call() for an exported function that raises its failures, an
// EMirdalError, and delivers them as the host's platform expects them. On
// Windows the error is caught, and raised as a structured exception once no
// C++ frame is unwinding any more. Elsewhere it leaves as the C++ exception
// itself, as thrown in the call: a throw expression binds to the host's C++
// run-time, so that a host built with libc++ catches it by type, whereas an
// exception_ptr could only be thrown again by std::rethrow_exception, which
// libstdc++ alone provides and which hands such a host an exception it sees
// with catch (...) alone.
template <class Call>
auto RaiseFailures(Call&& call) {
#if defined(_WIN32)
  std::exception_ptr failure;
  try {
    return call();
  } catch (const EMirdalError&) {
    failure = std::current_exception();
  }
  // Moved, because this frame is never unwound: the platform layer holds the
  // only reference and drops it.
  RaiseFailure(std::move(failure));
#else
  return call();
#endif
}

}  // namespace mirdal::platform

#endif
