#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform.h"

namespace mirdal::platform {

size_t StrLen(const char* text) { return std::strlen(text); }

void StrCopyN(char* dest, const char* source, size_t size) {
  if (size == 0) return;
  const void* nul = std::memchr(source, '\0', size - 1);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - source) : size - 1;
  std::memcpy(dest, source, n);
  dest[n] = '\0';
}

const char* CharNext(const char* p, const char* end) {
  if (p == end) return p;
  // Single-byte locales (the default "C" among them) need no decoding.
  if (static_cast<unsigned char>(*p) < 0x80 || MB_CUR_MAX == 1) return p + 1;
  std::mbstate_t state{};
  const size_t n = std::mbrlen(p, static_cast<size_t>(end - p), &state);
  // (size_t)-1 is an invalid sequence, (size_t)-2 an incomplete one at the end.
  if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) return p + 1;
  return p + n;
}

void RaiseFailure(std::exception_ptr failure) { std::rethrow_exception(failure); }

}  // namespace mirdal::platform
