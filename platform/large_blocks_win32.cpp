#include <new>

#include "large_blocks.h"

namespace mirdal::platform {

// Large pages on Windows need a privilege that a host rarely holds: large
// blocks are ordinary ones there.
void* AllocateLarge(size_t bytes) noexcept { return ::operator new(bytes, std::nothrow); }

void FreeLarge(void* block, size_t) noexcept { ::operator delete(block); }

}  // namespace mirdal::platform
