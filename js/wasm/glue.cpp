// SPDX-License-Identifier: MIT
// The module's only code of its own: one entry over mirdal_people_run that
// gathers what the layer's callbacks give into flat records in the module's
// memory, so that JavaScript reads a whole call's answer with a few loads and
// crosses into the module once a call. Everything the package knows of the
// layer's C interface is here and in src/native.js, which reads the records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "mirdal_people.h"

namespace {

// Where the last call's answer lies; src/native.js reads it by these word
// offsets, in this order.
struct TOut {
  int32_t Kind;
  uint32_t Result, ResultSize;      // the text written
  uint32_t Notes, NoteRecords;      // the notes kept, kNoteWords words each
  uint32_t NoteTotal;               // the notes found
  uint32_t Failure;                 // kFailureWords words, or 0
  uint32_t Items, ItemRecords;      // kItemWords words each
  uint32_t Runs, RunCount;          // (first, last) pairs
  uint32_t CountLow, CountHigh;     // COUNT
  int32_t Holds;                    // CONTAINS
  uint32_t Pool;                    // the bytes of sentences, items, messages
};
static_assert(sizeof(TOut) == 15 * 4, "src/native.js reads these fifteen words");

// Record layouts (32-bit words): a place is list, begin, end, line, column;
// a piece of text is its offset in the pool and its size.
//   note:    kind, place, sentence, item                        (10 words)
//   failure: kind, placed, place, message, sentence, item,
//            fault, item place                                  (19 words)
//   item:    place, names, first, last                          (8 words)
struct TGathered {
  std::string Result;
  std::string Pool;
  std::vector<uint32_t> Notes;
  std::vector<uint32_t> Failure;
  std::vector<uint32_t> Items;
  std::vector<int32_t> Runs;
  uint32_t NoteLimit = 0;
  bool WantItems = false;
  bool OutOfMemory = false;
};

TGathered gathered;
TOut out;

// Storage is kept from call to call (a large answer written where the last
// one was costs less), up to 64 MiB, as src/native.js keeps the lists'
// room; beyond that it is given back before the next call, for the module's
// own use, instead of being held for the module's life.
template <class T>
void Reset(T& storage) {
  if (storage.capacity() * sizeof(storage[0]) > (size_t{64} << 20)) T().swap(storage);
  storage.clear();
}

uint32_t Word(size_t value) { return static_cast<uint32_t>(value); }

void AddPlace(std::vector<uint32_t>& to, const mirdal_people_place& place) {
  to.insert(to.end(), {Word(place.list), Word(place.begin), Word(place.end), Word(place.line), Word(place.column)});
}

void AddText(std::vector<uint32_t>& to, const char* text, size_t size) {
  to.push_back(Word(gathered.Pool.size()));
  to.push_back(Word(size));
  gathered.Pool.append(text, size);
}

// Runs body; memory running out in it stops the call, which then fails as
// out of memory (the layer's own running out is its failure).
template <class TBody>
int Guarded(TBody&& body) noexcept {
  try {
    body();
    return 1;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  gathered.OutOfMemory = true;
  return 0;
}

int Write(void*, const char* bytes, size_t size) {
  return Guarded([&] { gathered.Result.append(bytes, size); });
}

int Note(void*, const mirdal_people_note* note) {
  return Guarded([&] {
    if (gathered.Notes.size() / 10 >= gathered.NoteLimit) return;
    std::vector<uint32_t>& to = gathered.Notes;
    to.push_back(Word(static_cast<size_t>(note->kind)));
    AddPlace(to, note->place);
    AddText(to, note->sentence, note->sentence_size);
    AddText(to, note->item, note->item_size);
  });
}

void Failure(void*, const mirdal_people_failure* failure) {
  Guarded([&] {
    std::vector<uint32_t>& to = gathered.Failure;
    to.clear();
    to.push_back(Word(static_cast<size_t>(failure->kind)));
    to.push_back(Word(static_cast<size_t>(failure->placed)));
    AddPlace(to, failure->place);
    AddText(to, failure->message, failure->message_size);
    AddText(to, failure->sentence, failure->sentence_size);
    AddText(to, failure->item, failure->item_size);
    to.push_back(Word(static_cast<size_t>(failure->fault)));
    AddPlace(to, failure->item_place);
  });
}

int Runs(void*, const int32_t* pairs, size_t count) {
  return Guarded([&] { gathered.Runs.insert(gathered.Runs.end(), pairs, pairs + 2 * count); });
}

int Item(void*, const mirdal_people_item* item) {
  return Guarded([&] {
    std::vector<uint32_t>& to = gathered.Items;
    AddPlace(to, item->place);
    to.insert(to.end(), {Word(static_cast<size_t>(item->names)), static_cast<uint32_t>(item->first),
                         static_cast<uint32_t>(item->last)});
  });
}

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

extern "C" {

// The answer of the last call (TOut), read by JavaScript after each call.
__attribute__((used)) const TOut* mirdal_js_out() { return &out; }

__attribute__((used)) const char* mirdal_js_version() { return MIRDAL_VERSION_STRING; }

// One call of the layer: lists as the layer takes them (a text and its size
// each, written by JavaScript into the module's memory), values for CONTAINS
// and FORMAT (first, last each); at most noteLimit notes are kept (all are counted); wantItems
// gives each item read. Returns the failure's kind, or MIRDAL_PEOPLE_OK.
__attribute__((used)) int mirdal_js_run(int operation, unsigned flags, const mirdal_people_list* lists,
                                        size_t listCount, const int32_t* values, size_t valueCount,
                                        uint32_t noteLimit, int wantItems) {
  Reset(gathered.Result);
  Reset(gathered.Pool);
  Reset(gathered.Notes);
  Reset(gathered.Failure);
  Reset(gathered.Items);
  Reset(gathered.Runs);
  gathered.NoteLimit = noteLimit;
  gathered.WantItems = wantItems != 0;
  gathered.OutOfMemory = false;

  mirdal_people_call call{};
  call.size = sizeof call;
  call.operation = operation;
  call.flags = flags;
  call.lists = lists;
  call.list_count = listCount;
  if (operation == MIRDAL_PEOPLE_FORMAT) {
    // FORMAT's values are its ranges, first and last each.
    static_assert(sizeof(mirdal_people_range) == 2 * sizeof(int32_t), "a range is two int32 values");
    call.ranges = reinterpret_cast<const mirdal_people_range*>(values);
    call.range_count = valueCount / 2;
  } else {
    call.values = values;
    call.value_count = valueCount;
  }
  call.write = Write;
  call.note = Note;
  call.failure = Failure;
  call.runs = Runs;
  if (gathered.WantItems) call.item = Item;
  int kind = mirdal_people_run(&call);
  if (gathered.OutOfMemory) {
    kind = MIRDAL_PEOPLE_FAILED_MEMORY;
    gathered.Failure.clear();
  }

  out.Kind = kind;
  out.Result = Address(gathered.Result.data());
  out.ResultSize = Word(gathered.Result.size());
  out.Notes = Address(gathered.Notes.data());
  out.NoteRecords = Word(gathered.Notes.size() / 10);
  out.NoteTotal = Word(call.notes);
  out.Failure = gathered.Failure.empty() ? 0 : Address(gathered.Failure.data());
  out.Items = Address(gathered.Items.data());
  out.ItemRecords = Word(gathered.Items.size() / 8);
  out.Runs = Address(gathered.Runs.data());
  out.RunCount = Word(gathered.Runs.size() / 2);
  const uint64_t count = static_cast<uint64_t>(call.count);
  out.CountLow = static_cast<uint32_t>(count);
  out.CountHigh = static_cast<uint32_t>(count >> 32);
  out.Holds = call.holds;
  out.Pool = Address(gathered.Pool.data());
  return kind;
}

}  // extern "C"

// The C library's memset, memcpy and memmove, replaced by WebAssembly's bulk
// memory instructions (memory.fill, memory.copy; the bulk memory operations
// of WebAssembly 2.0), which this file alone is compiled for: the C
// library's are loops of words, and a small call of the layer spends a
// quarter of its time clearing and copying batches (1-10|4-6: 0.31 µs a
// call with the library's, 0.28 µs with these; bench/bench.js). They are
// exported for test/module.test.js, which holds them to their meaning.
extern "C" {

__attribute__((used)) void* memset(void* dest, int c, size_t n) {
  __builtin_memset(dest, c, n);
  return dest;
}

__attribute__((used)) void* memcpy(void* __restrict dest, const void* __restrict source, size_t n) {
  __builtin_memcpy(dest, source, n);
  return dest;
}

__attribute__((used)) void* memmove(void* dest, const void* source, size_t n) {
  __builtin_memmove(dest, source, n);
  return dest;
}

}  // extern "C"
