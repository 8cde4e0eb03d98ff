// SPDX-License-Identifier: MIT
// The --scan_level=NAME flag of the benchmarks that force the reading loop
// to a level. It names only what cores since 1.2.0 have, so that a benchmark
// built against an older core (bench/stored_benchmark.cpp) takes it too.
#ifndef MIRDAL_BENCH_SCAN_LEVEL_FLAG_H
#define MIRDAL_BENCH_SCAN_LEVEL_FLAG_H

#include <cstdio>
#include <cstring>
#include <string>

#include "ranges/scan_level.h"

namespace bench {

// Takes --scan_level=NAME out of the arguments and forces that level (at
// most the processor's, which it says); false for a name that is no level.
inline bool TakeScanLevel(int& argc, char** argv) {
  // Every level an older core may have too: a number past its last has the
  // name "unknown".
  constexpr int kMostLevels = 8;
  const char* const flag = "--scan_level=";
  int kept = 1;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    const std::string name = argv[i] + std::strlen(flag);
    bool known = false;
    for (int l = 0; l < kMostLevels; ++l) {
      const auto level = static_cast<mirdal::TScanLevel>(l);
      if (name != mirdal::ScanLevelName(level)) continue;
      known = true;
      mirdal::ForceScanLevel(level);
      if (mirdal::ActiveScanLevel() != level)
        std::fprintf(stderr, "this processor runs at most the %s level\n",
                     mirdal::ScanLevelName(mirdal::ActiveScanLevel()));
    }
    if (!known) std::fprintf(stderr, "unknown scan level %s\n", name.c_str());
    ok = ok && known;
  }
  argc = kept;
  return ok;
}

}  // namespace bench

#endif
