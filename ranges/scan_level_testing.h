// SPDX-License-Identifier: MIT
// For the tests that hold every level of the reading loop to the plain one:
// the levels this processor runs, and a scope that forces one of them.
#ifndef MIRDAL_RANGES_SCAN_LEVEL_TESTING_H
#define MIRDAL_RANGES_SCAN_LEVEL_TESTING_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ranges/scan_level.h"

namespace mirdal {

inline void PrintTo(TScanLevel level, std::ostream* out) { *out << ScanLevelName(level); }

// Plain up to ProcessorScanLevel(), every one of them that this build has
// (a WebAssembly build has no x86 level).
inline std::vector<TScanLevel> RunnableScanLevels() {
  std::vector<TScanLevel> levels;
  for (int level = 0; level <= static_cast<int>(ProcessorScanLevel()); ++level) {
    const auto l = static_cast<TScanLevel>(level);
    const TScanLevel was = ForceScanLevel(l);
    if (ActiveScanLevel() == l) levels.push_back(l);
    ForceScanLevel(was);
  }
  return levels;
}

// Makes the reading loop use a level while it lives, then the one before.
class TForcedScanLevel {
 public:
  explicit TForcedScanLevel(TScanLevel level) : FWas(ForceScanLevel(level)) {}
  ~TForcedScanLevel() { ForceScanLevel(FWas); }
  TForcedScanLevel(const TForcedScanLevel&) = delete;
  TForcedScanLevel& operator=(const TForcedScanLevel&) = delete;

 private:
  TScanLevel FWas;
};

// The fixture of a test run once per level, the level forced for its body;
// the level's name ends the test's name ("…/plain", "…/avx2").
class TOnEveryScanLevel : public testing::TestWithParam<TScanLevel> {
 protected:
  void SetUp() override { FForced = ForceScanLevel(GetParam()); }
  void TearDown() override { ForceScanLevel(FForced); }

 private:
  TScanLevel FForced = TScanLevel::Plain;
};

inline std::string ScanLevelTestName(const testing::TestParamInfo<TScanLevel>& info) {
  return ScanLevelName(info.param);
}

}  // namespace mirdal

// Instantiates the TEST_Ps of fixture (derived from TOnEveryScanLevel) once
// for every level this processor runs.
#define MIRDAL_ON_EVERY_SCAN_LEVEL(fixture)                                                          \
  INSTANTIATE_TEST_SUITE_P(Levels, fixture, testing::ValuesIn(::mirdal::RunnableScanLevels()), \
                           ::mirdal::ScanLevelTestName)

#endif
