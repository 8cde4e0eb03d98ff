// How the fuzz targets read their input: the first three bytes choose the
// operation and the buffer sizes, the rest is the operand text. Both targets
// read the same layout, so one corpus serves both.
//
//   byte 0   bits 0-1 operation (union, intersect, exclude, missing)
//            bit 2    a NULL output when its size is 0
//            bit 3    a NULL error buffer when its size is 0
//            bit 4    a NULL input when the text is empty
//   byte 1   output size (see SizeFor)
//   byte 2   error buffer size (see SizeFor)
//   rest     the operand text; the library sees it up to its first NUL
#ifndef MIRDAL_FUZZ_FUZZ_CALL_H
#define MIRDAL_FUZZ_FUZZ_CALL_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mirdal.h"
#include "tests/operations.h"

namespace fuzz {

struct TCall {
  int operation = 0;
  bool nullOutput = false;
  bool nullError = false;
  bool nullInput = false;
  uint8_t outputChoice = 0;
  uint8_t errorChoice = 0;
  std::string text;

  // The library's view of the text: up to the first NUL.
  std::string Seen() const { return text.substr(0, text.find('\0')); }
  const char* Input() const { return nullInput && Seen().empty() ? nullptr : text.c_str(); }
};

inline TCall Decode(const uint8_t* data, size_t size) {
  uint8_t header[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < size; ++i) header[i] = data[i];
  TCall call;
  call.operation = header[0] & 3;
  call.nullOutput = (header[0] & 4) != 0;
  call.nullError = (header[0] & 8) != 0;
  call.nullInput = (header[0] & 16) != 0;
  call.outputChoice = header[1];
  call.errorChoice = header[2];
  if (size > 3) call.text.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
  return call;
}

// A buffer size: a small capacity as it is (0-127), or one of the sizes that
// matter: the limits of a 32-bit size, and sizes around the length of the text
// the call ought to deliver, where cutting it short begins.
inline int64_t SizeFor(uint8_t choice, size_t length) {
  if (choice < 0x80) return choice;
  const int64_t n = static_cast<int64_t>(length);
  switch (choice & 7) {
    case 0: return INT32_MIN;
    case 1: return -1;
    case 2: return 0;
    case 3: return 1;
    case 4: return n;
    case 5: return n + 1;
    case 6: return n + 2;
    default: return n + 64;
  }
}

// The byte that fills every buffer before a call; the library never writes it.
constexpr char kFill = '\xA5';
// Bytes past the capacity given to the library, which must keep kFill.
constexpr size_t kGuard = 16;

// What a buffer of capacity bytes (plus guard) must hold once text has been
// delivered into it, cut short to fit; deliver false: untouched.
inline std::vector<char> Delivered(size_t capacity, bool deliver, const std::string& text) {
  std::vector<char> buffer(capacity + kGuard, kFill);
  if (deliver && capacity > 0) {
    const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    for (size_t i = 0; i < n; ++i) buffer[i] = text[i];
    buffer[n] = '\0';
  }
  return buffer;
}


// Printable form of a byte string for fault reports.
inline std::string Escaped(const std::string& s, size_t limit = 400) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (s.size() > limit) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// Ends the run with a report; libFuzzer then saves the input as crash-*.
[[noreturn]] inline void Fault(const TCall& call, const std::string& what) {
  std::fprintf(stderr, "\nFAULT in %s on \"%s\" (output choice 0x%02X, error choice 0x%02X):\n%s\n",
               ::kOperations[call.operation].name, Escaped(call.text).c_str(), call.outputChoice, call.errorChoice,
               what.c_str());
  std::abort();
}

}  // namespace fuzz

#endif
