// SPDX-License-Identifier: MIT
// What the tests of the call room read of it beside its own interface.
#ifndef MIRDAL_RANGES_ROOM_TESTING_H
#define MIRDAL_RANGES_ROOM_TESTING_H

#include <cstddef>

#include "ranges/room.h"

namespace mirdal {

struct TCallRoomProbe {
  static size_t Kept(const TCallRoom& room) { return room.FCount; }
};

// The blocks that room keeps now.
inline size_t KeptBlocks(const TCallRoom& room) { return TCallRoomProbe::Kept(room); }

}  // namespace mirdal

#endif
