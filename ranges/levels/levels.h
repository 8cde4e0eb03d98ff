// SPDX-License-Identifier: MIT
// The kernels of one level of the reading loop, behind one table of function
// pointers: ranges/levels/plain.cpp, sse2.cpp, avx2.cpp, avx512.cpp and
// simd128.cpp each fill one. scan_level.cpp chooses the table once per
// process from the processor's own report; nothing else asks which level
// runs. Internal to the core.
#ifndef MIRDAL_RANGES_LEVELS_LEVELS_H
#define MIRDAL_RANGES_LEVELS_LEVELS_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ranges/fast_scan.h"
#include "ranges/scan_level.h"

namespace mirdal {

struct TLevelKernels {
  TScanLevel Level;
  // The kernel runs on any processor: only a test build that compiles a
  // level against portable stand-ins of its instructions says so.
  bool RunsAnywhere;
  // Bit i set when p[i] is not a decimal digit, for the 64 bytes from p.
  uint64_t (*NonDigitBits)(const char* p);
  // ScanPlainItems (fast_scan.h), for a text that begins with a digit.
  TPlainScan (*ScanPlainItems)(const char* text, const char* end, TRun* ranges, size_t room);
  // SkipOrdinaryBytes (fast_scan.h).
  const char* (*SkipOrdinaryBytes)(const char* p, const char* end);
  // FindOperandStops (fast_scan.h).
  TOperandStops (*FindOperandStops)(const char* p);
  // The EightDigits (fast_scan.h) of the first and of the last value of each
  // of count runs, into firsts and lasts (count words each), for the writer
  // to write; false, the words then unspecified, when some value is below 0
  // or above 99999999, which the writer writes another way (found before
  // the words of the rest are formed: the nine-digit lists have such values
  // throughout, and would pay for words never written). Null on a level
  // that forms none ahead, whose writer writes each value as it comes: the
  // plain one, where forming the words first and writing them after was
  // slower (parts/write at 10^6, RunDigitsWords of kernel_parts.h: 8.2
  // against 6.8 ms).
  bool (*RunDigits)(const TRun* runs, size_t count, uint64_t* firsts, uint64_t* lasts);
};

extern const TLevelKernels kPlainKernels;
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
extern const TLevelKernels kSse2Kernels;
extern const TLevelKernels kAvx2Kernels;
#if defined(__x86_64__) || defined(_M_X64)
// The 32-bit builds go up to AVX2: no 32-bit program of the library's hosts
// runs where AVX-512 would pay.
extern const TLevelKernels kAvx512Kernels;
#define MIRDAL_HAS_AVX512_LEVEL 1
#endif
#endif
// Whether some level of this build forms digits ahead (a RunDigits that is
// not null): the x86 vector levels do; the plain and simd128 ones do not,
// so a build of those alone leaves out the writer's path for formed digits,
// which could never run there. The tests hold every level's table to it.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
constexpr bool kSomeLevelFormsDigits = true;
#else
constexpr bool kSomeLevelFormsDigits = false;
#endif
// A WebAssembly module built for its vectors (simd128.cpp).
#if defined(__wasm_simd128__)
extern const TLevelKernels kSimd128Kernels;
#define MIRDAL_HAS_SIMD128_LEVEL 1
#endif

// The table of level, or null where this build has none for it.
const TLevelKernels* KernelsOf(TScanLevel level);

namespace detail {
extern std::atomic<const TLevelKernels*> ActiveKernels;
const TLevelKernels& ChooseKernels();
}  // namespace detail

// The kernels the reading loop uses now: one load once they are chosen.
inline const TLevelKernels& ActiveKernels() {
  const TLevelKernels* const kernels = detail::ActiveKernels.load(std::memory_order_relaxed);
  return kernels ? *kernels : detail::ChooseKernels();
}

}  // namespace mirdal

#endif
