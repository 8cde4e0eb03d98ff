// SPDX-License-Identifier: MIT
// What the system's heap does with large blocks, for the core's room
// (ranges/room.h); a constant, so that nothing is decided at run time.
#ifndef MIRDAL_PLATFORM_HEAP_H
#define MIRDAL_PLATFORM_HEAP_H

namespace mirdal::platform {

// Windows's heap maps every large block afresh and unmaps it when it is
// freed; the C libraries of other systems keep freed blocks for the
// process's next requests.
#if defined(_WIN32)
constexpr bool kHeapUnmapsLargeBlocks = true;
#else
constexpr bool kHeapUnmapsLargeBlocks = false;
#endif

}  // namespace mirdal::platform

#endif
