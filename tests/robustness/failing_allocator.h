// SPDX-License-Identifier: MIT
// A replacement for the global operator new and delete that can make one
// chosen allocation fail, and counts the blocks outstanding so that a test can
// see a leak without any tool. Replacing them in the test executable replaces
// them for the shared library too: the library's calls of operator new bind
// to the executable's definition when the library is loaded.
//
// Not thread-safe: only for single-threaded tests.
#ifndef MIRDAL_ROBUSTNESS_FAILING_ALLOCATOR_H
#define MIRDAL_ROBUSTNESS_FAILING_ALLOCATOR_H

#include <cstdint>

namespace failing_allocator {

// From now on count allocations; the failAt-th one fails (0: none fails).
void Arm(int64_t failAt);
// Stop counting and failing.
void Disarm();
// Allocations requested since Arm.
int64_t Allocations();
// Whether the chosen allocation was requested (and so failed) since Arm.
bool Failed();
// Blocks allocated and not yet released, counted at all times.
int64_t Outstanding();

}  // namespace failing_allocator

#endif
