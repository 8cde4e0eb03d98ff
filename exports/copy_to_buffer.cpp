#include "copy_to_buffer.h"

#include <algorithm>

#include "platform/platform.h"

namespace mirdal {

TCopyToBuffer::TCopyToBuffer(char* output, int64_t outputSize)
    : FOut(output), FRoom(output && outputSize > 0 ? static_cast<size_t>(outputSize) : 0) {}

void TCopyToBuffer::Take(const char* text, size_t length) {
  if (FRoom == 0) return;
  // Each piece is copied with a NUL after it, which the next piece
  // overwrites: the buffer ends terminated however the text is cut.
  const size_t fits = std::min(length, FRoom - 1);
  platform::StrCopyN(FOut, text, fits + 1);
  FOut += fits;
  FRoom -= fits;
}

}  // namespace mirdal
