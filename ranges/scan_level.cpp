// SPDX-License-Identifier: MIT
#include "scan_level.h"

#include <atomic>
#include <cstdint>

#include "ranges/levels/levels.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define MIRDAL_X86_CPUID 1
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#define MIRDAL_X86_CPUID 1
#endif

namespace mirdal {

namespace {

#if defined(MIRDAL_X86_CPUID)
struct TCpuid {
  uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
};

TCpuid Cpuid(uint32_t leaf, uint32_t subleaf) {
  TCpuid r;
#if defined(_MSC_VER)
  int regs[4];
  __cpuidex(regs, static_cast<int>(leaf), static_cast<int>(subleaf));
  r = {static_cast<uint32_t>(regs[0]), static_cast<uint32_t>(regs[1]), static_cast<uint32_t>(regs[2]),
       static_cast<uint32_t>(regs[3])};
#else
  if (leaf > static_cast<uint32_t>(__get_cpuid_max(leaf & 0x80000000u, nullptr))) return r;
  __cpuid_count(leaf, subleaf, r.Eax, r.Ebx, r.Ecx, r.Edx);
#endif
  return r;
}

// The state components the OS saves on a switch (XCR0); only asked once
// cpuid says the OS has enabled XGETBV.
uint64_t EnabledStates() {
#if defined(_MSC_VER)
  return _xgetbv(0);
#else
  uint32_t low, high;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
#endif
}

TScanLevel AskProcessor() {
  const TCpuid basic = Cpuid(1, 0);
  const bool sse2 = (basic.Edx >> 26) & 1;
  if (!sse2) return TScanLevel::Plain;
  const bool osxsave = (basic.Ecx >> 27) & 1, avx = (basic.Ecx >> 28) & 1;
  const uint64_t saved = osxsave ? EnabledStates() : 0;
  // AVX needs the OS to save the XMM and YMM halves (bits 1 and 2 of XCR0).
  const bool ymmSaved = avx && (saved & 0x06) == 0x06;
  const TCpuid extended = Cpuid(7, 0);
  const bool avx2 = (extended.Ebx >> 5) & 1;
  const bool bits = ((basic.Ecx >> 23) & 1) && ((extended.Ebx >> 3) & 1) && ((extended.Ebx >> 8) & 1);
  if (!ymmSaved || !avx2) return TScanLevel::Sse2;
  // AVX-512 needs the opmask registers and both halves of the ZMM ones saved
  // too (bits 5, 6 and 7), and here F, BW, VL, VBMI and VBMI2 (the byte
  // compress that converts numbers in batches) with POPCNT, BMI1 and BMI2's
  // bit gathers and deposits.
  const bool zmmSaved = (saved & 0xe6) == 0xe6;
  const bool f = (extended.Ebx >> 16) & 1, bw = (extended.Ebx >> 30) & 1, vl = (extended.Ebx >> 31) & 1;
  const bool vbmi = (extended.Ecx >> 1) & 1, vbmi2 = (extended.Ecx >> 6) & 1;
  if (zmmSaved && f && bw && vl && vbmi && vbmi2 && bits) return TScanLevel::Avx512;
  return TScanLevel::Avx2;
}
#elif defined(MIRDAL_HAS_SIMD128_LEVEL)
// A WebAssembly module built for its vectors validates only on an engine
// that runs them: that it runs is the engine's report.
TScanLevel AskProcessor() { return TScanLevel::Simd128; }
#else
TScanLevel AskProcessor() { return TScanLevel::Plain; }
#endif

// Every level's table this build has, by level.
const TLevelKernels* const kLevels[kScanLevels] = {
    &kPlainKernels,
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    &kSse2Kernels,  &kAvx2Kernels,
#if defined(MIRDAL_HAS_AVX512_LEVEL)
    &kAvx512Kernels,
#else
    nullptr,
#endif
#else
    nullptr,        nullptr,       nullptr,
#endif
#if defined(MIRDAL_HAS_SIMD128_LEVEL)
    &kSimd128Kernels,
#endif
};

// The highest level below or at level that this build has.
TScanLevel Built(TScanLevel level) {
  int l = static_cast<int>(level);
  while (!kLevels[l]) --l;
  return static_cast<TScanLevel>(l);
}

TScanLevel ChooseLevel() {
  // A level compiled against stand-ins of its instructions runs anywhere:
  // the test build that does so runs it as this processor's own.
  for (int l = kScanLevels - 1; l > 0; --l)
    if (kLevels[l] && kLevels[l]->RunsAnywhere) return static_cast<TScanLevel>(l);
  return Built(AskProcessor());
}

}  // namespace

namespace detail {
std::atomic<const TLevelKernels*> ActiveKernels{nullptr};

const TLevelKernels& ChooseKernels() {
  const TLevelKernels* const kernels = kLevels[static_cast<int>(ProcessorScanLevel())];
  ActiveKernels.store(kernels, std::memory_order_relaxed);
  return *kernels;
}
}  // namespace detail

const TLevelKernels* KernelsOf(TScanLevel level) {
  const int l = static_cast<int>(level);
  return l >= 0 && l < kScanLevels ? kLevels[l] : nullptr;
}

TScanLevel ProcessorScanLevel() {
  static const TScanLevel level = ChooseLevel();
  return level;
}

TScanLevel ActiveScanLevel() { return ActiveKernels().Level; }

TScanLevel ForceScanLevel(TScanLevel level) {
  const TScanLevel was = ActiveScanLevel();
  const TScanLevel top = ProcessorScanLevel();
  const TScanLevel clamped = static_cast<int>(level) > static_cast<int>(top) ? top : level;
  detail::ActiveKernels.store(kLevels[static_cast<int>(Built(clamped))], std::memory_order_relaxed);
  return was;
}

const char* ScanLevelName(TScanLevel level) {
  // Also the levels a build lacks (the 32-bit builds end at AVX2).
  static const char* const kNames[kScanLevels] = {"plain", "sse2", "avx2", "avx512", "simd128"};
  const int l = static_cast<int>(level);
  return l >= 0 && l < kScanLevels ? kNames[l] : "unknown";
}

}  // namespace mirdal
