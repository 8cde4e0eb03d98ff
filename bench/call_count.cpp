// SPDX-License-Identifier: MIT
// One exported call repeated, for counting its instructions under callgrind
// (bench/call_count.sh): mirdal_call_count OPERATION TEXT CALLS makes CALLS
// calls of mirdal_OPERATION on TEXT into a buffer of twice its size (at
// least 64 bytes), and prints the result of the last. Linked with the shared
// library, as a host calls it. Call i reads a copy of TEXT that begins i % 64
// bytes past a multiple of 64: where the blocks of the text fall moves the
// count of a short call by a few dozen instructions, so that a count of the
// text where argv happens to hold it would be one placement's, another in
// another environment, and 64 calls in a row give them all alike.
// mirdal_call_count_level is the same program linked with the core itself,
// whose level it can force (--scan_level=NAME, scan_level_flag.h): the
// shared library exports no such door.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mirdal.h"
#if defined(MIRDAL_CALL_COUNT_LEVEL)
#include "scan_level_flag.h"
#endif

int main(int argc, char** argv) {
#if defined(MIRDAL_CALL_COUNT_LEVEL)
  if (!bench::TakeScanLevel(argc, argv)) return 2;
#endif
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s [--scan_level=NAME] union|intersect|exclude|missing TEXT CALLS\n", argv[0]);
    return 2;
  }
  const std::string operation = argv[1];
  auto* const call = operation == "union"       ? mirdal_union
                     : operation == "intersect" ? mirdal_intersect
                     : operation == "exclude"   ? mirdal_exclude
                     : operation == "missing"   ? mirdal_missing
                                                : nullptr;
  if (!call) {
    std::fprintf(stderr, "unknown operation %s\n", argv[1]);
    return 2;
  }
  const char* const text = argv[2];
  const long calls = std::strtol(argv[3], nullptr, 10);
  const size_t size = std::strlen(text) + 1;
  // The copies, each in a stretch of its own that begins at a multiple of 64.
  constexpr size_t kPlaces = 64;
  const size_t stretch = (kPlaces + size + kPlaces - 1) / kPlaces * kPlaces;
  std::vector<char> copies(kPlaces * stretch + kPlaces);
  char* const first = copies.data() + (kPlaces - reinterpret_cast<uintptr_t>(copies.data()) % kPlaces);
  for (size_t k = 0; k < kPlaces; ++k) std::memcpy(first + k * stretch + k, text, size);
  // A host's buffer: 64 bytes, or room for twice the text.
  std::vector<char> buffer(std::max<size_t>(64, 2 * size + 14));
  char error[256] = "";
  ptrdiff_t length = 0;
  for (long i = 0; i < calls; ++i) {
    const size_t k = static_cast<size_t>(i) % kPlaces;
    length = call(first + k * stretch + k, buffer.data(), buffer.size(), error, sizeof error);
  }
  if (length < 0) {
    std::fprintf(stderr, "%s\n", error);
    return 1;
  }
  std::printf("%s\n", buffer.data());
  return 0;
}
