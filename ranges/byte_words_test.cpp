#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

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

}  // namespace
}  // namespace mirdal::words
