// SPDX-License-Identifier: MIT
// The boundary's facilities on Windows: the system's own string routines, so
// that the ANSI code page of the host process decides what a character is, and
// RaiseException for failures (see mirdal_error in mirdal.h for the contract).
#include <windows.h>
// windows.h maps CharNext to CharNextA or CharNextW; here it is our own name.
#undef CharNext

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "platform.h"

namespace mirdal::platform {

size_t StrLen(const char* text) { return static_cast<size_t>(lstrlenA(text)); }

void StrCopyN(char* dest, const char* source, size_t size) {
  if (size == 0) return;
  // lstrcpynA counts in int. A text longer than that, which a 64-bit process
  // may hold, is copied in pieces of INT_MAX - 1 bytes, each NUL overwritten
  // by the next piece; a shorter one takes a single call whatever the size.
  constexpr size_t kPiece = static_cast<size_t>(INT_MAX) - 1;
  while (size > static_cast<size_t>(INT_MAX)) {
    // The text ends inside this piece: one copy, its NUL with it.
    if (std::memchr(source, '\0', kPiece)) break;
    lstrcpynA(dest, source, INT_MAX);  // kPiece bytes, and a NUL the next piece overwrites
    dest += kPiece;
    source += kPiece;
    size -= kPiece;
  }
  lstrcpynA(dest, source, size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size));
}

const char* CharNext(const char* p, const char* end) {
  if (p == end) return p;
  // The last byte is one character whatever it is; CharNextA would look at
  // the byte after it.
  if (end - p == 1) return end;
  const char* next = CharNextA(p);
  if (next <= p) return p + 1;  // CharNextA does not step over a NUL
  return next > end ? end : next;
}

namespace {

const mirdal_error kOutOfMemoryRecord = {sizeof(mirdal_error), "EOutOfMemory", "Out of memory"};

// One heap block: the record, then the class name, then the message. Returns
// null when the block cannot be had.
mirdal_error* NewRecord(const char* className, const char* message) noexcept {
  const size_t classLength = std::strlen(className) + 1;
  const size_t messageLength = std::strlen(message) + 1;
  if (messageLength > SIZE_MAX - sizeof(mirdal_error) - classLength) return nullptr;
  void* block = HeapAlloc(GetProcessHeap(), 0, sizeof(mirdal_error) + classLength + messageLength);
  if (!block) return nullptr;
  auto* record = static_cast<mirdal_error*>(block);
  char* texts = static_cast<char*>(block) + sizeof(mirdal_error);
  std::memcpy(texts, className, classLength);
  std::memcpy(texts + classLength, message, messageLength);
  record->size = sizeof(mirdal_error);
  record->class_name = texts;
  record->message = texts + classLength;
  return record;
}

}  // namespace

// Not inlined, so that its return address names the raising site inside the
// DLL.
__attribute__((noinline)) void RaiseFailure(std::exception_ptr failure) {
  const mirdal_error* record = nullptr;
  try {
    std::rethrow_exception(failure);
  } catch (const EMirdalError& e) {
    // Null when no memory is left for it: the failure is then reported as
    // memory running out.
    record = NewRecord(e.ClassName(), e.what());
  }
  // Nothing unwinds this frame once the exception is raised: the host ends
  // the call by longjmp, by its own unwinding or by ending the process. The
  // C++ exception object is released now or never.
  failure = nullptr;

  const bool owned = record != nullptr;
  if (!owned) record = &kOutOfMemoryRecord;
  const ULONG_PTR arguments[MIRDAL_EXCEPTION_PARAMETERS] = {
      reinterpret_cast<ULONG_PTR>(__builtin_return_address(0)),
      reinterpret_cast<ULONG_PTR>(record),
      owned ? ULONG_PTR{1} : ULONG_PTR{0},
  };
  RaiseException(MIRDAL_EXCEPTION_CODE, EXCEPTION_NONCONTINUABLE, MIRDAL_EXCEPTION_PARAMETERS, arguments);
  // A handler that asks to continue gets EXCEPTION_NONCONTINUABLE_EXCEPTION
  // instead; control never comes back here.
  std::abort();
}

}  // namespace mirdal::platform
