// SPDX-License-Identifier: MIT
#include "copy_to_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mirdal {

namespace {

// Copies length bytes from from to to, storing nothing outside them: up to
// 16, as nearly every short result, in two loads and two stores of a width
// that fits, overlapping in the middle, rather than through a call of
// memcpy, which costs such a text more than its copy.
void CopyText(char* to, const char* from, size_t length) {
  const auto both = [to, from, length](auto word) {
    decltype(word) head, tail;
    std::memcpy(&head, from, sizeof word);
    std::memcpy(&tail, from + length - sizeof word, sizeof word);
    std::memcpy(to, &head, sizeof word);
    std::memcpy(to + length - sizeof word, &tail, sizeof word);
  };
  if (length > 16) {
    std::memcpy(to, from, length);
  } else if (length >= 8) {
    both(uint64_t{});
  } else if (length >= 4) {
    both(uint32_t{});
  } else if (length != 0) {
    to[0] = from[0];
    to[length / 2] = from[length / 2];
    to[length - 1] = from[length - 1];
  }
}

}  // namespace

TCopyToBuffer::TCopyToBuffer(char* output, int64_t outputSize)
    : FOut(output && outputSize > 0 ? output : nullptr),
      FRoom(FOut ? static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(outputSize), SIZE_MAX)) : 0) {
  At = FBatch;
  Limit = FBatch + sizeof FBatch - kRunRoom - 1;
}

void TCopyToBuffer::CopyBatch() {
  const auto length = static_cast<size_t>(At - FBatch);
  FLength += static_cast<int64_t>(length);
  if (FRoom > 1) {
    const size_t fits = std::min(length, FRoom - 1);
    CopyText(FOut, FBatch, fits);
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
  if (Straight) Stage();
  // The rest is in the batch (a short result's whole text): copied as far
  // as it fits, in one go with the NUL.
  const auto length = static_cast<size_t>(At - FBatch);
  const int64_t whole = FLength + static_cast<int64_t>(length);
  if (FRoom > 0) {
    const size_t fits = std::min(length, FRoom - 1);
    CopyText(FOut, FBatch, fits);
    FOut[fits] = '\0';
  }
  return whole;
}

}  // namespace mirdal
