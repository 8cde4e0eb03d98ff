// SPDX-License-Identifier: MIT
#include "copy_to_buffer.h"

#include <algorithm>
#include <cstring>

namespace mirdal {

namespace {

char* BufferOf(char* output, int64_t outputSize) { return output && outputSize > 0 ? output : nullptr; }

// The buffer's last byte; a capacity beyond the address space ends with it.
char* LastOf(char* buffer, int64_t outputSize) {
  if (!buffer) return nullptr;
  const uintptr_t most = UINTPTR_MAX - reinterpret_cast<uintptr_t>(buffer) - 1;
  const uint64_t wanted = static_cast<uint64_t>(outputSize) - 1;
  return buffer + static_cast<size_t>(wanted < most ? wanted : most);
}

}  // namespace

TCopyToBuffer::TCopyToBuffer(char* output, int64_t outputSize)
    : FBuffer(BufferOf(output, outputSize)),
      FEnd(LastOf(FBuffer, outputSize)),
      FKeptEnd(FBuffer),
      FDirty(FBuffer) {
  At = FBuffer;
  if (FBuffer) {
    Place();
    return;
  }
  FInTail = true;
  At = FTailText;
  Limit = FTailText + kTail - kRunRoom - 1;
}

void TCopyToBuffer::Place() {
  for (;;) {
    // The bytes a run may write, in the buffer and kept.
    const auto room = static_cast<size_t>(FKeptEnd - At);
    if (room > kRunRoom) {
      Limit = FKeptEnd - kRunRoom - 1;
      FDirty = FKeptEnd;
      return;
    }
    if (FKeptEnd == FEnd + 1) break;
    const auto stretch = static_cast<size_t>(FKeptEnd - FBuffer) / kStretch;
    const size_t bytes = std::min(kStretch, static_cast<size_t>(FEnd + 1 - FKeptEnd));
    std::memcpy(FKept[stretch % 2], FKeptEnd, bytes);
    FKeptEnd += bytes;
  }
  // Near the buffer's end: the rest through the tail.
  FInTail = true;
  FOut = FTailFrom = At;
  At = FTailText;
  Limit = FTailText + kTail - kRunRoom - 1;
}

void TCopyToBuffer::CopyTail() {
  const auto length = static_cast<size_t>(At - FTailText);
  FTailed += static_cast<int64_t>(length);
  if (FOut) {
    const size_t fits = std::min(length, static_cast<size_t>(FEnd - FOut));
    std::memcpy(FOut, FTailText, fits);
    FOut += fits;
  }
  At = FTailText;
}

void TCopyToBuffer::Renew() {
  if (FInTail)
    CopyTail();
  else
    Place();
}

void TCopyToBuffer::PutBack(char* end) const {
  // The last run started at most kRunRoom bytes before the text's end.
  char* const to = FDirty - end > static_cast<ptrdiff_t>(kRunRoom + 1) ? end + kRunRoom + 1 : FDirty;
  for (char* p = end + 1; p < to;) {
    const auto at = static_cast<size_t>(p - FBuffer);
    const size_t bytes = std::min(static_cast<size_t>(to - p), kStretch - at % kStretch);
    std::memcpy(p, FKept[at / kStretch % 2] + at % kStretch, bytes);
    p += bytes;
  }
}

int64_t TCopyToBuffer::Close() {
  if (!FInTail) {
    *At = '\0';
    PutBack(At);
    return At - FBuffer;
  }
  CopyTail();
  if (!FOut) return FTailed;
  *FOut = '\0';
  PutBack(FOut);
  return (FTailFrom - FBuffer) + FTailed;
}

}  // namespace mirdal
