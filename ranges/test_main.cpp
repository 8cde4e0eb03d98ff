// SPDX-License-Identifier: MIT
// The main of the core's tests. --scan_level=NAME (plain, sse2, avx2, avx512,
// simd128) runs every test with the reading loop forced to that level, so
// that the whole suite holds on each; a level this processor does not run,
// or this build lacks, is a skip (exit 77), never a silent run on a lower
// one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ranges/scan_level.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string flag = "--scan_level=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) != 0) {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
    const std::string name = argv[i] + flag.size();
    bool known = false;
    for (int level = 0; level < mirdal::kScanLevels; ++level) {
      const auto l = static_cast<mirdal::TScanLevel>(level);
      if (name != mirdal::ScanLevelName(l)) continue;
      known = true;
      if (level > static_cast<int>(mirdal::ProcessorScanLevel())) {
        std::printf("this processor does not run the %s level (at most %s)\n", name.c_str(),
                    mirdal::ScanLevelName(mirdal::ProcessorScanLevel()));
        return 77;
      }
      mirdal::ForceScanLevel(l);
      // A level of another kind of processor: a WebAssembly build has no
      // x86 level.
      if (mirdal::ActiveScanLevel() != l) {
        std::printf("this build has no %s level\n", name.c_str());
        return 77;
      }
    }
    if (!known) {
      std::fprintf(stderr, "unknown scan level %s\n", name.c_str());
      return 2;
    }
  }
  std::printf("reading loop at the %s level\n", mirdal::ScanLevelName(mirdal::ActiveScanLevel()));
  return RUN_ALL_TESTS();
}
