// SPDX-License-Identifier: MIT
// The instructions the AVX-512 level is written with, under names of its
// own: in the library each is the processor's instruction, and in the test
// build that compiles the level a second time (MIRDAL_AVX512_EMULATED, see
// tests/levels/avx512_emulated.sh) each is a portable stand-in, so that the
// same kernel source is held to the plain reading on every machine, with
// AVX-512 or without. The stand-ins are the portable intrinsics of SIMDe
// (a test-only dependency), and where SIMDe lacks one, a plain loop of this
// file written from the instruction's definition (avx512_ops_test.cpp
// holds each to it).
#ifndef MIRDAL_RANGES_LEVELS_AVX512_OPS_H
#define MIRDAL_RANGES_LEVELS_AVX512_OPS_H

#include <cstdint>
#include <cstring>

namespace mirdal::levels::wide {

// The plain definitions of the instructions SIMDe lacks; in the emulated
// build they stand in for them.
namespace plain {

// vpcompressb with a zeroing mask: the bytes of a whose bit is set in mask,
// in order, at the start, zeros after them.
inline void CompressBytes(uint64_t mask, const uint8_t a[64], uint8_t out[64]) {
  int n = 0;
  for (int i = 0; i < 64; ++i)
    if (mask >> i & 1) out[n++] = a[i];
  while (n < 64) out[n++] = 0;
}

// vmovdqu64 with a write mask: the 64-bit lanes of a whose bit is set in
// mask, each to its own place; the others untouched.
inline void StoreMasked64(void* to, uint8_t mask, const uint64_t a[8]) {
  for (int i = 0; i < 8; ++i)
    if (mask >> i & 1) std::memcpy(static_cast<char*>(to) + 8 * i, &a[i], 8);
}

// pext: the bits of value where mask has a bit, gathered at the bottom.
inline uint64_t ExtractBits(uint64_t value, uint64_t mask) {
  uint64_t out = 0;
  int n = 0;
  for (int i = 0; i < 64; ++i)
    if (mask >> i & 1) out |= (value >> i & 1) << n++;
  return out;
}

// pdep: the bottom bits of value placed, in order, where mask has a bit.
inline uint64_t DepositBits(uint64_t value, uint64_t mask) {
  uint64_t out = 0;
  int n = 0;
  for (int i = 0; i < 64; ++i)
    if (mask >> i & 1) out |= (value >> n++ & 1) << i;
  return out;
}

}  // namespace plain

}  // namespace mirdal::levels::wide

// The instructions themselves, where the level is built: 64-bit x86 or the
// emulated test build.
#if defined(__x86_64__) || defined(_M_X64) || defined(MIRDAL_AVX512_EMULATED)
#if defined(MIRDAL_AVX512_EMULATED)
#include <simde/x86/avx512.h>
#define MIRDAL_AVX512_OP inline
#define MIRDAL_KERNEL_AVX512
#define MIRDAL_LAMBDA_AVX512
#define MIRDAL_TARGET_AVX512
#define MIRDAL_SIMD(name) simde##name
#else
#include <immintrin.h>
#define MIRDAL_AVX512_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"
#define MIRDAL_AVX512_OP __attribute__((target(MIRDAL_AVX512_TARGET), always_inline)) inline
#define MIRDAL_KERNEL_AVX512 __attribute__((target(MIRDAL_AVX512_TARGET), flatten))
#define MIRDAL_TARGET_AVX512 __attribute__((target(MIRDAL_AVX512_TARGET)))
// A lambda within a kernel: compiled for the level too.
#define MIRDAL_LAMBDA_AVX512 __attribute__((target(MIRDAL_AVX512_TARGET), always_inline))
#define MIRDAL_SIMD(name) name
#endif

namespace mirdal::levels::wide {

#if defined(MIRDAL_AVX512_EMULATED)
using TVec = simde__m512i;
using THalf = simde__m256i;
#else
using TVec = __m512i;
using THalf = __m256i;
#endif

MIRDAL_AVX512_OP TVec Load(const void* p) { return MIRDAL_SIMD(_mm512_loadu_si512)(p); }

MIRDAL_AVX512_OP TVec Bytes(char c) { return MIRDAL_SIMD(_mm512_set1_epi8)(c); }
MIRDAL_AVX512_OP TVec Lanes64(int64_t v) { return MIRDAL_SIMD(_mm512_set1_epi64)(v); }
MIRDAL_AVX512_OP TVec Zero() { return MIRDAL_SIMD(_mm512_setzero_si512)(); }
MIRDAL_AVX512_OP TVec AddBytes(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_add_epi8)(a, b); }
MIRDAL_AVX512_OP TVec SubBytes(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_sub_epi8)(a, b); }
// The bytes of a - b where mask has a bit, zero elsewhere.
MIRDAL_AVX512_OP TVec SubBytesWhere(uint64_t mask, TVec a, TVec b) {
  return MIRDAL_SIMD(_mm512_maskz_sub_epi8)(mask, a, b);
}
MIRDAL_AVX512_OP uint64_t EqualBytes(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_cmpeq_epi8_mask)(a, b); }
// Unsigned a < b, byte by byte.
MIRDAL_AVX512_OP uint64_t BelowBytes(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_cmplt_epu8_mask)(a, b); }
// The high bit of every byte.
MIRDAL_AVX512_OP uint64_t HighBits(TVec a) { return MIRDAL_SIMD(_mm512_movepi8_mask)(a); }
// Signed a >= b, byte by byte.
MIRDAL_AVX512_OP uint64_t AtLeastSignedBytes(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_cmpge_epi8_mask)(a, b); }
// Signed a > b, lane by 64-bit lane.
MIRDAL_AVX512_OP uint8_t Above64(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_cmpgt_epi64_mask)(a, b); }
// Byte i of the result is a[index[i] mod 64] (vpermb).
MIRDAL_AVX512_OP TVec PermuteBytes(TVec index, TVec a) { return MIRDAL_SIMD(_mm512_permutexvar_epi8)(index, a); }
MIRDAL_AVX512_OP TVec PermuteBytesWhere(uint64_t mask, TVec index, TVec a) {
  return MIRDAL_SIMD(_mm512_maskz_permutexvar_epi8)(mask, index, a);
}
// Lane i of the result is (index[i] < 16 ? a : b)[index[i] mod 16], 32-bit lanes.
MIRDAL_AVX512_OP TVec Permute2x32(TVec a, TVec index, TVec b) {
  return MIRDAL_SIMD(_mm512_permutex2var_epi32)(a, index, b);
}
// Lane i of 32 bits: b where mask has bit i, a elsewhere.
MIRDAL_AVX512_OP TVec Blend32(uint16_t mask, TVec a, TVec b) { return MIRDAL_SIMD(_mm512_mask_blend_epi32)(mask, a, b); }
// Unsigned bytes of a times signed bytes of b, neighbours added, in 16 bits.
MIRDAL_AVX512_OP TVec MulAddBytes(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_maddubs_epi16)(a, b); }
// 16-bit lanes multiplied, neighbours added, in 32 bits.
MIRDAL_AVX512_OP TVec MulAddWords(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_madd_epi16)(a, b); }
// The low 32 bits of the 64-bit lanes multiplied, in 64 bits.
MIRDAL_AVX512_OP TVec MulLow32(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_mul_epu32)(a, b); }
MIRDAL_AVX512_OP TVec Add64(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_add_epi64)(a, b); }
MIRDAL_AVX512_OP TVec Or(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_or_si512)(a, b); }
template <unsigned n>
MIRDAL_AVX512_OP TVec ShiftRight64(TVec a) {
  return MIRDAL_SIMD(_mm512_srli_epi64)(a, n);
}
// The low 32 bits of each 64-bit lane, in eight 32-bit lanes.
MIRDAL_AVX512_OP THalf Narrow64(TVec a) { return MIRDAL_SIMD(_mm512_cvtepi64_epi32)(a); }
MIRDAL_AVX512_OP TVec Join(THalf low, THalf high) {
  return MIRDAL_SIMD(_mm512_inserti64x4)(MIRDAL_SIMD(_mm512_castsi256_si512)(low), high, 1);
}
// The 64-bit lanes of a whose bit is set in mask, in order, zeros after.
MIRDAL_AVX512_OP TVec Compress64(uint8_t mask, TVec a) { return MIRDAL_SIMD(_mm512_maskz_compress_epi64)(mask, a); }
MIRDAL_AVX512_OP void Store(void* p, TVec a) { MIRDAL_SIMD(_mm512_storeu_si512)(p, a); }
MIRDAL_AVX512_OP TVec Lanes32(int32_t v) { return MIRDAL_SIMD(_mm512_set1_epi32)(v); }
MIRDAL_AVX512_OP TVec Lanes16(int16_t v) { return MIRDAL_SIMD(_mm512_set1_epi16)(v); }
MIRDAL_AVX512_OP TVec Sub64(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_sub_epi64)(a, b); }
MIRDAL_AVX512_OP TVec Sub16(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_sub_epi16)(a, b); }
// The high and the low 16 bits of the signed products of 16-bit lanes.
MIRDAL_AVX512_OP TVec MulHigh16(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_mulhi_epi16)(a, b); }
MIRDAL_AVX512_OP TVec MulLow16(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_mullo_epi16)(a, b); }
// Unsigned a >= b, lane by 32-bit lane.
MIRDAL_AVX512_OP uint16_t AtLeast32(TVec a, TVec b) { return MIRDAL_SIMD(_mm512_cmpge_epu32_mask)(a, b); }
template <unsigned n>
MIRDAL_AVX512_OP TVec ShiftLeft64(TVec a) {
  return MIRDAL_SIMD(_mm512_slli_epi64)(a, n);
}
template <unsigned n>
MIRDAL_AVX512_OP TVec ShiftLeft32(TVec a) {
  return MIRDAL_SIMD(_mm512_slli_epi32)(a, n);
}
template <unsigned n>
MIRDAL_AVX512_OP TVec ShiftLeft16(TVec a) {
  return MIRDAL_SIMD(_mm512_slli_epi16)(a, n);
}
template <unsigned n>
MIRDAL_AVX512_OP TVec ShiftRight16(TVec a) {
  return MIRDAL_SIMD(_mm512_srli_epi16)(a, n);
}

#if defined(MIRDAL_AVX512_EMULATED)
// A whole aligned block, as the instruction reads it: word by word, so that
// AddressSanitizer, which does not look into these reads (they may pass the
// end of the text within its block, never its page), sees no copy either.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize_address)) inline TVec LoadAligned(const void* p) {
  typedef uint64_t __attribute__((may_alias)) TWord;
  uint64_t lanes[8];
  for (int i = 0; i < 8; ++i) lanes[i] = static_cast<const TWord*>(p)[i];
  return simde_mm512_loadu_si512(lanes);
}
#else
inline TVec LoadAligned(const void* p) { return simde_mm512_load_si512(p); }
#endif
inline TVec CompressBytes(uint64_t mask, TVec a) {
  uint8_t in[64], out[64];
  std::memcpy(in, &a, 64);
  plain::CompressBytes(mask, in, out);
  return simde_mm512_loadu_si512(out);
}
inline void StoreMasked64(void* to, uint8_t mask, TVec a) {
  uint64_t lanes[8];
  std::memcpy(lanes, &a, 64);
  plain::StoreMasked64(to, mask, lanes);
}
inline uint64_t ExtractBits(uint64_t value, uint64_t mask) { return plain::ExtractBits(value, mask); }
inline uint64_t DepositBits(uint64_t value, uint64_t mask) { return plain::DepositBits(value, mask); }
#else
// From a multiple of 64.
MIRDAL_AVX512_OP TVec LoadAligned(const void* p) { return _mm512_load_si512(p); }
MIRDAL_AVX512_OP TVec CompressBytes(uint64_t mask, TVec a) { return _mm512_maskz_compress_epi8(mask, a); }
MIRDAL_AVX512_OP void StoreMasked64(void* to, uint8_t mask, TVec a) { _mm512_mask_storeu_epi64(to, mask, a); }
MIRDAL_AVX512_OP uint64_t ExtractBits(uint64_t value, uint64_t mask) { return _pext_u64(value, mask); }
MIRDAL_AVX512_OP uint64_t DepositBits(uint64_t value, uint64_t mask) { return _pdep_u64(value, mask); }
#endif

}  // namespace mirdal::levels::wide

#endif

#endif
