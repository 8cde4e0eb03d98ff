// SPDX-License-Identifier: MIT
// Built into a fuzz target once per level of the reading loop: the target
// reads every input on level MIRDAL_FUZZ_SCAN_LEVEL (0 plain, 1 SSE2, 2 AVX2,
// 3 AVX-512, as TScanLevel), forced before the first input, so that each
// kernel meets the target's checks and not only the one this processor would
// choose. A
// processor that lacks the level cannot run it: the target says so and exits
// with status 79 (not 77, libFuzzer's own status for a fault), which
// run_fuzzer.sh and ctest report as skipped.
#include <cstdio>
#include <cstdlib>

#include "ranges/scan_level.h"

#ifndef MIRDAL_FUZZ_SCAN_LEVEL
#error "MIRDAL_FUZZ_SCAN_LEVEL names the level this target reads on"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using mirdal::TScanLevel;
  const auto wanted = static_cast<TScanLevel>(MIRDAL_FUZZ_SCAN_LEVEL);
  const TScanLevel top = mirdal::ProcessorScanLevel();
  if (static_cast<int>(wanted) > static_cast<int>(top)) {
    std::fprintf(stderr, "SKIPPED: this processor runs the reading loop up to %s, not on %s\n",
                 mirdal::ScanLevelName(top), mirdal::ScanLevelName(wanted));
    std::exit(79);
  }
  mirdal::ForceScanLevel(wanted);
  if (mirdal::ActiveScanLevel() != wanted) {
    std::fprintf(stderr, "forcing %s left the reading loop on %s\n", mirdal::ScanLevelName(wanted),
                 mirdal::ScanLevelName(mirdal::ActiveScanLevel()));
    std::abort();
  }
  std::fprintf(stderr, "INFO: reading on level %s\n", mirdal::ScanLevelName(wanted));
  return 0;
}
