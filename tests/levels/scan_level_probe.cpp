// SPDX-License-Identifier: MIT
// Says which level of the reading loop this processor's own report chose, as
// the library's dispatch chooses it; given the level that the processor (a
// real one or an emulated model) must give, fails when the dispatch chose
// another.
//   mirdal_scan_level_probe [plain|sse2|avx2|avx512]
#include <cstdio>
#include <cstring>

#include "ranges/scan_level.h"

int main(int argc, char** argv) {
  using mirdal::TScanLevel;
  const TScanLevel chosen = mirdal::ProcessorScanLevel();
  const TScanLevel active = mirdal::ActiveScanLevel();
  std::printf("%s\n", mirdal::ScanLevelName(chosen));
  if (active != chosen) {
    std::fprintf(stderr, "the reading loop runs %s where the processor gives %s, with nothing forced\n",
                 mirdal::ScanLevelName(active), mirdal::ScanLevelName(chosen));
    return 1;
  }
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [plain|sse2|avx2|avx512]\n", argv[0]);
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], mirdal::ScanLevelName(chosen)) != 0) {
    std::fprintf(stderr, "the dispatch chose %s; this processor must give %s\n", mirdal::ScanLevelName(chosen),
                 argv[1]);
    return 1;
  }
  return 0;
}
