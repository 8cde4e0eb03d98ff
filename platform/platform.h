// SPDX-License-Identifier: MIT
// The few facilities of the operating system that the library boundary needs.
// On Windows they are the system's own routines; elsewhere, equivalents with
// the same results.
#ifndef MIRDAL_PLATFORM_PLATFORM_H
#define MIRDAL_PLATFORM_PLATFORM_H

#include <cstddef>
#include <exception>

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
// exception object itself before raising. (Elsewhere a failure leaves as the
// C++ exception itself, thrown in the call: see RaisingCall.)
[[noreturn]] void RaiseFailure(std::exception_ptr failure);
#endif

}  // namespace mirdal::platform

#endif
