// SPDX-License-Identifier: MIT
// The memory of the lists' runs and of the scratch of combining them.
// Windows's heap maps every large block afresh and unmaps it when it is
// freed, so that each page of it costs a page fault every time it is used.
// There, while a call holds a TCallRoom, the large blocks it gives back are
// kept for its later requests instead, and go back to the heap when the call
// ends: a list read after another reuses the room of the first one's scratch.
// The C libraries of other systems keep freed blocks for the process's next
// requests themselves, and a keep of the call's own would only add to its
// peak (measured: a fifth more, and faults in every call where there were
// none), so they get none.
#ifndef MIRDAL_RANGES_ROOM_H
#define MIRDAL_RANGES_ROOM_H

#include <cstddef>

#include "platform/heap.h"

namespace mirdal {

// Blocks of at least this many bytes are large.
constexpr size_t kLargeRoom = size_t{256} << 10;

// A block of at least bytes bytes, aligned for any object; throws
// std::bad_alloc. Give it back with the same bytes.
void* TakeRoom(size_t bytes);
void GiveBackRoom(void* block, size_t bytes) noexcept;

// Kept where the heap would unmap them (platform/heap.h).
constexpr bool kKeepLargeBlocks = platform::kHeapUnmapsLargeBlocks;

// With keep, keeps the large blocks that the thread gives back while it
// lives, for its later requests, and frees them when it ends; without, does
// nothing. Lives on the stack of one call.
class TCallRoom {
 public:
  explicit TCallRoom(bool keep = kKeepLargeBlocks) noexcept;
  ~TCallRoom();
  TCallRoom(const TCallRoom&) = delete;
  TCallRoom& operator=(const TCallRoom&) = delete;

  // What TakeRoom and GiveBackRoom ask of the thread's current room, on
  // whole large blocks: the smallest kept block that holds bytes (null when
  // none does), and a block to keep, for which the largest kept ones stay.
  void* Reuse(size_t bytes);
  void Keep(void* block) noexcept;

 private:
  // What the tests read of a room (ranges/room_testing.h).
  friend struct TCallRoomProbe;

  void Free(size_t k) noexcept;

  static constexpr size_t kMostKept = 8;
  void* FKept[kMostKept];
  size_t FCount = 0;
  TCallRoom* const FOuter;
  const bool FKeeping;
};

}  // namespace mirdal

#endif
