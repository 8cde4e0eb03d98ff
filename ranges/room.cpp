// SPDX-License-Identifier: MIT
#include "room.h"

#include <cstddef>
#include <new>

namespace mirdal {

namespace {

// The call room of this thread's current call, if any.
thread_local TCallRoom* tCurrent = nullptr;

// A large block starts with the number of bytes it holds after this header:
// a kept block may serve a smaller request, and is given back with that
// request's size.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

size_t& HeldBytes(void* block) { return *static_cast<size_t*>(block); }
void* Start(void* block) { return static_cast<char*>(block) + kHeader; }
void* BlockOf(void* start) { return static_cast<char*>(start) - kHeader; }

}  // namespace

TCallRoom::TCallRoom(bool keep) noexcept : FOuter(tCurrent), FKeeping(keep) {
  if (FKeeping) tCurrent = this;
}

TCallRoom::~TCallRoom() {
  while (FCount > 0) Free(FCount - 1);
  if (FKeeping) tCurrent = FOuter;
}

void TCallRoom::Free(size_t k) noexcept {
  ::operator delete(FKept[k]);
  FKept[k] = FKept[--FCount];
}

void* TCallRoom::Reuse(size_t bytes) {
  size_t best = FCount;
  for (size_t k = 0; k < FCount; ++k)
    if (HeldBytes(FKept[k]) >= bytes && (best == FCount || HeldBytes(FKept[k]) < HeldBytes(FKept[best]))) best = k;
  if (best == FCount) return nullptr;
  void* const block = FKept[best];
  FKept[best] = FKept[--FCount];
  return block;
}

void TCallRoom::Keep(void* block) noexcept {
  if (FCount == kMostKept) {
    size_t smallest = 0;
    for (size_t k = 1; k < FCount; ++k)
      if (HeldBytes(FKept[k]) < HeldBytes(FKept[smallest])) smallest = k;
    Free(smallest);
  }
  FKept[FCount++] = block;
}

void* TakeRoom(size_t bytes) {
  if (bytes < kLargeRoom) return ::operator new(bytes);
  if (tCurrent)
    if (void* const block = tCurrent->Reuse(bytes)) return Start(block);
  if (bytes > static_cast<size_t>(-1) - kHeader) throw std::bad_alloc();
  void* const block = ::operator new(kHeader + bytes);
  HeldBytes(block) = bytes;
  return Start(block);
}

void GiveBackRoom(void* start, size_t bytes) noexcept {
  if (bytes < kLargeRoom) {
    ::operator delete(start);
    return;
  }
  void* const block = BlockOf(start);
  if (tCurrent)
    tCurrent->Keep(block);
  else
    ::operator delete(block);
}

}  // namespace mirdal
