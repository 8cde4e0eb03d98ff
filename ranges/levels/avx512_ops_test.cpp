// SPDX-License-Identifier: MIT
// The plain stand-ins of avx512_ops.h, by which the emulated test build runs
// the AVX-512 level where SIMDe lacks an instruction: each against worked
// examples of its definition, and where this processor has AVX-512 (and the
// build is the library's own), against the instruction itself on random
// operands.
#include "ranges/levels/avx512_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "ranges/levels/levels.h"
#include "ranges/scan_level.h"

namespace mirdal::levels::wide {
namespace {

TEST(Avx512StandIns, FollowTheirDefinitionsOnWorkedExamples) {
  // pext and pdep: the bits under the mask, gathered down and spread back.
  struct {
    uint64_t value, mask, extracted, deposited;
  } const kBits[] = {
      {0b1011, 0b0110, 0b01, 0b0110},
      {0xff00ff00ff00ff00, 0xffff0000ffff0000, 0xff00ff00, 0xff000000ff000000},
      {~uint64_t{0}, 0x8000000000000001, 0b11, 0x8000000000000001},
      {0b101, 0b111000, 0b000, 0b101000},
      {0x12345678, 0, 0, 0},
  };
  for (const auto& c : kBits) {
    EXPECT_EQ(plain::ExtractBits(c.value, c.mask), c.extracted) << std::hex << c.value << " " << c.mask;
    EXPECT_EQ(plain::DepositBits(c.value, c.mask), c.deposited) << std::hex << c.value << " " << c.mask;
  }
  // vpcompressb: the chosen bytes first, in order, zeros after.
  uint8_t in[64], out[64];
  for (int i = 0; i < 64; ++i) in[i] = static_cast<uint8_t>(100 + i);
  plain::CompressBytes(uint64_t{1} << 63 | 0b10110, in, out);
  const uint8_t expected[] = {101, 102, 104, 163, 0, 0};
  EXPECT_EQ(std::memcmp(out, expected, sizeof expected), 0);
  for (int i = 4; i < 64; ++i) ASSERT_EQ(out[i], 0) << i;
  plain::CompressBytes(~uint64_t{0}, in, out);
  EXPECT_EQ(std::memcmp(out, in, 64), 0);
  // A masked store of 64-bit lanes leaves the others as they were.
  uint64_t lanes[8], memory[8];
  for (int i = 0; i < 8; ++i) lanes[i] = 0x1111111111111111u * static_cast<uint64_t>(i + 1), memory[i] = 7;
  plain::StoreMasked64(memory, 0b10000101, lanes);
  const uint64_t stored[8] = {lanes[0], 7, lanes[2], 7, 7, 7, 7, lanes[7]};
  EXPECT_EQ(std::memcmp(memory, stored, sizeof stored), 0);
}

#if defined(MIRDAL_HAS_AVX512_LEVEL) && !defined(MIRDAL_AVX512_EMULATED)
MIRDAL_TARGET_AVX512 void CompressBytesAvx512(uint64_t mask, const uint8_t* in, uint8_t* out) {
  const TVec compressed = CompressBytes(mask, Load(in));
  std::memcpy(out, &compressed, 64);
}
MIRDAL_TARGET_AVX512 void StoreMasked64Avx512(void* to, uint8_t mask, const uint64_t* lanes) {
  StoreMasked64(to, mask, Load(lanes));
}
MIRDAL_TARGET_AVX512 uint64_t ExtractBitsAvx512(uint64_t value, uint64_t mask) { return ExtractBits(value, mask); }
MIRDAL_TARGET_AVX512 uint64_t DepositBitsAvx512(uint64_t value, uint64_t mask) { return DepositBits(value, mask); }
#endif

TEST(Avx512StandIns, DoWhatTheInstructionsDo) {
#if defined(MIRDAL_HAS_AVX512_LEVEL) && !defined(MIRDAL_AVX512_EMULATED)
  if (ProcessorScanLevel() < TScanLevel::Avx512) GTEST_SKIP() << "this processor has no AVX-512 level";
  std::mt19937_64 rng(512);
  for (int round = 0; round < 20000; ++round) {
    // Masks sparse and dense alike.
    const uint64_t mask = round % 3 == 0 ? rng() & rng() : round % 3 == 1 ? rng() | rng() : rng();
    const uint64_t value = rng();
    ASSERT_EQ(ExtractBitsAvx512(value, mask), plain::ExtractBits(value, mask));
    ASSERT_EQ(DepositBitsAvx512(value, mask), plain::DepositBits(value, mask));
    uint8_t in[64], got[64], want[64];
    for (auto& b : in) b = static_cast<uint8_t>(rng());
    CompressBytesAvx512(mask, in, got);
    plain::CompressBytes(mask, in, want);
    ASSERT_EQ(std::memcmp(got, want, 64), 0) << std::hex << mask;
    uint64_t lanes[8], a[8], b[8];
    for (int i = 0; i < 8; ++i) lanes[i] = rng(), a[i] = b[i] = rng();
    StoreMasked64Avx512(a, static_cast<uint8_t>(mask), lanes);
    plain::StoreMasked64(b, static_cast<uint8_t>(mask), lanes);
    ASSERT_EQ(std::memcmp(a, b, sizeof a), 0);
  }
#else
  GTEST_SKIP() << "the instructions are not this build's: it has no AVX-512 level, or emulates it";
#endif
}

}  // namespace
}  // namespace mirdal::levels::wide
