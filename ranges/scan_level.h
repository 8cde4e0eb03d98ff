// SPDX-License-Identifier: MIT
// The kernels of the reading loop come in levels, from the plain byte and
// word loop up to the widest vectors this processor runs; the level is found
// from the processor's own report once per process, and its kernels are one
// table (ranges/levels/levels.h). Internal to the core: never exported from
// the library, never in include/.
#ifndef MIRDAL_RANGES_SCAN_LEVEL_H
#define MIRDAL_RANGES_SCAN_LEVEL_H

namespace mirdal {

// The kernels of the reading loop, from the plain byte loop up.
// Simd128 is WebAssembly's, whose builds have no x86 level.
enum class TScanLevel : int { Plain = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3, Simd128 = 4 };
constexpr int kScanLevels = 5;

// The highest level this processor (cpuid, with the OS's XGETBV for the
// vector state it saves) runs and this build has; asked once per process.
TScanLevel ProcessorScanLevel();

// The level the reading loop uses now: ProcessorScanLevel() unless forced.
TScanLevel ActiveScanLevel();

// For tests, benchmarks and fuzzers only: makes the reading loop use level,
// clamped to ProcessorScanLevel(); returns the level that was active. Not
// thread-safe against calls in flight.
TScanLevel ForceScanLevel(TScanLevel level);

// "plain", "sse2", "avx2", "avx512", "simd128" (for test names and benchmark
// labels).
const char* ScanLevelName(TScanLevel level);

}  // namespace mirdal

#endif
