// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "ranges/scan_level.h"
#include "ranges/scan_level_testing.h"

namespace mirdal {
namespace {

// Forcing moves the active level within what the processor runs, never above
// it, and hands back the level it replaced so that a caller can restore it.
TEST(ScanLevel, ForcingIsClampedToTheProcessorAndReturnsTheLevelBefore) {
  const TScanLevel top = ProcessorScanLevel();
  const TScanLevel entry = ActiveScanLevel();  // the suite may run forced
  EXPECT_LE(static_cast<int>(entry), static_cast<int>(top));
  EXPECT_EQ(ForceScanLevel(TScanLevel::Plain), entry);
  EXPECT_EQ(ActiveScanLevel(), TScanLevel::Plain);
  // The last level there is, at or above the top of every build.
  EXPECT_EQ(ForceScanLevel(static_cast<TScanLevel>(kScanLevels - 1)), TScanLevel::Plain);
  EXPECT_EQ(ActiveScanLevel(), top);  // the highest level, where it runs, else the processor's own
  EXPECT_EQ(ForceScanLevel(entry), top);
  EXPECT_EQ(ActiveScanLevel(), entry);
}

#if defined(__x86_64__) || defined(_M_X64)
// Every x86-64 processor has SSE2.
TEST(ScanLevel, AnX8664ProcessorRunsAtLeastSse2) {
  EXPECT_GE(static_cast<int>(ProcessorScanLevel()), static_cast<int>(TScanLevel::Sse2));
}
#endif

TEST(ScanLevel, EveryLevelHasItsName) {
  EXPECT_EQ(std::string(ScanLevelName(TScanLevel::Plain)), "plain");
  EXPECT_EQ(std::string(ScanLevelName(TScanLevel::Sse2)), "sse2");
  EXPECT_EQ(std::string(ScanLevelName(TScanLevel::Avx2)), "avx2");
  EXPECT_EQ(std::string(ScanLevelName(TScanLevel::Avx512)), "avx512");
  EXPECT_EQ(std::string(ScanLevelName(TScanLevel::Simd128)), "simd128");
  const auto levels = RunnableScanLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), TScanLevel::Plain);
  EXPECT_EQ(levels.back(), ProcessorScanLevel());
}

}  // namespace
}  // namespace mirdal
