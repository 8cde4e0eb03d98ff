// SPDX-License-Identifier: MIT
// The operations on operand texts: ascending lists walked as cursors must
// give exactly what the lists read into TIntList give, failures included.
#include "ranges/operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/ascending_text.h"
#include "ranges/int_list.h"
#include "ranges/range_writer.h"

namespace mirdal {
namespace {

constexpr TOperation kOperations[] = {TOperation::Union, TOperation::Intersect, TOperation::Exclude,
                                      TOperation::Missing};

const char* NameOf(TOperation operation) {
  switch (operation) {
    case TOperation::Union:
      return "union";
    case TOperation::Intersect:
      return "intersect";
    case TOperation::Exclude:
      return "exclude";
    case TOperation::Missing:
      return "missing";
  }
  return "?";
}

struct TAppend final : TTextSink {
  std::string Text;
  void Take(const char* text, size_t length) override { Text.append(text, length); }
};

// The result text, or the message of the failure as "error: ...".
template <class Call>
std::string Outcome(Call call) {
  TAppend text;
  struct TWatched final : TRunSink {
    TRunTextWriter Writer;
    bool Given = false;
    explicit TWatched(TTextSink& sink) : Writer(sink) {}
    void Put(const TRun* begin, const TRun* end) override {
      Given = true;
      Writer.Put(begin, end);
    }
  } sink(text);
  try {
    call(sink);
  } catch (const EConvertError& e) {
    EXPECT_FALSE(sink.Given) << "the sink was given runs before the failure";
    return std::string("error: ") + e.what();
  }
  sink.Writer.Finish();
  return text.Text;
}

// The operation as RunOnTexts does it: walked as cursors where both lists
// ascend.
std::string Streamed(TOperation operation, const std::string& a, const std::string& b) {
  return Outcome([&](TRunSink& sink) { RunOnTexts(operation, a, b, sink); });
}

// The same operation on both lists stored, as the list's own interface has it.
std::string Stored(TOperation operation, const std::string& a, const std::string& b) {
  return Outcome([&](TRunSink& sink) {
    const bool swapped = operation == TOperation::Missing;
    TIntList first, second;
    first.ParseRanges(swapped ? b : a);
    second.ParseRanges(swapped ? a : b);
    if (operation == TOperation::Union)
      first.Union(second, sink);
    else if (operation == TOperation::Intersect)
      first.Intersection(second, sink);
    else
      first.Difference(second, sink);
  });
}

bool AscendsText(const std::string& text) {
  TRun batch[kTextBatch];
  static TTextStart start;
  return Ascends(text, batch, start);
}

TEST(Ascends, TellsWhetherTheRangesThatNameValuesAscend) {
  const std::pair<const char*, bool> kCases[] = {
      {"", true},
      {"1,2,3", true},
      {"0,2147483647", true},
      {"1-3,4-9,11", true},
      {"1-3/5", true},
      {",,1,,2,", true},
      {"1-10,5-3,11", true},      // a range that names nothing is skipped
      {"1-10,12-11,11", true},
      {"1 0,11", true},           // 10 and 11
      {"1 0,2", false},
      {"1-3,3", false},
      {"2,2", false},
      {"5,1", false},
      {"1-10,5", false},
      {"1-2-3,3", false},         // the range 2-3, then 3 again
      {"0002,3", true},
      {"3,0002", false},
  };
  for (const auto& [text, ascends] : kCases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(AscendsText(text), ascends);
  }
}

// Where a batch ends, the next one's first range is held to the last value
// named before it, and a range that names nothing passes on the value before
// it, with and without room for kept runs: a list of 1..count with one item
// put in at each place around the ends of the batches.
TEST(Ascends, HoldsEachBatchToTheValuesBeforeIt) {
  std::vector<TRun> kept(TTextStart::kRoom);
  TRun batch[kTextBatch];
  for (const size_t room : {size_t{0}, TTextStart::kRoom}) {
    for (const size_t at : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, kTextBatch - 1, kTextBatch,
                            kTextBatch + 1, 2 * kTextBatch, TTextStart::kRoom - 1, TTextStart::kRoom,
                            TTextStart::kRoom + 1}) {
      // The item in place of value at + 1: the value again (out of order), a
      // range naming nothing, or the next range that names something.
      const std::pair<std::string, bool> kInserted[] = {
          {std::to_string(at), false}, {"9-2", true}, {std::to_string(at + 1), true}};
      for (const auto& [inserted, ascends] : kInserted) {
        std::string text;
        for (size_t v = 1; v <= 6000; ++v) text += (v == at + 1 ? inserted : std::to_string(v)) + ",";
        TTextStart start;
        start.Runs = kept.data();
        start.Room = room;
        SCOPED_TRACE(testing::Message() << "room " << room << ", at " << at << ": " << inserted);
        EXPECT_EQ(Ascends(text, batch, start), ascends);
      }
    }
  }
}

// The check of a short text kept whole (read once from a copy, its order
// found as it is read) against the check of any text keeping the same runs,
// which the test of the written form sends every text to: the same answer
// or failure, and for a text that ascends the same kept runs, the same
// place where the text goes on, and the same word on ranges naming nothing.
// The short check is asked both of a text alone and, as a call's operand,
// of the text read in place up to each byte that can end one. The cases,
// then random texts of up to 64 bytes rich in what breaks order or
// plainness.
TEST(Ascends, ChecksAShortTextKeptWholeAsAnyText) {
  std::vector<std::string> texts = {"", "1,2,3", "0,2147483647", "1-3,4-9,11", "1-3/5", ",,1,,2,", "1-10,5-3,11",
                                    "1-10,12-11,11", "5-3", "5-3,1", "1-10,5-3,4", "10,9-8,7", "3-5,6", "3-5,5",
                                    "1 0,11", "1 0,2", "1-2-3,3", "0002,3", "3,0002", "1,2,x3", "00000000001,2",
                                    "2147483647", "2147483648", "9999999999", "1,2,-5", "5-", "1,2,",
                                    "2,3,6,11-28,38-45,53,54,60,61", "5-22,28-41,46-62,66-74,80-86,92,93"};
  std::mt19937 rng(11);
  const char* const kPieces[] = {"0", "1", "7", "12", "99", "2147483647", "2147483648", "00000000003",
                                 ",", ",", ",", "-", "/", " ", "x", "5-3"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t length = rng() % 65;
    while (text.size() < length) {
      // Mostly ascending plain items, now and then anything.
      if (rng() % 3 != 0) {
        text += std::to_string(round % 7 + text.size() + rng() % 3);
        if (rng() % 3 == 0) text += "-" + std::to_string(round % 7 + text.size() + rng() % 4);
        text += ",";
      } else {
        text += kPieces[rng() % std::size(kPieces)];
      }
    }
    texts.push_back(text.substr(0, 64));
  }
  // A NUL of the text's own is no end of it.
  texts.push_back(std::string("7\0", 2));
  texts.push_back(std::string("7\0,8", 4));
  texts.push_back(std::string("7,8\0", 4));
  std::vector<TRun> keptShort(MostRanges(64)), keptAny(MostRanges(64));
  TRun batch[kTextBatch];
  size_t ascending = 0, namingNothing = 0, breaking = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The answer, the message of a failure, and the start kept.
    auto check = [&](std::string_view read, std::vector<TRun>& kept, bool wantWritten, TTextStart& start,
                     TTextEnd after) {
      start.Runs = kept.data();
      start.Room = MostRanges(read.size());
      start.WantWritten = wantWritten;
      try {
        return std::make_pair(Ascends(read, batch, start, after), std::string());
      } catch (const EConvertError& e) {
        return std::make_pair(false, std::string(e.what()));
      }
    };
    TTextStart anyStart;
    const auto byAny = check(text, keptAny, true, anyStart, TTextEnd::Bare);
    // The text alone, then followed by each byte that ends an operand.
    const char kEnds[] = {'\0', '|', '\r', '\n', '\0'};
    for (size_t way = 0; way < std::size(kEnds); ++way) {
      const TTextEnd after = way == 0 ? TTextEnd::Bare : TTextEnd::Delimited;
      SCOPED_TRACE(way);
      // Heap room of the text and its end alone, so that a read past them
      // is an error the sanitizer builds report.
      const std::unique_ptr<char[]> room(new char[text.size() + 1]);
      std::memcpy(room.get(), text.data(), text.size());
      room[text.size()] = kEnds[way];
      const std::string_view read(room.get(), text.size());
      TTextStart shortStart;
      const auto byShort = check(read, keptShort, false, shortStart, after);
      ASSERT_EQ(byShort, byAny);
      if (!byShort.first) {
        if (way == 0) breaking += byShort.second.empty() ? 1 : 0;
        continue;
      }
      if (way == 0) ++ascending;
      if (way == 0) namingNothing += shortStart.SomeNameNothing ? 1 : 0;
      ASSERT_EQ(shortStart.Count, anyStart.Count);
      for (size_t i = 0; i < shortStart.Count; ++i) {
        ASSERT_EQ(keptShort[i].First, keptAny[i].First) << "run " << i;
        ASSERT_EQ(keptShort[i].Last, keptAny[i].Last) << "run " << i;
      }
      ASSERT_EQ(shortStart.Rest - read.data(), anyStart.Rest - text.data());
      ASSERT_EQ(shortStart.SomeNameNothing, anyStart.SomeNameNothing);
    }
  }
  // Every outcome was met.
  EXPECT_GT(ascending, size_t{300});
  EXPECT_GT(namingNothing, size_t{30});
  EXPECT_GT(breaking, size_t{300});
}

TEST(Ascends, ThrowsWhatReadingTheListThrows) {
  const std::pair<std::string, std::string> kCases[] = {
      {"1,2,-5", "'' is not a valid integer value"},
      {"1-3,2147483648", "'2147483648' is not a valid integer value"},
      {"1,21474 83648", "'2147483648' is not a valid integer value"},
      {"1,2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2", "'22222222222222222222' is not a valid integer value"},
      // Before the list stops ascending, and within the batch after it.
      {"4,3,x-", "'' is not a valid integer value"},
  };
  for (const auto& [text, message] : kCases) {
    SCOPED_TRACE(text);
    try {
      AscendsText(text);
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

// A number spelled as the reader allows: leading zeros, and bytes other than
// digits and separators between its digits.
std::string Spell(int64_t value, std::mt19937& random) {
  std::string digits = std::to_string(value);
  if (random() % 8 == 0) digits.insert(0, random() % 3 + 1, '0');
  if (random() % 8 == 0) digits.insert(random() % (digits.size() + 1), 1, " x'"[random() % 3]);
  return digits;
}

// NamingAll ascends too, without the items that name nothing: its ranges are
// walked as they are read, without being joined.
enum class TShape { Ascending, NamingAll, Shuffled, StopsMidway, Failing };

// A list of about n items near 0..limit, as text, in the given shape.
std::string MakeList(TShape shape, size_t n, int64_t limit, std::mt19937& random) {
  std::vector<std::string> items;
  int64_t next = random() % 4;
  while (items.size() < n && next <= limit) {
    const int64_t first = next;
    const int kind = static_cast<int>(random() % (shape == TShape::NamingAll ? 9 : 10));
    if (kind < 4) {
      items.push_back(Spell(first, random));
      next = first + 1;
    } else if (kind < 6) {
      items.push_back(Spell(first, random) + "," + Spell(first + 1, random));
      next = first + 2;
    } else if (kind < 9) {
      const int64_t last = first + random() % 12;
      items.push_back(Spell(first, random) + "-" + Spell(last, random));
      next = last + 1;
    } else {
      // Names nothing: an empty item or a range whose last value is below its first.
      items.push_back(random() % 2 ? std::string() : Spell(first + 5, random) + "-" + Spell(first, random));
    }
    next += random() % 4;  // 0: the next item continues this one's run
  }
  if (shape == TShape::Shuffled) std::shuffle(items.begin(), items.end(), random);
  if (shape == TShape::StopsMidway && !items.empty())
    items.insert(items.begin() + static_cast<ptrdiff_t>(random() % items.size()), Spell(random() % (limit / 2 + 1), random));
  if (shape == TShape::Failing) {
    const char* const kBad[] = {"-5", "5-", "2147483648", "1--2", "99999999999"};
    items.insert(items.begin() + static_cast<ptrdiff_t>(random() % (items.size() + 1)), kBad[random() % 5]);
  }
  std::string text;
  for (const std::string& item : items) text += item + (random() % 16 == 0 ? "/" : ",");
  if (!text.empty() && random() % 2) text.pop_back();
  return text;
}

TEST(RunOnTexts, GivesWhatTheStoredListsGive) {
  std::mt19937 random(16);
  const TShape kShapes[] = {TShape::Ascending, TShape::NamingAll, TShape::Shuffled, TShape::StopsMidway,
                            TShape::Failing};
  for (int round = 0; round < 400; ++round) {
    // Sometimes more runs than the check keeps, so that cursors read the rest
    // of the text in several batches.
    const size_t n = round % 10 == 0 ? 12000 : random() % 40;
    const int64_t limit = round % 3 == 0 ? 2147483647 : 4 * static_cast<int64_t>(n) + 20;
    const TShape shapeA = kShapes[random() % 5], shapeB = kShapes[random() % 5];
    const std::string a = MakeList(shapeA, n, limit, random);
    const std::string b = MakeList(shapeB, random() % 2 ? n : random() % 40, limit, random);
    for (TOperation operation : kOperations) {
      SCOPED_TRACE(std::string(NameOf(operation)) + " " + (a.size() < 300 ? a : a.substr(0, 300) + "...") + " | " +
                   (b.size() < 300 ? b : b.substr(0, 300) + "..."));
      ASSERT_EQ(Streamed(operation, a, b), Stored(operation, a, b));
    }
  }
}

TEST(RunOnTexts, ReportsTheFirstFailureOfTheListReadFirst) {
  struct Case {
    TOperation operation;
    std::string a, b, message;
  };
  const std::string longAscending = [] {
    std::string text;
    for (int v = 0; v < 20000; v += 2) text += std::to_string(v) + ",";
    return text;
  }();
  const Case kCases[] = {
      {TOperation::Union, "-1", "2147483648", "''"},
      {TOperation::Missing, "-1", "2147483648", "'2147483648'"},
      {TOperation::Intersect, "1,2,3", "4,-5", "''"},
      {TOperation::Exclude, "1-5,2147483648,7", "1--2", "'2147483648'"},
      // A list that stops ascending before its failure, or after it.
      {TOperation::Union, "5,1,99999999999", "-1", "'99999999999'"},
      {TOperation::Exclude, "1,99999999999,0", "-1", "'99999999999'"},
      {TOperation::Intersect, "1,2", "3,1,2147483648,x-", "'2147483648'"},
      {TOperation::Missing, "9,8,x-", "1,2,3,5-", "''"},
      // A failure many batches into an ascending list.
      {TOperation::Exclude, longAscending + "10000,2147483648", longAscending + "-1", "'2147483648'"},
      {TOperation::Missing, longAscending + "10000,2147483648", longAscending + "-1", "''"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(NameOf(c.operation)) + " " + c.a.substr(0, 40) + " | " + c.b.substr(0, 40));
    const std::string expected = "error: " + c.message + " is not a valid integer value";
    EXPECT_EQ(Streamed(c.operation, c.a, c.b), expected);
    EXPECT_EQ(Stored(c.operation, c.a, c.b), expected);
  }
}

TEST(TAscendingText, WalksTheRunsOfTheListInOrder) {
  std::mt19937 random(7);
  static TRun kept[TTextStart::kRoom];
  for (int round = 0; round < 60; ++round) {
    const size_t n = round % 4 == 0 ? 12000 : random() % 50;
    const TShape shape = round % 3 == 0 ? TShape::NamingAll : TShape::Ascending;
    const std::string text = MakeList(shape, n, round % 2 ? 2147483647 : 5 * static_cast<int64_t>(n), random);
    TIntList list;
    list.ParseRanges(text);
    // No room kept, a little, some, and a call's: the walk goes on where the
    // kept runs end, within a batch or after whole ones.
    for (const size_t room : {size_t{0}, size_t{7}, size_t{300}, TTextStart::kRoom}) {
      SCOPED_TRACE(testing::Message() << "room " << room << ": " << text.substr(0, 200));
      TRun batch[kTextBatch];
      TTextStart start;
      start.Runs = kept;
      start.Room = room;
      ASSERT_TRUE(Ascends(text, batch, start));
      ASSERT_LE(start.Count, room);
      // A long text is walked beyond the runs the check kept.
      if (n > room) EXPECT_LT(start.Rest, text.data() + text.size());
      TAscendingText cursor(text, start, batch);
      std::vector<TRun> runs;
      size_t joined = 0;
      while (cursor.Next()) {
        ASSERT_LT(cursor.Begin(), cursor.End()) << "a batch that is not the last is empty";
        for (const TRun* r = cursor.Begin(); r != cursor.End(); ++r) {
          // Ascending, none empty; a run may continue the one before it.
          ASSERT_LE(r->First, r->Last);
          if (r != cursor.Begin()) {
            ASSERT_GT(r->First, r[-1].Last);
            joined += Continues(r[-1], r->First) ? 1 : 0;
          }
          if (!runs.empty() && Continues(runs.back(), r->First))
            runs.back().Last = r->Last;
          else
            runs.push_back(*r);
        }
      }
      EXPECT_FALSE(cursor.Next()) << "read past the end";
      // The ranges are given as read: in a long list naming all, some
      // continue the one before.
      if (n > TTextStart::kRoom && shape == TShape::NamingAll) EXPECT_GT(joined, size_t{0});
      ASSERT_EQ(runs.size(), list.Runs().size());
      for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].First, list.Runs()[i].First);
        EXPECT_EQ(runs[i].Last, list.Runs()[i].Last);
      }
    }
  }
}

// What the check tells of a text's written form, and the last run it writes.
struct TWrittenForm {
  bool Ascending;
  bool Written;
  TRun Last;
};

TWrittenForm WrittenFormOf(const std::string& text) {
  static TRun kept[TTextStart::kRoom], batch[kTextBatch];
  TTextStart start;
  start.Runs = kept;
  start.Room = std::min(TTextStart::kRoom, MostRanges(text.size()));
  start.WantWritten = true;
  const bool ascending = Ascends(text, batch, start);
  return {ascending, start.Written, start.LastWritten};
}

// Every text of up to six bytes over digits and every byte the grammar
// treats apart: the check calls an ascending text written form exactly when
// the writer writes it back as it is (the empty text aside, which gives
// nothing to copy), and then names the writer's last run.
TEST(Ascends, TellsWhetherTheTextIsWhatTheWriterWrites) {
  const std::string kBytes = "0123,-/ ";
  size_t written = 0;
  for (size_t length = 1; length <= 6; ++length) {
    std::vector<size_t> at(length, 0);
    for (;;) {
      std::string text(length, ' ');
      for (size_t i = 0; i < length; ++i) text[i] = kBytes[at[i]];
      TIntList list;
      bool read = true;
      try {
        list.ParseRanges(text);
      } catch (const EConvertError&) {
        read = false;
      }
      if (read) {
        const TWrittenForm form = WrittenFormOf(text);
        const bool same = list.FormatRanges() == text;
        ASSERT_EQ(form.Written, same && form.Ascending) << text;
        if (form.Written) {
          ++written;
          ASSERT_EQ(form.Last.First, list.Runs().back().First) << text;
          ASSERT_EQ(form.Last.Last, list.Runs().back().Last) << text;
        }
      }
      size_t i = 0;
      while (i < length && ++at[i] == kBytes.size()) at[i++] = 0;
      if (i == length) break;
    }
  }
  EXPECT_GT(written, size_t{1000});  // the forms were there to be told
}

// A text in written form that the check takes as it is, and the same text
// broken in each way that makes the writer's text differ: the union through
// the writer (which copies the first) gives what the union without the copy
// and the stored lists give, whatever runs the second list adds after it.
TEST(RunOnTexts, UnionCopiesAFirstTextInWrittenForm) {
  enum class TBreak { None, Slash, LeadingZero, Space, NarrowRange, OneValueRange, Touching, ThreeTouching,
                      EmptyItem, TrailingComma, LeadingComma };
  const TBreak kBreaks[] = {TBreak::None,          TBreak::Slash,       TBreak::LeadingZero, TBreak::Space,
                            TBreak::NarrowRange,   TBreak::OneValueRange, TBreak::Touching, TBreak::ThreeTouching,
                            TBreak::EmptyItem,     TBreak::TrailingComma, TBreak::LeadingComma};
  std::mt19937 random(41);
  for (int round = 0; round < 60; ++round) {
    for (const TBreak broken : kBreaks) {
      // Long enough to pass the merge of whole texts, sometimes beyond the
      // runs the check keeps; values across the lengths of their digits.
      const size_t n = round % 4 == 0 ? 9000 : 800 + random() % 400;
      int64_t value = round % 3 == 0 ? 2147483647 - 12 * static_cast<int64_t>(n) : random() % 20;
      const size_t breakAt = random() % n;
      std::string a;
      for (size_t i = 0; i < n; ++i) {
        const char* const separator = a.empty() ? "" : (broken == TBreak::Slash && i == breakAt ? "/" : ",");
        a += separator;
        if (broken == TBreak::Space && i == breakAt) a += ' ';
        if (broken == TBreak::LeadingZero && i == breakAt) a += '0';
        if (broken == TBreak::EmptyItem && i == breakAt) a += ',';
        const int shape = static_cast<int>(random() % 4);
        if (i == breakAt && broken == TBreak::NarrowRange) {
          a += std::to_string(value) + "-" + std::to_string(value + 1);
          value += 1;
        } else if (i == breakAt && broken == TBreak::OneValueRange) {
          a += std::to_string(value) + "-" + std::to_string(value);
        } else if (i == breakAt && broken == TBreak::Touching) {
          a += std::to_string(value) + "-" + std::to_string(value + 2) + "," + std::to_string(value + 3);
          value += 3;
        } else if (i == breakAt && broken == TBreak::ThreeTouching) {
          a += std::to_string(value) + "," + std::to_string(value + 1) + "," + std::to_string(value + 2);
          value += 2;
        } else if (shape == 0) {
          a += std::to_string(value);
        } else if (shape == 1) {  // a pair, two single values
          a += std::to_string(value) + "," + std::to_string(value + 1);
          value += 1;
        } else {
          const int64_t last = value + 2 + static_cast<int64_t>(random() % 9);
          a += std::to_string(value) + "-" + std::to_string(last);
          value = last;
        }
        value += 2 + static_cast<int64_t>(random() % 3);
      }
      if (broken == TBreak::TrailingComma) a += ',';
      if (broken == TBreak::LeadingComma) a = "," + a;
      if (value > 2147483647) continue;
      ASSERT_EQ(WrittenFormOf(a).Written, broken == TBreak::None) << static_cast<int>(broken);
      // The second list: values after the first's last, touching it or
      // apart, or values all through it.
      TIntList list;
      list.ParseRanges(a);
      const int64_t end = list.Runs().back().Last;
      const std::string kSeconds[] = {
          "",
          std::to_string(end + 1),
          std::to_string(end + 1) + "-" + std::to_string(std::min<int64_t>(end + 7, 2147483647)),
          std::to_string(end + 2),
          std::to_string(std::min<int64_t>(end + 3, 2147483647)),
          std::to_string(list.Runs().front().First) + "-" + std::to_string(end),
          "0-" + std::to_string(end / 2) + "," + std::to_string(end - 1) + "-" + std::to_string(end),
      };
      for (const std::string& b : kSeconds) {
        if (b.find("2147483648") != std::string::npos) continue;
        SCOPED_TRACE(a.substr(0, 200) + "... | " + b);
        const std::string stored = Stored(TOperation::Union, a, b);
        TAppend text;
        TRunTextWriter writer(text);
        RunOnTexts(TOperation::Union, a, b, writer);
        writer.Finish();
        ASSERT_EQ(text.Text, stored);
        ASSERT_EQ(Streamed(TOperation::Union, a, b), stored);
      }
    }
  }
}

// The writer given text in written form, then runs: the text it gives is
// what it gives for the text's runs and those, into a room small enough to
// be renewed within the copy.
TEST(TRunWriter, TakesTextInWrittenFormAsItIs) {
  struct TSmallRoom final : TTextRoom {
    std::string Text;
    char Batch[2 * kRunRoom + 3];
    TSmallRoom() { Reset(); }
    void Reset() {
      At = Batch;
      Limit = Batch + sizeof Batch - kRunRoom;
    }
    void Renew() override {
      Text.append(Batch, static_cast<size_t>(At - Batch));
      Reset();
    }
    int64_t Close() override {
      Renew();
      return static_cast<int64_t>(Text.size());
    }
  };
  const std::string kTexts[] = {"5", "5,6", "5-9", "1,3", "1,2,4", "1,3,4", "0-2,4,5,7-100,1000000,2147483647",
                                "1-3,5,6,8-10,12,13,15,17-20,22,23,25,27-30,32,33,35,37-40"};
  // The runs after the text, counted from just past its last value: 0
  // continues the text's last run.
  const std::vector<TRun> kAfters[] = {{}, {{0, 0}}, {{0, 5}}, {{1, 1}}, {{2, 4}}, {{0, 0}, {2, 2}, {4, 9}}};
  for (const std::string& text : kTexts) {
    const TWrittenForm form = WrittenFormOf(text);
    ASSERT_TRUE(form.Written) << text;
    TIntList list;
    list.ParseRanges(text);
    for (const std::vector<TRun>& afterGap : kAfters) {
      std::vector<TRun> after;
      for (const TRun& run : afterGap)
        if (int64_t{form.Last.Last} + 1 + run.Last <= 2147483647)
          after.push_back({form.Last.Last + 1 + run.First, form.Last.Last + 1 + run.Last});
      SCOPED_TRACE(text + " then " + std::to_string(after.size()) + " runs");
      TSmallRoom copied, walked;
      TRunWriter copying(copied), walking(walked);
      copying.PutWritten(text.data(), text.size(), form.Last);
      walking.Put(list.Runs().data(), list.Runs().data() + list.Runs().size());
      if (!after.empty()) {
        copying.Put(after.data(), after.data() + after.size());
        walking.Put(after.data(), after.data() + after.size());
      }
      ASSERT_EQ(copying.Finish(), walking.Finish());
      ASSERT_EQ(copied.Text, walked.Text);
      if (after.empty()) ASSERT_EQ(copied.Text, text);
    }
  }
}

}  // namespace
}  // namespace mirdal
