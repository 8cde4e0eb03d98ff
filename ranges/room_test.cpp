// SPDX-License-Identifier: MIT
// The keep of a call's large blocks: what it reuses, and that the results of
// the operations that reuse them stay what they are.
#include "ranges/room.h"
#include "ranges/room_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ranges/operation.h"
#include "ranges/range_writer.h"

namespace mirdal {
namespace {

TEST(CallRoom, ReusesTheSmallestKeptBlockThatHolds) {
  TCallRoom room(true);
  void* const big = TakeRoom(4 * kLargeRoom);
  void* const middle = TakeRoom(2 * kLargeRoom);
  GiveBackRoom(big, 4 * kLargeRoom);
  GiveBackRoom(middle, 2 * kLargeRoom);
  EXPECT_EQ(KeptBlocks(room), 2u);
  // A smaller request takes the smaller block that holds it, a larger one
  // than any kept gets a block of its own.
  void* const again = TakeRoom(kLargeRoom + 1);
  EXPECT_EQ(again, middle);
  void* const larger = TakeRoom(8 * kLargeRoom);
  EXPECT_NE(larger, big);
  EXPECT_EQ(KeptBlocks(room), 1u);
  // Given back with the size it was asked for, not the block's.
  GiveBackRoom(again, kLargeRoom + 1);
  GiveBackRoom(larger, 8 * kLargeRoom);
  EXPECT_EQ(KeptBlocks(room), 3u);
  // A block taken again is whole: every byte of the block it was is usable.
  auto* const bytes = static_cast<unsigned char*>(TakeRoom(8 * kLargeRoom));
  std::fill(bytes, bytes + 8 * kLargeRoom, 0xab);
  GiveBackRoom(bytes, 8 * kLargeRoom);
}

TEST(CallRoom, SmallBlocksAndRoomsThatDoNotKeepGoStraightBack) {
  TCallRoom room(true);
  GiveBackRoom(TakeRoom(kLargeRoom - 1), kLargeRoom - 1);
  EXPECT_EQ(KeptBlocks(room), 0u);
  {
    TCallRoom inner(false);
    GiveBackRoom(TakeRoom(kLargeRoom), kLargeRoom);
    EXPECT_EQ(KeptBlocks(inner), 0u);
  }
  // A room that does not keep leaves the blocks to the room around it.
  EXPECT_EQ(KeptBlocks(room), 1u);
  {
    TCallRoom inner(true);
    void* const block = TakeRoom(kLargeRoom);
    GiveBackRoom(block, kLargeRoom);
    EXPECT_EQ(KeptBlocks(inner), 1u);
    EXPECT_EQ(TakeRoom(kLargeRoom), block);
    GiveBackRoom(block, kLargeRoom);
  }
  // The inner room freed its own when it ended; the outer one keeps again.
  EXPECT_EQ(KeptBlocks(room), 1u);
  GiveBackRoom(TakeRoom(2 * kLargeRoom), 2 * kLargeRoom);
  EXPECT_EQ(KeptBlocks(room), 2u);
}

TEST(CallRoom, KeepsAtMostEightBlocksDroppingTheSmallest) {
  TCallRoom room(true);
  std::vector<void*> blocks;
  for (size_t k = 1; k <= 10; ++k) blocks.push_back(TakeRoom(k * kLargeRoom));
  for (size_t k = 1; k <= 10; ++k) GiveBackRoom(blocks[k - 1], k * kLargeRoom);
  EXPECT_EQ(KeptBlocks(room), 8u);
  EXPECT_EQ(TakeRoom(3 * kLargeRoom), blocks[2]);  // the two smallest went
  GiveBackRoom(blocks[2], 3 * kLargeRoom);
}

struct TAppend final : TTextSink {
  std::string Text;
  void Take(const char* text, size_t length) override { Text.append(text, length); }
};

std::string Result(TOperation operation, const std::string& first, const std::string& second) {
  TAppend text;
  TRunTextWriter writer(text);
  RunOnTexts(operation, first, second, writer);
  writer.Finish();
  return text.Text;
}

// Lists long enough that their runs, indexes and scratch are large blocks,
// shuffled and overlapping, so that each reuses what the one before gave
// back: every operation gives what it gives without the keep.
TEST(CallRoom, OperationsThatReuseBlocksGiveTheSameResults) {
  std::mt19937 rng(5);
  auto list = [&rng](int items) {
    std::string text;
    for (int i = 0; i < items; ++i) {
      const auto first = static_cast<int>(rng() % 2000000);
      if (i > 0) text += ',';
      text += std::to_string(first);
      if (rng() % 2) text += "-" + std::to_string(first + static_cast<int>(rng() % 40));
    }
    return text;
  };
  const std::string a = list(120000), b = list(90000);
  for (const TOperation operation :
       {TOperation::Union, TOperation::Intersect, TOperation::Exclude, TOperation::Missing}) {
    const std::string forward = Result(operation, a, b), backward = Result(operation, b, a);
    TCallRoom room(true);
    EXPECT_EQ(Result(operation, a, b), forward);
    EXPECT_GT(KeptBlocks(room), 0u);
    // Now with every block of the call before at hand.
    EXPECT_EQ(Result(operation, b, a), backward);
  }
}

}  // namespace
}  // namespace mirdal
