// SPDX-License-Identifier: MIT
#include "copy_to_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ranges/byte_words.h"

namespace mirdal {

namespace {

// The longest text Close copies itself.
constexpr size_t kShortText = 32;

}  // namespace

void TCopyToBuffer::CopyBatch() {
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

void TCopyToBuffer::Straighten() {
  if (At != FBatch) CopyBatch();
  // Every byte a run starting at Limit writes lies before the NUL's last
  // place. A stretch at a time, and never past the end of the address
  // space, so that a capacity given larger than the buffer makes no pointer
  // that wraps around.
  const size_t beforeTop = static_cast<size_t>(UINTPTR_MAX - reinterpret_cast<uintptr_t>(FOut));
  if (FRoom <= kRunRoom + 1 || beforeTop <= kRunRoom) return;
  At = FOut;
  Limit = FOut + std::min({FRoom - 1 - kRunRoom, kStretch, beforeTop - kRunRoom});
  Straight = true;
}

void TCopyToBuffer::Stage() {
  const auto length = static_cast<size_t>(At - FOut);
  FLength += static_cast<int64_t>(length);
  FOut += length;
  FRoom -= length;
  At = FBatch;
  Limit = FBatch + sizeof FBatch - kRunRoom - 1;
  Straight = false;
}

void TCopyToBuffer::Renew() {
  // Straight, the end of the buffer is near: the rest goes through the batch.
  if (Straight) {
    Stage();
  } else {
    CopyBatch();
  }
}

int64_t TCopyToBuffer::Close() {
  // A short result, as most are: its whole text in the batch, and the buffer
  // has room for it and the NUL. Copied here, with no call, so that nothing
  // of the other case's is paid for.
  if (!Straight && static_cast<size_t>(At - FBatch) <= kShortText && static_cast<size_t>(At - FBatch) < FRoom) {
    const auto length = static_cast<size_t>(At - FBatch);
    words::CopyShort(FOut, FBatch, length);
    FOut[length] = '\0';
    return FLength + static_cast<int64_t>(length);
  }
  return CloseAny();
}

int64_t TCopyToBuffer::CloseAny() {
  Renew();
  if (FRoom > 0) *FOut = '\0';
  return FLength;
}

}  // namespace mirdal
