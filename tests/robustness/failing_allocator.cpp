// SPDX-License-Identifier: MIT
#include "failing_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace failing_allocator {
namespace {

// Backs the global operator new and delete with malloc, posix_memalign and free, so that a test
// can fail one chosen request. Every form of new ends in Allocate, which counts requests while
// armed and blocks handed out at all times; every form of delete ends in Release. The counters are
// plain globals without locking.
bool gArmed = false;
int64_t gFailAt = 0;
int64_t gAllocations = 0;
bool gFailed = false;
int64_t gOutstanding = 0;

// nullptr when this is the allocation chosen to fail.
void* Allocate(std::size_t size, std::size_t alignment) {
  // The short circuit leaves the count alone while disarmed. Counting starts at 1, so a gFailAt of
  // 0 never matches; with 2, the first request passes, the second fails and the third passes
  // again.
  if (gArmed && ++gAllocations == gFailAt) {
    gFailed = true;
    return nullptr;
  }
  // malloc(0) may return null, which would look like a failure.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, alignment, size) != 0) {
    p = nullptr;
  }
  // A request that failed holds no block, so it must not count as outstanding.
  if (p) ++gOutstanding;
  return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

void Release(void* p) {
  // Deleting null is legal and must not lower the count.
  if (!p) return;
  --gOutstanding;
  std::free(p);
}

}  // namespace

void Arm(int64_t failAt) {
  gArmed = true;
  gFailAt = failAt;
  gAllocations = 0;
  gFailed = false;
}

// Leaves the count and the failure flag standing, so they can be read after disarming.
void Disarm() { gArmed = false; }
int64_t Allocations() { return gAllocations; }
bool Failed() { return gFailed; }
int64_t Outstanding() { return gOutstanding; }

}  // namespace failing_allocator

using failing_allocator::Allocate;
using failing_allocator::AllocateOrThrow;
using failing_allocator::Release;
constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
// The nothrow forms report failure as null: an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}

// free takes blocks from malloc and posix_memalign alike, so size and alignment can be ignored.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
