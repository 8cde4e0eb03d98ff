// SPDX-License-Identifier: MIT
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
  constexpr size_t kInvalid = static_cast<size_t>(-1), kIncomplete = static_cast<size_t>(-2);
  std::mbstate_t state{};
  const size_t n = std::mbrlen(p, static_cast<size_t>(end - p), &state);
  if (n != 0 && n != kInvalid && n != kIncomplete) return p + n;
  // An invalid sequence, or an incomplete one at the end. In a double-byte
  // locale a byte that is incomplete on its own is a lead byte, and like
  // CharNextA it takes the byte after it whatever that is: a pair the C
  // library rejects (no character assigned to it) must not let its second
  // byte, a "|" or a quote perhaps, divide the text. A locale of longer
  // sequences (UTF-8) has no such pairs to follow; there, and where the byte
  // alone is no lead byte, the step is one byte.
  if (MB_CUR_MAX == 2 && end - p >= 2) {
    std::mbstate_t alone{};
    if (std::mbrlen(p, 1, &alone) == kIncomplete) return p + 2;
  }
  return p + 1;
}

}  // namespace mirdal::platform
