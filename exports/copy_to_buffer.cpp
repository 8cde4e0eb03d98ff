// SPDX-License-Identifier: MIT
#include "copy_to_buffer.h"

#include <algorithm>
#include <cstring>

namespace mirdal {

TCopyToBuffer::TCopyToBuffer(char* output, int64_t outputSize)
    : FOut(output && outputSize > 0 ? output : nullptr),
      FRoom(FOut ? static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(outputSize), SIZE_MAX)) : 0) {
  At = FBatch;
  Limit = FBatch + sizeof FBatch - kRunRoom - 1;
}

void TCopyToBuffer::Renew() {
  const auto length = static_cast<size_t>(At - FBatch);
  FLength += static_cast<int64_t>(length);
  if (FRoom > 1) {
    const size_t fits = std::min(length, FRoom - 1);
    std::memcpy(FOut, FBatch, fits);
    FOut += fits;
    FRoom -= fits;
  }
  At = FBatch;
}

int64_t TCopyToBuffer::Close() {
  Renew();
  if (FRoom > 0) *FOut = '\0';
  return FLength;
}

}  // namespace mirdal
