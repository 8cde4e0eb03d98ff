// SPDX-License-Identifier: MIT
// One exported call repeated, for counting its instructions under callgrind
// (bench/call_count.sh): mirdal_call_count OPERATION TEXT CALLS makes CALLS
// calls of mirdal_OPERATION on TEXT into a buffer of twice its size (at
// least 64 bytes), and
// prints the result of the last. Linked with the shared library, as a host
// calls it. mirdal_call_count_level is the same program linked with the core
// itself, whose level it can force (--scan_level=NAME, scan_level_flag.h):
// the shared library exports no such door.
#include <algorithm>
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
  // A host's buffer: 64 bytes, or room for twice the text.
  std::vector<char> buffer(std::max<size_t>(64, 2 * std::strlen(text) + 16));
  char error[256] = "";
  ptrdiff_t length = 0;
  for (long i = 0; i < calls; ++i) length = call(text, buffer.data(), buffer.size(), error, sizeof error);
  if (length < 0) {
    std::fprintf(stderr, "%s\n", error);
    return 1;
  }
  std::printf("%s\n", buffer.data());
  return 0;
}
