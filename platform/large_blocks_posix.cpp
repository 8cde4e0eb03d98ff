#include <sys/mman.h>

#include <cstdint>

#include "large_blocks.h"

namespace mirdal::platform {

namespace {

// Linux backs a block with 2 MB pages when it is aligned to them and asked
// to (transparent huge pages in "madvise" mode, the common default): one fault
// then stands for 512. A large page is taken whole once touched, so a block
// that is only partly used may cost up to one page more: worth it only for
// blocks of several pages.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kWorthHugePages = 4 * kHugePage;
constexpr size_t kPage = 4096;

size_t Rounded(size_t bytes) {
  const size_t unit = bytes >= kWorthHugePages ? kHugePage : kPage;
  return (bytes + unit - 1) & ~(unit - 1);
}

void* Map(size_t size) {
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped == MAP_FAILED ? nullptr : mapped;
}

}  // namespace

void* AllocateLarge(size_t bytes) noexcept {
  const size_t size = Rounded(bytes);
  if (size < bytes || size + kHugePage < size) return nullptr;
  if (bytes < kWorthHugePages) return Map(size);
  // Mapped one huge page longer, then trimmed to an aligned block.
  void* mapped = Map(size + kHugePage);
  if (!mapped) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t tail = aligned + size;
  const uintptr_t mappedEnd = start + size + kHugePage;
  if (mappedEnd > tail) munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
#if defined(MADV_HUGEPAGE)
  // Only advice: where the system declines, the block has ordinary pages.
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* block, size_t bytes) noexcept {
  if (block) munmap(block, Rounded(bytes));
}

}  // namespace mirdal::platform
