// SPDX-License-Identifier: MIT
#include "copy_to_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mirdal {

namespace {

// The longest text CopyShortText copies.
constexpr size_t kShortText = 32;

// Copies length bytes, at most kShortText, from from to to, storing nothing
// outside them: in loads and stores of the widest word that fits, the last
// ones ending with the text and overlapping the first, rather than through
// a call of memcpy, which costs a short text more than its copy.
void CopyShortText(char* to, const char* from, size_t length) {
  const auto ends = [to, from, length](auto word, size_t words) {
    decltype(word) head[2], tail[2];
    std::memcpy(head, from, words * sizeof word);
    std::memcpy(tail, from + length - words * sizeof word, words * sizeof word);
    std::memcpy(to, head, words * sizeof word);
    std::memcpy(to + length - words * sizeof word, tail, words * sizeof word);
  };
  if (length >= 16) {
    ends(uint64_t{}, 2);
  } else if (length >= 8) {
    ends(uint64_t{}, 1);
  } else if (length >= 4) {
    ends(uint32_t{}, 1);
  } else if (length != 0) {
    to[0] = from[0];
    to[length / 2] = from[length / 2];
    to[length - 1] = from[length - 1];
  }
}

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
    CopyShortText(FOut, FBatch, length);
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
