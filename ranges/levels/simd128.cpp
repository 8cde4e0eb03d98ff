// SPDX-License-Identifier: MIT
// The WebAssembly SIMD level: 16 bytes at a time, in a module built for
// WebAssembly's 128-bit vectors (-msimd128). WebAssembly has no cpuid: a
// module that holds vector instructions does not even validate on an engine
// without them, so the module's build names its level (scan_level.cpp), and
// the engine's acceptance of the module is its report.
#include "ranges/levels/kernel_parts.h"
#include "ranges/levels/levels.h"

// Vector code of WebAssembly: any other build has no table of this level.
#if defined(MIRDAL_HAS_SIMD128_LEVEL)
#include <wasm_simd128.h>

namespace mirdal {

namespace {

using namespace levels;

// The non-digit bits of 64 bytes, 16 at a time: subtracting '0' leaves the
// digits 0 to 9 and every other byte above 9, unsigned; the lanes' high bits
// gathered by one bitmask each.
inline uint64_t NonDigitBitsSimd128(const char* p) {
  const v128_t zero = wasm_i8x16_splat('0'), nine = wasm_i8x16_splat(9);
  uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const v128_t x = wasm_i8x16_sub(wasm_v128_load(p + 16 * k), zero);
    bits |= uint64_t{wasm_i8x16_bitmask(wasm_u8x16_gt(x, nine))} << (16 * k);
  }
  return bits;
}

uint64_t NonDigitBitsOfSimd128(const char* p) { return NonDigitBitsSimd128(p); }

// The blocks classified in vectors; a number converted in one 64-bit word
// as the plain level converts it.
struct TSimd128Blocks {
  static uint64_t NonDigits(const char* p) { return NonDigitBitsSimd128(p); }
  static uint64_t Value(const char* p, uint64_t& digits) { return DigitsValue(p, digits, EightDigitValue); }
};

TPlainScan ScanPlainItemsSimd128(const char* text, const char* end, TRun* raw, size_t room) {
  return ScanPlainItemsWith<TSimd128Blocks>(text, end, raw, room);
}

}  // namespace

// The division of an operand text and the search of a NUL-terminated
// text's end (which the module's calls never make) keep the plain level's
// word loops: each scans a text once, and in vectors the two were 0.9 KB
// more of the module. It forms no digits ahead for the writer
// (kSomeLevelFormsDigits, levels.h), which writes each value as it comes.
const TLevelKernels kSimd128Kernels = {TScanLevel::Simd128, false, NonDigitBitsOfSimd128, ScanPlainItemsSimd128,
                                       SkipOrdinaryWords, FindOperandStopsWords, nullptr};

}  // namespace mirdal

#endif
