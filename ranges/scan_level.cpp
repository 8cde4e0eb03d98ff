// SPDX-License-Identifier: MIT
#include "scan_level.h"

#include <atomic>
#include <cstdint>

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
  // AVX needs the OS to save the XMM and YMM halves (bits 1 and 2 of XCR0).
  const bool ymmSaved = osxsave && avx && (EnabledStates() & 6) == 6;
  const bool avx2 = (Cpuid(7, 0).Ebx >> 5) & 1;
  return ymmSaved && avx2 ? TScanLevel::Avx2 : TScanLevel::Sse2;
}
#else
TScanLevel AskProcessor() { return TScanLevel::Plain; }
#endif

constexpr int kNotForced = -1;
std::atomic<int> Forced{kNotForced};

}  // namespace

TScanLevel ProcessorScanLevel() {
  static const TScanLevel level = AskProcessor();
  return level;
}

TScanLevel ActiveScanLevel() {
  const int forced = Forced.load(std::memory_order_relaxed);
  return forced == kNotForced ? ProcessorScanLevel() : static_cast<TScanLevel>(forced);
}

TScanLevel ForceScanLevel(TScanLevel level) {
  const TScanLevel was = ActiveScanLevel();
  const TScanLevel top = ProcessorScanLevel();
  const TScanLevel clamped = static_cast<int>(level) > static_cast<int>(top) ? top : level;
  Forced.store(static_cast<int>(clamped), std::memory_order_relaxed);
  return was;
}

const char* ScanLevelName(TScanLevel level) {
  switch (level) {
    case TScanLevel::Plain:
      return "plain";
    case TScanLevel::Sse2:
      return "sse2";
    case TScanLevel::Avx2:
      return "avx2";
  }
  return "unknown";
}

}  // namespace mirdal
