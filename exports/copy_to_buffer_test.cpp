// SPDX-License-Identifier: MIT
#include "exports/copy_to_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ranges/int_list.h"

namespace mirdal {
namespace {

// Runs whose text is longer than the room's batch, with every width of value
// (what the writer writes beyond a run's text differs by width).
TRuns ManyRuns(size_t count) {
  TRuns runs;
  int64_t v = 0;
  for (size_t k = 0; k < count; ++k) {
    const int64_t width = 1 + static_cast<int64_t>(k % 4);
    runs.push_back({static_cast<int32_t>(v), static_cast<int32_t>(v + width - 1)});
    v += width + 1 + static_cast<int64_t>(k * 7919 % 13) * (k % 3 == 0 ? 10000000 : 1);
    if (v > 2000000000) v = static_cast<int64_t>(k % 5);
  }
  return runs;
}

// Runs given as the walks give them: some continue the one before (the
// writer joins them), in stretches of every length; then after a single
// value of each width, up to sixteen short ones. What the writer writes
// beyond a run's text (a single value's most), and how much text follows
// it, decide where the room may write straight.
TRuns JoiningRuns() {
  TRuns runs;
  int32_t v = 3;
  for (int stretch = 0; stretch < 40; ++stretch) {
    for (int k = 0; k <= stretch % 7; ++k, v += 2) runs.push_back({v, v + 1});
    v += 5 + stretch * 1000003 % 97;
  }
  for (const int32_t wide : {2147483647, 999999999, 88888888, 55555, 7}) {
    runs.push_back({wide, wide});
    for (int32_t k = 0; k < 16; ++k) runs.push_back({2 * k, 2 * k});
  }
  return runs;
}

// The text of runs, written into any capacity, given to the writer in one
// batch or in batches of a few runs or of about as many as must follow a run
// written straight: the buffer gets the first bytes of the text and a NUL,
// and not a byte past them changes, though the writer writes beyond each
// run's text; the length is the whole text's. A capacity below 1 or a null
// buffer gets nothing.
TEST(CopyToBuffer, WritesThePrefixThatFitsAndNothingBeyond) {
  std::vector<TRuns> lists;
  {
    TIntList list;
    list.ParseRanges("9,1-7,2147483640-2147483647,100,101,12345678,5");
    lists.push_back(list.Runs());
  }
  lists.push_back(TRuns{{0, 0}});
  lists.push_back(TRuns{});
  lists.push_back(ManyRuns(1500));  // beyond a batch of the room
  lists.push_back(JoiningRuns());
  constexpr size_t kCovering = TTextRoom::kCoveringRuns;
  for (const TRuns& runs : lists) {
    std::string text;
    {
      TRunSequence sequence;
      sequence.Put(runs.data(), runs.data() + runs.size());
      text = TIntList(std::move(sequence)).FormatRanges();
    }
    const auto length = static_cast<int64_t>(text.size());
    std::vector<int64_t> capacities;
    for (int64_t c = -1; c <= std::min<int64_t>(length + 3, 80); ++c) capacities.push_back(c);
    for (int64_t c = 80; c <= length + 3; c += 37) capacities.push_back(c);
    for (int64_t c = std::max<int64_t>(81, length - 40); c <= length + 40; ++c) capacities.push_back(c);
    for (const int64_t c : {length + 200, length + 2000})
      if (c > 80) capacities.push_back(c);
    for (const size_t piece : {size_t{1}, size_t{3}, 2 * kCovering, 2 * kCovering + 1, 3 * kCovering + 2,
                               runs.size() + 1}) {
      for (const int64_t capacity : capacities) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes of text in pieces of " << piece << " runs, capacity "
                                        << capacity);
        std::string buffer(static_cast<size_t>(std::max<int64_t>(capacity, 0)) + 40, '#');
        TCopyToBuffer copy(buffer.data(), capacity);
        TRunWriter writer(copy);
        for (size_t at = 0; at < runs.size(); at += piece)
          writer.Put(runs.data() + at, runs.data() + std::min(runs.size(), at + piece));
        ASSERT_EQ(writer.Finish(), length);
        if (capacity < 1) {
          ASSERT_EQ(buffer, std::string(buffer.size(), '#'));
          continue;
        }
        const size_t written = std::min(static_cast<size_t>(capacity) - 1, text.size());
        ASSERT_EQ(buffer.substr(0, written), text.substr(0, written));
        ASSERT_EQ(buffer[written], '\0');
        ASSERT_EQ(buffer.substr(written + 1), std::string(buffer.size() - written - 1, '#'));
      }
    }
  }
  TCopyToBuffer none(nullptr, 64);
  TRunWriter writer(none);
  const TRun run{1, 5};
  writer.Put(&run, &run + 1);
  EXPECT_EQ(writer.Finish(), 3);  // nothing to write to, only counted
}

// A capacity given larger than the buffer, as a careless caller gives it:
// a text that fits the real buffer with its NUL is written and nothing past
// it (the guard bytes after it stay, and AddressSanitizer sees any store
// beyond them), in one batch or in pieces, for every count of runs after
// the last long one.
TEST(CopyToBuffer, StoresNothingPastTheNulWhateverTheCapacity) {
  constexpr size_t kGuard = 2 * TTextRoom::kRunRoom;
  const TRuns all = JoiningRuns();
  for (size_t count = 0; count <= all.size(); ++count) {
    const TRuns runs(all.begin(), all.begin() + static_cast<ptrdiff_t>(count));
    std::string text;
    {
      TRunSequence sequence;
      sequence.Put(runs.data(), runs.data() + runs.size());
      text = TIntList(std::move(sequence)).FormatRanges();
    }
    for (const int64_t capacity : {static_cast<int64_t>(text.size() + 1), int64_t{INT32_MAX}, INT64_MAX}) {
      for (const size_t piece : {size_t{1}, 2 * TTextRoom::kCoveringRuns + 1, runs.size() + 1}) {
        SCOPED_TRACE(testing::Message() << count << " runs, capacity " << capacity << ", pieces of " << piece);
        std::string buffer(text.size() + 1 + kGuard, '#');
        TCopyToBuffer copy(buffer.data(), capacity);
        TRunWriter writer(copy);
        for (size_t at = 0; at < runs.size(); at += piece)
          writer.Put(runs.data() + at, runs.data() + std::min(runs.size(), at + piece));
        ASSERT_EQ(writer.Finish(), static_cast<int64_t>(text.size()));
        ASSERT_EQ(buffer, text + '\0' + std::string(kGuard, '#'));
      }
    }
  }
}

// Text in written form copied by the writer (TRunWriter::PutWritten), then
// a run that continues its last one: into a buffer of the text's size, of
// less (cut off), or of a capacity larger than it, the buffer holds what the
// writer gives for the runs written, and nothing past the NUL is stored to,
// for a text shorter than the room's batch, longer, and longer than a
// stretch written straight.
TEST(CopyToBuffer, TakesTextInWrittenFormAndStoresNothingPastTheNul) {
  constexpr size_t kGuard = 2 * TTextRoom::kRunRoom;
  for (const size_t count : {size_t{3}, size_t{2000}, size_t{200000}}) {
    TRuns runs;
    int64_t v = 7;
    for (size_t k = 0; k < count; ++k) {
      const int64_t width = 1 + static_cast<int64_t>(k % 4);
      runs.push_back({static_cast<int32_t>(v), static_cast<int32_t>(v + width - 1)});
      v += width + 1 + static_cast<int64_t>(k % 3) * static_cast<int64_t>(k % 7 == 0 ? 1000 : 1);
    }
    const auto format = [](const TRuns& of) {
      TRunSequence sequence;
      sequence.Put(of.data(), of.data() + of.size());
      return TIntList(std::move(sequence)).FormatRanges();
    };
    const std::string text = format(runs);
    const TRun last = runs.back();
    const TRun next{last.Last + 1, last.Last + 3};
    runs.push_back(next);
    const std::string whole = format(runs);
    for (const int64_t capacity : {static_cast<int64_t>(whole.size() + 1), static_cast<int64_t>(whole.size() / 2 + 1),
                                   int64_t{1}, INT64_MAX}) {
      SCOPED_TRACE(testing::Message() << count << " runs, capacity " << capacity);
      const size_t kept = std::min(whole.size(), static_cast<size_t>(std::min<int64_t>(capacity, INT32_MAX) - 1));
      std::string buffer(kept + 1 + kGuard, '#');
      TCopyToBuffer copy(buffer.data(), capacity);
      TRunWriter writer(copy);
      writer.PutWritten(text.data(), text.size(), last);
      writer.Put(&next, &next + 1);
      ASSERT_EQ(writer.Finish(), static_cast<int64_t>(whole.size()));
      ASSERT_EQ(buffer, whole.substr(0, kept) + '\0' + std::string(kGuard, '#'));
    }
  }
}

}  // namespace
}  // namespace mirdal
