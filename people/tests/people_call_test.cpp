// SPDX-License-Identifier: MIT
// The layer's C interface as its users call it: what every callback may
// leave out, what stops a call, the calls it refuses, and memory running
// out at every allocation of a call, which always ends as "Out of memory".
#include <gtest/gtest.h>

#include <mirdal.hpp>
#include <mirdal_people.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/robustness/failing_allocator.h"

namespace {

struct TSeen {
  std::string Written;
  std::vector<int> NoteKinds;
  std::vector<mirdal_people_place> NotePlaces;
  int FailureKind = -1;
  std::string Message, Sentence;
  mirdal_people_place FailurePlace{};
  int Fault = -1;
  mirdal_people_place FailingItem{};
  std::vector<mirdal_people_item> Items;
  int StopWriteAfter = -1;  // writes allowed before write returns 0
  int StopNoteAfter = -1;
  std::vector<int32_t> Pairs;
  // Room for what a small call gives, so that the test's own allocations
  // do not count among the call's.
  void MakeRoom() {
    Written.reserve(1 << 12);
    NoteKinds.reserve(64);
    NotePlaces.reserve(64);
    Items.reserve(64);
    Message.reserve(256);
    Sentence.reserve(256);
  }
};

int Write(void* context, const char* bytes, size_t size) {
  auto* seen = static_cast<TSeen*>(context);
  if (seen->StopWriteAfter == 0) return 0;
  if (seen->StopWriteAfter > 0) --seen->StopWriteAfter;
  seen->Written.append(bytes, size);
  return 1;
}

int Note(void* context, const mirdal_people_note* note) {
  auto* seen = static_cast<TSeen*>(context);
  if (seen->StopNoteAfter == 0) return 0;
  if (seen->StopNoteAfter > 0) --seen->StopNoteAfter;
  seen->NoteKinds.push_back(note->kind);
  seen->NotePlaces.push_back(note->place);
  return 1;
}

void Failure(void* context, const mirdal_people_failure* failure) {
  auto* seen = static_cast<TSeen*>(context);
  seen->FailureKind = failure->kind;
  seen->Message.assign(failure->message, failure->message_size);
  seen->Sentence.assign(failure->sentence, failure->sentence_size);
  seen->FailurePlace = failure->place;
  seen->Fault = failure->fault;
  seen->FailingItem = failure->item_place;
}

int Item(void* context, const mirdal_people_item* item) {
  static_cast<TSeen*>(context)->Items.push_back(*item);
  return 1;
}

int Runs(void* context, const int32_t* pairs, size_t count) {
  auto* seen = static_cast<TSeen*>(context);
  seen->Pairs.insert(seen->Pairs.end(), pairs, pairs + 2 * count);
  return 1;
}

struct TCall {
  std::vector<mirdal_people_list> Lists;
  std::vector<int32_t> Values;
  std::vector<mirdal_people_range> Ranges;
  TSeen Seen;
  mirdal_people_call Call{};

  TCall(int operation, std::vector<std::string_view> lists, unsigned flags = 0) {
    for (std::string_view l : lists) Lists.push_back({l.data(), l.size()});
    Call.size = sizeof Call;
    Call.operation = operation;
    Call.flags = flags;
    Call.context = &Seen;
    Call.write = Write;
    Call.note = Note;
    Call.failure = Failure;
    Call.runs = Runs;
    Call.item = Item;
  }
  int Run() {
    Call.lists = Lists.data();
    Call.list_count = Lists.size();
    Call.values = Values.data();
    Call.value_count = Values.size();
    Call.ranges = Ranges.data();
    Call.range_count = Ranges.size();
    return mirdal_people_run(&Call);
  }
};

TEST(PeopleCall, EveryCallbackMayBeLeftOut) {
  const std::string_view lists[] = {"1..5", "5-"};
  for (int operation = MIRDAL_PEOPLE_UNION; operation <= MIRDAL_PEOPLE_ESCAPE; ++operation) {
    SCOPED_TRACE(operation);
    mirdal_people_list given[] = {{lists[0].data(), lists[0].size()}, {"7", 1}};
    mirdal_people_call call{};
    call.size = sizeof call;
    call.operation = operation;
    call.lists = given;
    call.list_count = operation == MIRDAL_PEOPLE_EXPLAIN || operation == MIRDAL_PEOPLE_ESCAPE ? 1 : 2;
    const mirdal_people_range ranges[] = {{1, 5}};
    if (operation == MIRDAL_PEOPLE_FORMAT) {
      call.list_count = 0;
      call.ranges = ranges;
      call.range_count = 1;
    }
    EXPECT_EQ(mirdal_people_run(&call), MIRDAL_PEOPLE_OK);
    given[0] = {lists[1].data(), lists[1].size()};
    if (operation != MIRDAL_PEOPLE_FORMAT && operation != MIRDAL_PEOPLE_ESCAPE)
      EXPECT_EQ(mirdal_people_run(&call), MIRDAL_PEOPLE_FAILED_CONVERT);
  }
}

TEST(PeopleCall, RefusedCalls) {
  struct TCase {
    int Operation;
    std::vector<std::string_view> Lists;
    std::vector<int32_t> Values;
    unsigned Flags;
  };
  const TCase cases[] = {
      {0, {"1"}, {}, 0},
      {99, {"1"}, {}, 0},
      {MIRDAL_PEOPLE_EXCLUDE, {"1"}, {}, 0},
      {MIRDAL_PEOPLE_MISSING, {"1", "2", "3"}, {}, 0},
      {MIRDAL_PEOPLE_UNION, {}, {}, 0},
      {MIRDAL_PEOPLE_UNION, {"1|2", "3"}, {}, MIRDAL_PEOPLE_ONE_TEXT},
      {MIRDAL_PEOPLE_COUNT, {"1|2"}, {}, MIRDAL_PEOPLE_ONE_TEXT},
      {MIRDAL_PEOPLE_EXPLAIN, {"1", "2"}, {}, 0},
      {MIRDAL_PEOPLE_CONTAINS, {}, {1}, 0},
      {MIRDAL_PEOPLE_FORMAT, {}, {1, 2, 3}, 0},
      {MIRDAL_PEOPLE_FORMAT, {}, {-1, 2}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Operation);
    TCall call(c.Operation, c.Lists, c.Flags);
    call.Values = c.Values;
    EXPECT_EQ(call.Run(), MIRDAL_PEOPLE_FAILED_CALL);
    EXPECT_EQ(call.Seen.FailureKind, MIRDAL_PEOPLE_FAILED_CALL);
    EXPECT_FALSE(call.Seen.Message.empty());
    EXPECT_EQ(call.Seen.Written, "");
  }
  mirdal_people_call small{};
  small.size = MIRDAL_PEOPLE_CALL_MIN_SIZE - 1;
  small.operation = MIRDAL_PEOPLE_COUNT;
  EXPECT_EQ(mirdal_people_run(&small), MIRDAL_PEOPLE_FAILED_CALL);
  EXPECT_EQ(mirdal_people_run(nullptr), MIRDAL_PEOPLE_FAILED_CALL);
}

// An item as the tests write it: bytes [begin, end), line, column, and the
// values first to last (names = false: none).
struct TItemSeen {
  size_t List, Begin, End, Line, Column;
  bool Names;
  int32_t First, Last;
  bool operator==(const TItemSeen& o) const {
    return List == o.List && Begin == o.Begin && End == o.End && Line == o.Line && Column == o.Column &&
           Names == o.Names && First == o.First && Last == o.Last;
  }
};

std::ostream& operator<<(std::ostream& out, const TItemSeen& i) {
  return out << "{list " << i.List << ", [" << i.Begin << ", " << i.End << "), " << i.Line << ":" << i.Column
             << (i.Names ? ", names " + std::to_string(i.First) + "-" + std::to_string(i.Last) : ", names none")
             << "}";
}

std::vector<TItemSeen> ItemsSeen(const TSeen& seen) {
  std::vector<TItemSeen> items;
  for (const mirdal_people_item& i : seen.Items)
    items.push_back({i.place.list, i.place.begin, i.place.end, i.place.line, i.place.column, i.names != 0, i.first,
                     i.last});
  return items;
}

TEST(PeopleCall, TheItemsOfEveryListAsRead) {
  struct TCase {
    int Operation;
    std::vector<std::string_view> Lists;
    unsigned Flags;
    std::vector<TItemSeen> Items;
  };
  const TCase cases[] = {
      {MIRDAL_PEOPLE_COUNT, {"3,5-7"}, 0, {{1, 0, 1, 1, 1, true, 3, 3}, {1, 2, 5, 1, 3, true, 5, 7}}},
      // Line breaks and white space between numbers end items; an empty
      // item and a range that names nothing are items too.
      {MIRDAL_PEOPLE_COUNT,
       {"1\r\n2 3", "5-1,,9"},
       0,
       {{1, 0, 1, 1, 1, true, 1, 1},
        {1, 3, 4, 2, 1, true, 2, 2},
        {1, 5, 6, 2, 3, true, 3, 3},
        {2, 0, 3, 1, 1, false, 0, 0},
        {2, 4, 4, 1, 5, false, 0, 0},
        {2, 5, 6, 1, 6, true, 9, 9}}},
      // The one-text form: the items of its two lists, placed in the text.
      {MIRDAL_PEOPLE_EXCLUDE, {"1-10|4"}, MIRDAL_PEOPLE_ONE_TEXT,
       {{1, 0, 4, 1, 1, true, 1, 10}, {2, 5, 6, 1, 6, true, 4, 4}}},
      // Reading stops at the failing item, which is not given.
      {MIRDAL_PEOPLE_NORMALIZE, {"2,5-,7"}, 0, {{1, 0, 1, 1, 1, true, 2, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Lists[0]));
    TCall call(c.Operation, c.Lists, c.Flags);
    call.Run();
    EXPECT_EQ(ItemsSeen(call.Seen), c.Items);
  }
}

TEST(PeopleCall, TheFailingItemAndWhatIsWrongWithItsNumber) {
  struct TCase {
    std::string_view List;
    int Kind, Fault;
    size_t Begin, End, Line, Column;  // of the failing item
  };
  const TCase cases[] = {
      {"1,-5", MIRDAL_PEOPLE_FAILED_CONVERT, MIRDAL_PEOPLE_NO_NUMBER_BEFORE, 2, 4, 1, 3},
      {"1\n2\n5-", MIRDAL_PEOPLE_FAILED_CONVERT, MIRDAL_PEOPLE_NO_NUMBER_AFTER, 4, 6, 3, 1},
      {"7,1-2147483648", MIRDAL_PEOPLE_FAILED_CONVERT, MIRDAL_PEOPLE_TOO_LARGE, 2, 14, 1, 3},
      {std::string_view("1,2\0" "3", 5), MIRDAL_PEOPLE_FAILED_NUL, MIRDAL_PEOPLE_NO_FAULT, 3, 4, 1, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.List));
    TCall call(MIRDAL_PEOPLE_COUNT, {c.List});
    EXPECT_EQ(call.Run(), c.Kind);
    EXPECT_EQ(call.Seen.Fault, c.Fault);
    const mirdal_people_place at = call.Seen.FailingItem;
    EXPECT_EQ(std::vector<size_t>({at.list, at.begin, at.end, at.line, at.column}),
              std::vector<size_t>({1, c.Begin, c.End, c.Line, c.Column}));
  }
  // A failure that is no number's has no fault.
  TCall strict(MIRDAL_PEOPLE_COUNT, {"1..5"}, MIRDAL_PEOPLE_STRICT);
  EXPECT_EQ(strict.Run(), MIRDAL_PEOPLE_FAILED_NOTE);
  EXPECT_EQ(strict.Seen.Fault, MIRDAL_PEOPLE_NO_FAULT);
}

// A call of an earlier, smaller size, as a caller built then gives it:
// whatever lies past the size is poison (a callback among it, called,
// crashes).
struct TEarlierCall {
  struct {
    mirdal_people_call Call;
    unsigned char Poison[sizeof(mirdal_people_call)];
  } Given;
  TSeen Seen;
  mirdal_people_call& Call = Given.Call;

  explicit TEarlierCall(size_t size, int operation, unsigned flags = 0) {
    std::memset(&Given, 0xa5, sizeof Given);
    Call.size = size;
    Call.operation = operation;
    Call.flags = flags;
    Call.lists = nullptr;
    Call.list_count = 0;
    Call.values = nullptr;
    Call.value_count = 0;
    Call.context = &Seen;
    Call.write = Write;
    Call.note = Note;
    Call.failure = Failure;
    Call.runs = Runs;
    if (size > offsetof(mirdal_people_call, item)) Call.item = Item;
  }
  // Whether every byte past the size is as it was.
  bool Untouched() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&Call);
    for (size_t i = Call.size; i < sizeof(mirdal_people_call); ++i)
      if (bytes[i] != 0xa5) return false;
    return true;
  }
};

// A caller built when the call ended before its item field runs as before:
// nothing past the size it gives is read.
TEST(PeopleCall, ACallOfTheFirstSizeRunsWithoutTheLaterFields) {
  TEarlierCall first(MIRDAL_PEOPLE_CALL_MIN_SIZE, MIRDAL_PEOPLE_COUNT);
  const mirdal_people_list list = {"1..5,9", 6};
  first.Call.lists = &list;
  first.Call.list_count = 1;
  EXPECT_EQ(mirdal_people_run(&first.Call), MIRDAL_PEOPLE_OK);
  EXPECT_EQ(first.Call.count, 2);
  EXPECT_EQ(first.Call.notes, 1u);
  EXPECT_EQ(first.Seen.NoteKinds, std::vector<int>({MIRDAL_PEOPLE_JOINED_DIGITS}));
  EXPECT_TRUE(first.Untouched());
}

// A caller of 1.3 gave format its ranges as pairs of values, in a call
// without the fields of ranges: it runs as it did.
TEST(PeopleCall, FormatOfACallerOf13TakesPairsOfValues) {
  TEarlierCall format(offsetof(mirdal_people_call, ranges), MIRDAL_PEOPLE_FORMAT, MIRDAL_PEOPLE_SORT);
  const int32_t pairs[] = {5, 7, 1, 3, 6, 9};
  format.Call.values = pairs;
  format.Call.value_count = 6;
  EXPECT_EQ(mirdal_people_run(&format.Call), MIRDAL_PEOPLE_OK);
  EXPECT_EQ(format.Seen.Written, "1-3,5-9");
  EXPECT_TRUE(format.Untouched());
  format.Call.value_count = 5;
  EXPECT_EQ(mirdal_people_run(&format.Call), MIRDAL_PEOPLE_FAILED_CALL);
}

TEST(PeopleCall, ACallbackStopsTheCall) {
  TCall expand(MIRDAL_PEOPLE_EXPAND, {"0-2147483647"});
  expand.Seen.StopWriteAfter = 2;
  EXPECT_EQ(expand.Run(), MIRDAL_PEOPLE_FAILED_STOPPED);
  EXPECT_EQ(expand.Seen.FailureKind, MIRDAL_PEOPLE_FAILED_STOPPED);
  EXPECT_EQ(expand.Seen.Written.substr(0, 8), "0\n1\n2\n3\n");
  EXPECT_LT(expand.Seen.Written.size(), size_t{1} << 20);

  TCall noted(MIRDAL_PEOPLE_NORMALIZE, {"1..5,2..3,3..4"});
  noted.Seen.StopNoteAfter = 1;
  EXPECT_EQ(noted.Run(), MIRDAL_PEOPLE_FAILED_STOPPED);
  EXPECT_EQ(noted.Seen.NoteKinds.size(), 1u);
  EXPECT_EQ(noted.Seen.Written, "");
}

TEST(PeopleCall, NothingIsWrittenBeforeEveryListIsRead) {
  for (unsigned flags : {0u, unsigned{MIRDAL_PEOPLE_STRICT}}) {
    TCall call(MIRDAL_PEOPLE_UNION, {"1-3", "1..5", "7-"}, flags);
    EXPECT_EQ(call.Run(), MIRDAL_PEOPLE_FAILED_CONVERT);
    EXPECT_EQ(call.Seen.Written, "");
    EXPECT_EQ(call.Seen.Message, "'' is not a valid integer value");
    EXPECT_EQ(call.Seen.FailurePlace.list, 3u);
    EXPECT_EQ(call.Seen.FailurePlace.begin, 1u);
    EXPECT_EQ(call.Seen.NoteKinds, std::vector<int>{MIRDAL_PEOPLE_JOINED_DIGITS});
  }
  TCall strict(MIRDAL_PEOPLE_UNION, {"1-3", "1..5"}, MIRDAL_PEOPLE_STRICT);
  EXPECT_EQ(strict.Run(), MIRDAL_PEOPLE_FAILED_NOTE);
  EXPECT_EQ(strict.Seen.Written, "");
  EXPECT_EQ(strict.Seen.FailurePlace.list, 2u);
  EXPECT_EQ(strict.Call.notes, 1u);
}

TEST(PeopleCall, TheOneTextForm) {
  TCall call(MIRDAL_PEOPLE_MISSING, {std::string_view("1 2|5-\n99999999999|7\0" "8", 22)}, MIRDAL_PEOPLE_ONE_TEXT);
  EXPECT_EQ(call.Run(), MIRDAL_PEOPLE_FAILED_CONVERT);
  // The library reads the second list first for missing; the places are
  // those of the text.
  EXPECT_EQ(call.Seen.Message, "'' is not a valid integer value");
  EXPECT_EQ(call.Seen.FailurePlace.list, 2u);
  EXPECT_EQ(call.Seen.FailurePlace.begin, 5u);
  EXPECT_EQ(call.Seen.NoteKinds, (std::vector<int>{MIRDAL_PEOPLE_NUL_ENDS_TEXT, MIRDAL_PEOPLE_JOINED_DIGITS,
                                                   MIRDAL_PEOPLE_MORE_LISTS}));
  ASSERT_EQ(call.Seen.NotePlaces.size(), 3u);
  EXPECT_EQ(call.Seen.NotePlaces[0].list, 0u);
  EXPECT_EQ(call.Seen.NotePlaces[0].begin, 20u);
  EXPECT_EQ(call.Seen.NotePlaces[1].list, 1u);
  EXPECT_EQ(call.Seen.NotePlaces[2].begin, 7u);  // 99999999999 and 7 are never read
  EXPECT_EQ(call.Seen.NotePlaces[2].line, 2u);

  TCall one(MIRDAL_PEOPLE_UNION, {"1-3"}, MIRDAL_PEOPLE_ONE_TEXT);
  EXPECT_EQ(one.Run(), MIRDAL_PEOPLE_FAILED_LIST_INDEX);
  EXPECT_EQ(one.Seen.Message, "List index out of bounds (1)");
}

// A long list (a column of a file) is read a piece at a time when nobody
// takes its items, and whole when someone does: both must give the same
// result, the same notes at the same places and the same failure, wherever
// the pieces end.
std::string LongColumn(size_t lines, const char* breakBytes, size_t failAt) {
  std::string text = "\xef\xbb\xbf";
  for (size_t i = 0; i < lines; ++i) {
    if (i == failAt) {
      text += "5-";
    } else if (i % 10007 == 3) {
      text += "5..6";
    } else if (i % 30011 == 5) {
      text += "1 000";
    } else if (i % 20021 == 7) {
      text += "4,000";
    } else if (i % 9001 == 1) {
      text += " 7 8 '9' 10x";
    } else if (i % 50023 == 11) {
      // One line longer than a piece.
      for (int v = 0; v < 120000; ++v) text += std::to_string(v % 977) + ",";
    } else {
      text += std::to_string(i * 7919 % 100003);
    }
    text += breakBytes;
  }
  return text;
}

TEST(PeopleCall, ALongListReadInPiecesAsWhole) {
  struct TCase {
    const char* Name;
    std::string List;
    int Operation;
    unsigned Flags;
  };
  const TCase cases[] = {
      {"LF column, normalize", LongColumn(150000, "\n", SIZE_MAX), MIRDAL_PEOPLE_NORMALIZE, 0},
      {"CRLF column, sorted", LongColumn(150000, "\r\n", SIZE_MAX), MIRDAL_PEOPLE_NORMALIZE, MIRDAL_PEOPLE_SORT},
      {"CR column, count", LongColumn(60000, "\r", SIZE_MAX), MIRDAL_PEOPLE_COUNT, 0},
      {"failure far in", LongColumn(150000, "\n", 140001), MIRDAL_PEOPLE_COUNT, 0},
      {"strict", LongColumn(150000, "\r\n", SIZE_MAX), MIRDAL_PEOPLE_COUNT, MIRDAL_PEOPLE_STRICT},
      {"contains", LongColumn(150000, "\n", SIZE_MAX), MIRDAL_PEOPLE_CONTAINS, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_GT(c.List.size(), size_t{1} << 20);
    std::vector<std::string_view> lists = {c.List};
    if (c.Operation == MIRDAL_PEOPLE_CONTAINS) lists.push_back("4,8,977-1000");
    TCall pieces(c.Operation, lists, c.Flags);
    pieces.Call.item = nullptr;
    TCall whole(c.Operation, lists, c.Flags);
    const int kind = pieces.Run();
    EXPECT_EQ(kind, whole.Run());
    EXPECT_FALSE(whole.Seen.Items.empty());
    EXPECT_EQ(pieces.Seen.Written, whole.Seen.Written);
    EXPECT_EQ(pieces.Call.count, whole.Call.count);
    EXPECT_EQ(pieces.Call.holds, whole.Call.holds);
    EXPECT_EQ(pieces.Call.notes, whole.Call.notes);
    EXPECT_EQ(pieces.Seen.NoteKinds, whole.Seen.NoteKinds);
    ASSERT_EQ(pieces.Seen.NotePlaces.size(), whole.Seen.NotePlaces.size());
    for (size_t i = 0; i < pieces.Seen.NotePlaces.size(); ++i) {
      const mirdal_people_place &a = pieces.Seen.NotePlaces[i], &b = whole.Seen.NotePlaces[i];
      EXPECT_EQ(std::vector<size_t>({a.list, a.begin, a.end, a.line, a.column}),
                std::vector<size_t>({b.list, b.begin, b.end, b.line, b.column}))
          << "note " << i;
    }
    EXPECT_EQ(pieces.Seen.FailureKind, whole.Seen.FailureKind);
    EXPECT_EQ(pieces.Seen.Message, whole.Seen.Message);
    EXPECT_EQ(pieces.Seen.Fault, whole.Seen.Fault);
    const mirdal_people_place &a = pieces.Seen.FailurePlace, &b = whole.Seen.FailurePlace;
    EXPECT_EQ(std::vector<size_t>({a.list, a.begin, a.end, a.line, a.column}),
              std::vector<size_t>({b.list, b.begin, b.end, b.line, b.column}));
    const mirdal_people_place &ai = pieces.Seen.FailingItem, &bi = whole.Seen.FailingItem;
    EXPECT_EQ(std::vector<size_t>({ai.begin, ai.end, ai.line, ai.column}),
              std::vector<size_t>({bi.begin, bi.end, bi.line, bi.column}));
  }
  // What the cases hold, so that the comparison above compares something:
  // notes of every kind the column has, past the first pieces, and the
  // failure where it was put.
  const std::string failing = LongColumn(150000, "\n", 140001);
  TCall column(MIRDAL_PEOPLE_COUNT, {failing});
  column.Call.item = nullptr;
  EXPECT_EQ(column.Run(), MIRDAL_PEOPLE_FAILED_CONVERT);
  EXPECT_EQ(column.Seen.FailurePlace.line, 140002u);
  for (int kind : {MIRDAL_PEOPLE_JOINED_DIGITS, MIRDAL_PEOPLE_ZEROS_ONLY, MIRDAL_PEOPLE_IGNORED_BYTES})
    EXPECT_GE(std::count(column.Seen.NoteKinds.begin(), column.Seen.NoteKinds.end(), kind), 2) << kind;
  EXPECT_GT(column.Seen.NotePlaces.back().begin, size_t{1} << 20);
}

TEST(PeopleCall, ParseFormatCount) {
  std::string many;
  for (int v = 0; v < 3000; ++v) many += std::to_string(3 * v) + ",";
  TCall parse(MIRDAL_PEOPLE_PARSE, {"8,1-5,6", many});
  EXPECT_EQ(parse.Run(), MIRDAL_PEOPLE_OK);
  ASSERT_EQ(parse.Seen.Pairs.size(), 2u * (2 + 3000 - 2));
  EXPECT_EQ(std::vector<int32_t>(parse.Seen.Pairs.begin(), parse.Seen.Pairs.begin() + 6),
            (std::vector<int32_t>{8, 8, 1, 6, 0, 0}));

  TCall format(MIRDAL_PEOPLE_FORMAT, {});
  format.Ranges = {{5, 7}, {1, 3}, {6, 9}, {9, 2}};
  EXPECT_EQ(format.Run(), MIRDAL_PEOPLE_OK);
  EXPECT_EQ(format.Seen.Written, "5-7,1-3,8,9");
  TCall sorted(MIRDAL_PEOPLE_FORMAT, {}, MIRDAL_PEOPLE_SORT);
  sorted.Ranges = {{5, 7}, {1, 3}, {8, 9}};
  EXPECT_EQ(sorted.Run(), MIRDAL_PEOPLE_OK);
  EXPECT_EQ(sorted.Seen.Written, "1-3,5-9");
  // One meaning a field: format's ranges are no values, nor the reverse.
  TCall pairs(MIRDAL_PEOPLE_FORMAT, {});
  pairs.Values = {5, 7};
  EXPECT_EQ(pairs.Run(), MIRDAL_PEOPLE_FAILED_CALL);
  TCall ranged(MIRDAL_PEOPLE_CONTAINS, {"1-10"});
  ranged.Ranges = {{5, 7}};
  EXPECT_EQ(ranged.Run(), MIRDAL_PEOPLE_FAILED_CALL);

  TCall count(MIRDAL_PEOPLE_COUNT, {"0-2147483647", "5"});
  EXPECT_EQ(count.Run(), MIRDAL_PEOPLE_OK);
  EXPECT_EQ(count.Call.count, 2147483648LL);
}

// A call on short lists of the library's own text, with nothing to note
// and nobody to take the items, allocates nothing: no copy of a list, no
// room for the lists as the call reads them, none for the result.
TEST(PeopleCall, ASmallCallOfLibraryTextsAllocatesNothing) {
  struct TCase {
    int Operation;
    std::vector<std::string_view> Lists;
    unsigned Flags;
    std::string Result;
  };
  const TCase cases[] = {
      {MIRDAL_PEOPLE_EXCLUDE, {"1-10", "4-6"}, 0, "1-3,7-10"},
      {MIRDAL_PEOPLE_UNION, {"5-7", "1-3"}, 0, "5-7,1-3"},
      {MIRDAL_PEOPLE_INTERSECT, {"1-10", "2-8,20"}, 0, "2-8"},
      {MIRDAL_PEOPLE_MISSING, {"1-10|4-6,12"}, MIRDAL_PEOPLE_ONE_TEXT, "12"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lists[0]);
    TCall call(c.Operation, c.Lists, c.Flags);
    call.Call.item = nullptr;
    call.Seen.MakeRoom();
    failing_allocator::Arm(0);
    const int kind = call.Run();
    const int64_t allocations = failing_allocator::Allocations();
    failing_allocator::Disarm();
    EXPECT_EQ(kind, MIRDAL_PEOPLE_OK);
    EXPECT_EQ(call.Seen.Written, c.Result);
    EXPECT_EQ(allocations, 0);
  }
}

// Each allocation of a call in turn fails: the call ends with "Out of
// memory", writes nothing but what it wrote before, and leaks nothing.
TEST(PeopleCall, OutOfMemoryAtEveryAllocation) {
  struct TCase {
    int Operation;
    std::vector<std::string_view> Lists;
    unsigned Flags;
  };
  const TCase cases[] = {
      {MIRDAL_PEOPLE_UNION, {"5,1-3,x", "1\n2 7"}, 0},
      {MIRDAL_PEOPLE_UNION, {"5,1-3", "9,1..2", "4"}, 0},
      {MIRDAL_PEOPLE_MISSING, {"1-10|4-6,12|3"}, MIRDAL_PEOPLE_ONE_TEXT},
      {MIRDAL_PEOPLE_NORMALIZE, {"9,5,1-4,1,000"}, MIRDAL_PEOPLE_SORT},
      {MIRDAL_PEOPLE_CONTAINS, {"1-10", "3-4"}, 0},
      {MIRDAL_PEOPLE_EXPLAIN, {"1-5,1..5,,5-1,\xc2\xa0"}, 0},
      {MIRDAL_PEOPLE_COUNT, {"1..5"}, MIRDAL_PEOPLE_STRICT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Operation);
    int64_t allocations = 0;
    {
      TCall whole(c.Operation, c.Lists, c.Flags);
      whole.Seen.MakeRoom();
      failing_allocator::Arm(0);
      whole.Run();
      allocations = failing_allocator::Allocations();
      failing_allocator::Disarm();
    }
    ASSERT_GT(allocations, 0);
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
      SCOPED_TRACE(failAt);
      TCall call(c.Operation, c.Lists, c.Flags);
      call.Seen.MakeRoom();
      const int64_t before = failing_allocator::Outstanding();
      failing_allocator::Arm(failAt);
      const int kind = call.Run();
      const bool failed = failing_allocator::Failed();
      failing_allocator::Disarm();
      EXPECT_TRUE(failed);
      EXPECT_EQ(kind, MIRDAL_PEOPLE_FAILED_MEMORY);
      EXPECT_EQ(call.Seen.Message, "Out of memory");
      EXPECT_EQ(failing_allocator::Outstanding(), before);
    }
  }
}

// Through mirdal.hpp: wherever memory runs out, in the layer, in the
// header or in a callback, the call throws EOutOfMemory and nothing else.
TEST(PeopleCall, OutOfMemoryThroughTheHeaderIsEOutOfMemory) {
  const std::function<void()> calls[] = {
      [] { mirdal::Union("5,1-3,x", "1\n2 7"); },
      [] { mirdal::Union({"5", "1..3", "9"}); },
      [] { mirdal::Count("1,000"); },
      [] { mirdal::Parse("8,1-5,6,10-12"); },
      [] { mirdal::Explain("1-5,1..5", [](std::string_view) { return true; }); },
      [] {
        mirdal::TReading reading;
        reading.Notes = [](const mirdal::TNote&) {};
        mirdal::OnText(mirdal::TCommand::Missing, "1-3|4..5|6", reading);
      },
  };
  for (size_t c = 0; c < std::size(calls); ++c) {
    SCOPED_TRACE(c);
    failing_allocator::Arm(0);
    calls[c]();
    const int64_t allocations = failing_allocator::Allocations();
    failing_allocator::Disarm();
    ASSERT_GT(allocations, 0);
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
      SCOPED_TRACE(failAt);
      const int64_t before = failing_allocator::Outstanding();
      std::string caught = "nothing";
      failing_allocator::Arm(failAt);
      try {
        calls[c]();
      } catch (const mirdal::EOutOfMemory& e) {
        caught = e.what();
      } catch (const std::exception& e) {
        caught = std::string("another exception: ") + e.what();
      }
      failing_allocator::Disarm();
      EXPECT_EQ(caught, "Out of memory");
      EXPECT_EQ(failing_allocator::Outstanding(), before);
    }
  }
}

}  // namespace

namespace character_is_no_value {

// Whether Contains(list, value) compiles for a value of type V.
template <class V, class = void>
constexpr bool kContains = false;
template <class V>
constexpr bool kContains<V, std::void_t<decltype(mirdal::Contains(std::string_view(), std::declval<V>()))>> = true;

static_assert(kContains<int32_t> && kContains<int> && kContains<std::string_view> && kContains<const char*>,
              "values and lists are what Contains tests");
static_assert(!kContains<char> && !kContains<unsigned char> && !kContains<signed char> && !kContains<wchar_t> &&
                  !kContains<char16_t> && !kContains<char32_t>,
              "a character is no value: Contains(\"1-10\", '5') would test 53");

}  // namespace character_is_no_value

// The header's options: sorting every list written, the one-text form on
// purpose, the escape's three ways, nothing to test noted.
TEST(PeopleHeader, SortOneTextEscapeAndNothingToTest) {
  mirdal::TReading sorted;
  sorted.Sort = true;
  EXPECT_EQ(mirdal::Union({"9", "5", "1-3"}, sorted), "1-3,5,9");
  EXPECT_EQ(mirdal::Exclude("8,1-5", "3-5", sorted), "1,2,8");
  EXPECT_EQ(mirdal::Missing("1", "7,2", sorted), "2,7");
  std::vector<mirdal::TRange> parsed = mirdal::Parse("9,1-3", sorted);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].First, 1);
  EXPECT_EQ(parsed[1].First, 9);
  std::string lines;
  mirdal::Expand("9,3", [&lines](std::string_view l) { return lines += l, true; }, sorted);
  EXPECT_EQ(lines, "3\n9\n");
  // One list is that list; a text of two lists only through OnText.
  EXPECT_EQ(mirdal::Union({"1\n2\n3"}), "1-3");
  EXPECT_EQ(mirdal::Intersect({"1-5|3-9"}), "");
  EXPECT_EQ(mirdal::OnText(mirdal::TCommand::Intersect, "1-5|3-9"), "3-5");
  EXPECT_EQ(mirdal::Escape("1\xc2\xa0" "2 \xe3\x82\xa2\t"), "1\xc2\xa0" "2 \xe3\x82\xa2\\t");
  EXPECT_EQ(mirdal::Escape("1\xc2\xa0" "2 \xe3\x82\xa2", mirdal::TShown::Lookalikes), "1<U+00A0>2 \xe3\x82\xa2");
  EXPECT_EQ(mirdal::Escape("\xe3\x82\xa2", true), "<U+30A2>");
  // A program of 1.3 gave Format its ranges as pairs of values.
  mirdal::TCall format;
  format.Command = mirdal::TCommand::Format;
  format.Values = {5, 7, 1, 3};
  std::string text;
  format.Write = [&text](std::string_view t) { return text += t, true; };
  mirdal::Run(format);
  EXPECT_EQ(text, "5-7,1-3");
  EXPECT_EQ(mirdal::Format({{5, 7}, {1, 3}}, mirdal::TOrder::Ascending), "1-3,5-7");
  std::vector<mirdal::TNote> notes;
  mirdal::TReading reading;
  reading.Notes = [&notes](const mirdal::TNote& n) { notes.push_back(n); };
  EXPECT_TRUE(mirdal::Contains("1-10", "", reading));
  EXPECT_TRUE(mirdal::Contains("1-10", std::vector<int32_t>{}, {}, reading));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].Kind, mirdal::TNote::TKind::NoValues);
  EXPECT_EQ(notes[0].Place.List, 2u);
  EXPECT_EQ(notes[1].Place.List, 0u);
  reading.Strict = true;
  EXPECT_THROW(mirdal::Contains("1-10", "", reading), mirdal::EReadingError);
  EXPECT_TRUE(mirdal::Contains("1-10", "5", reading));
}

// mirdal_people_escape: the length of the whole escape, and as much of it
// as fits, always ended by a NUL.
TEST(PeopleCall, EscapeIntoTheCallersRoom) {
  const std::string_view text = "a\tb\xc2\xa0";
  EXPECT_EQ(mirdal_people_escape(text.data(), text.size(), MIRDAL_PEOPLE_NAME_LOOKALIKES, nullptr, 0), 12u);
  char room[8];
  std::memset(room, 'z', sizeof room);
  EXPECT_EQ(mirdal_people_escape(text.data(), text.size(), MIRDAL_PEOPLE_NAME_LOOKALIKES, room, sizeof room), 12u);
  EXPECT_STREQ(room, "a\\tb<U+");
  char whole[13];
  EXPECT_EQ(mirdal_people_escape(text.data(), text.size(), 0, whole, sizeof whole), 6u);
  EXPECT_STREQ(whole, "a\\tb\xc2\xa0");
}
