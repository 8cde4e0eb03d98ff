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

// Carries a failure out of an exported function to the host: as a C++
// exception where the host can catch one, as a structured exception on
// Windows. failure holds an EMirdalError; pass the only reference to it, since
// on Windows no frame is unwound after the raise and RaiseFailure releases the
// exception object itself before raising.
[[noreturn]] void RaiseFailure(std::exception_ptr failure);

}  // namespace mirdal::platform

#endif
