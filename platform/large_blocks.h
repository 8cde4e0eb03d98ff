// Memory for the large blocks of one call (the runs of long operands and the
// scratch of sorting them). Each is mapped on its own, so that it goes back
// to the system whole when released and a call holds no more than it uses;
// where the system offers larger pages, the largest blocks ask for them and
// are faulted in with far fewer faults. The host's allocator settings are
// never changed: only these blocks are taken differently.
#ifndef MIRDAL_PLATFORM_LARGE_BLOCKS_H
#define MIRDAL_PLATFORM_LARGE_BLOCKS_H

#include <cstddef>

namespace mirdal::platform {

// Blocks of at least this many bytes are large; smaller ones come from
// operator new as usual.
constexpr size_t kLargeBlock = size_t{1} << 20;

// A block of bytes (at least kLargeBlock), or null when the system has none.
void* AllocateLarge(size_t bytes) noexcept;
// Releases a block from AllocateLarge; bytes is the size it was asked with.
void FreeLarge(void* block, size_t bytes) noexcept;

}  // namespace mirdal::platform

#endif
