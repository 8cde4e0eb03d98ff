#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/byte_words.h"
#include "ranges/fast_scan.h"
#include "ranges/range_reader.h"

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
}  // namespace
}  // namespace mirdal::words

namespace mirdal {
namespace {

// Random texts rich in what the scanner must stop at (other bytes, empty
// items, second dashes, long and too large numbers), long enough for its word
// path: every item it reads must be what ReadItem reads from the same place,
// and it must stop where ReadItem has to take over.
TEST(ScanPlainItems, ReadsExactlyWhatReadItemReads) {
  std::mt19937 rng(31337);
  const std::string kPieces[] = {"0", "7", "42", "1234567", "12345678", "123456789", "2147483647", "2147483648",
                                 "0002147483647", "99999999999", ",", ",", ",", "-", "-", "/", " ", "x", "'", "|"};
  size_t items = 0, handed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t length = rng() % 400;
    while (text.size() < length) {
      // Mostly plain items, now and then anything.
      if (rng() % 4 != 0) {
        text += std::to_string(rng() % 100000000);
        if (rng() % 3 == 0) text += "-" + std::to_string(rng() % 100000000);
        text += rng() % 8 == 0 ? "/" : ",";
      } else {
        text += kPieces[rng() % std::size(kPieces)];
      }
    }
    SCOPED_TRACE(text);
    const char* p = text.data();
    const char* const end = p + text.size();
    TRun batch[64];
    while (p != end) {
      const size_t room = 1 + rng() % 64;
      const TPlainScan scan = ScanPlainItems(p, end, batch, room);
      ASSERT_LE(scan.Count, room);
      for (size_t i = 0; i < scan.Count; ++i) {
        const TItem item = ReadItem(p, end);
        ASSERT_EQ(batch[i].First, item.First) << "item " << i;
        ASSERT_EQ(batch[i].Last, item.Last) << "item " << i;
        p = item.Next;
        ++items;
      }
      ASSERT_EQ(scan.Stop, p);
      if (!scan.AtOtherItem) {
        // Stopped for want of room, or at the end.
        ASSERT_TRUE(p == end || scan.Count == room);
        continue;
      }
      ++handed;
      try {
        p = ReadItem(p, end).Next;
      } catch (const EConvertError&) {
        break;
      }
    }
  }
  // The texts exercised both sides.
  EXPECT_GT(items, size_t{10000});
  EXPECT_GT(handed, size_t{1000});
}

}  // namespace
}  // namespace mirdal
