/* SPDX-License-Identifier: MIT */
/* The shapes of code that check_instructions.sh must refuse and the one it
 * must accept (check_instructions_test.sh compiles each): the comma bits of
 * 16 or 32 bytes. */
#include <immintrin.h>

#if defined(SAMPLE_NO_LEVEL)
/* AVX2 code in a function that carries no level in its name. */
__attribute__((target("avx2"))) unsigned CommaBits(const char* p) {
  const __m256i v = _mm256_loadu_si256((const __m256i*)p);
  return (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')));
}
#elif defined(SAMPLE_SSE2_NO_LEVEL)
/* SSE2 code in a function that carries no level: the x86-64 baseline, beyond
 * the i686 one. */
__attribute__((target("sse2"))) unsigned CommaBits(const char* p) {
  const __m128i v = _mm_loadu_si128((const __m128i*)p);
  return (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')));
}
#elif defined(SAMPLE_LEVEL_TOO_LOW)
/* AVX2 code in a function named for SSE2. */
__attribute__((target("avx2"))) unsigned CommaBitsSse2(const char* p) {
  const __m256i v = _mm256_loadu_si256((const __m256i*)p);
  return (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')));
}
#elif defined(SAMPLE_SSE41_AS_SSE2)
/* An SSE4.1 instruction (pminud) in a function named for SSE2. */
__attribute__((target("sse4.1"))) int SmallerSse2(const int* p) {
  const __m128i v = _mm_loadu_si128((const __m128i*)p);
  return _mm_cvtsi128_si32(_mm_min_epu32(v, _mm_set1_epi32(7)));
}
#elif defined(SAMPLE_AVX512_AS_AVX2)
/* An AVX-512 instruction (a compare into an opmask) in a function named for
 * AVX2. */
__attribute__((target("avx512f,avx512bw,avx512vl"))) unsigned CommaBitsAvx2(const char* p) {
  const __m256i v = _mm256_loadu_si256((const __m256i*)p);
  return (unsigned)_mm256_cmpeq_epi8_mask(v, _mm256_set1_epi8(','));
}
#else
/* Each level's code in a function named for it, and plain code beside. */
__attribute__((target("sse2"))) unsigned CommaBitsSse2(const char* p) {
  const __m128i v = _mm_loadu_si128((const __m128i*)p);
  return (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')));
}
__attribute__((target("avx2"))) unsigned CommaBitsAvx2(const char* p) {
  const __m256i v = _mm256_loadu_si256((const __m256i*)p);
  return (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')));
}
#if defined(__x86_64__)
__attribute__((target("avx512f,avx512bw"))) unsigned long long CommaBitsAvx512(const char* p) {
  const __m512i v = _mm512_loadu_si512((const void*)p);
  return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(','));
}
#endif
unsigned CommaBits(const char* p) {
  unsigned bits = 0;
  for (int i = 0; i < 16; ++i) bits |= (unsigned)(p[i] == ',') << i;
  return bits;
}
#endif
