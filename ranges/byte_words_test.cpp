#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ranges/byte_words.h"

namespace mirdal::words {
namespace {

// The bit of every byte, found one byte at a time.
uint64_t NonDigitBitsByByte(const char* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i)
    if (p[i] < '0' || p[i] > '9') bits |= uint64_t{1} << i;
  return bits;
}

// Both ways of finding the bits (the vector one where the processor has it,
// the word one everywhere) against a byte loop, over every byte value in
// every position and over random blocks rich in digits.
TEST(NonDigitBits, MarksExactlyTheBytesThatAreNotDigits) {
  std::string block(64, '5');
  for (int value = 0; value < 256; ++value) {
    for (int at = 0; at < 64; ++at) {
      block.assign(64, '5');
      block[static_cast<size_t>(at)] = static_cast<char>(value);
      SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at);
      ASSERT_EQ(NonDigitBits(block.data()), NonDigitBitsByByte(block.data()));
      ASSERT_EQ(NonDigitBitsPortable(block.data()), NonDigitBitsByByte(block.data()));
    }
  }
  std::mt19937 random(7);
  const std::string alphabet = "0123456789,-/|'\"\r\n \x80\xff/:";
  for (int round = 0; round < 2000; ++round) {
    for (char& c : block) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(NonDigitBits(block.data()), NonDigitBitsByByte(block.data())) << block;
    ASSERT_EQ(NonDigitBitsPortable(block.data()), NonDigitBitsByByte(block.data())) << block;
  }
}

// The vector way of making two numbers' digits against the word way, over
// the edges of every digit count and random values below 10^8.
TEST(EightDigitsTwice, GivesTheDigitsOfBothNumbers) {
  std::vector<uint32_t> values = {0, 1, 9, 10, 99, 100, 9999, 10000, 10001, 99999999};
  for (uint32_t ten = 10; ten <= 10000000; ten *= 10) values.insert(values.end(), {ten - 1, ten, ten + 1});
  std::mt19937 random(11);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<uint32_t>(random() % 100000000));
  for (size_t i = 0; i < values.size(); ++i) {
    const uint32_t a = values[i], b = values[(i * 7 + 3) % values.size()];
    uint64_t da, db, ea, eb;
    EightDigitsTwice(a, b, da, db);
    EightDigitsTwicePortable(a, b, ea, eb);
    ASSERT_EQ(da, ea) << a;
    ASSERT_EQ(db, eb) << b;
  }
  uint64_t da, db;
  EightDigitsTwicePortable(12345678, 90, da, db);
  EXPECT_EQ(da, 0x0807060504030201u);
  EXPECT_EQ(db, 0x0009000000000000u);
}

}  // namespace
}  // namespace mirdal::words
