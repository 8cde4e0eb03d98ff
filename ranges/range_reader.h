// SPDX-License-Identifier: MIT
// The reader of range-list text, item by item as the grammar has it, and the
// one loop that reads a text for every part of the core: the list builder,
// the check and the cursors of ascending texts, the reading report.
#ifndef MIRDAL_RANGES_RANGE_READER_H
#define MIRDAL_RANGES_RANGE_READER_H

#include <cstddef>
#include <cstdint>

#include "fast_scan.h"
#include "runs.h"

namespace mirdal {

// One item of a text: where the next one begins, and the values it names
// (none for an empty item or a range whose last number is below its first).
struct TItem {
  const char* Next;
  bool Names;
  int32_t First;
  int32_t Last;
};

// Reads one item from its first byte through the separator that ends it (or
// the end of the text), byte by byte. Throws EConvertError for a missing
// number or one above 2147483647.
TItem ReadItem(const char* p, const char* end);

// Reads the items from p to end, and returns where it stopped: plain items a
// batch at a time by the fast scanner, every other item one at a time by the
// consumer, which reads it with ReadItem. The consumer has
//   size_t Room()                  how many ranges the scanner may write now;
//                                  0 stops the loop before the next scan
//   TRun* Runs()                   where it writes them
//   void Plain(from, count, stop)  count plain items, from..stop, were written
//   const char* Other(at)          reads the item at `at` (no plain item),
//                                  returns where the next item begins, or
//                                  end to stop
// The scanner keeps a range whose last number is below its first as it is.
template <class Consumer>
const char* ReadItems(const char* p, const char* const end, Consumer& consumer) {
  while (p != end) {
    const size_t room = consumer.Room();
    if (room == 0) break;
    const TPlainScan scan = ScanPlainItems(p, end, consumer.Runs(), room);
    consumer.Plain(p, scan.Count, scan.Stop);
    p = scan.Stop;
    if (scan.AtOtherItem) p = consumer.Other(p);
  }
  return p;
}

// Ranges read into room for Room of them, Count held so far.
struct TRangeBatch {
  TRun* Runs;
  size_t Room;
  size_t Count = 0;
};

// ReadRanges from an item at p that is not plain on.
void ReadRangesFromOther(const char*& p, const char* end, TRangeBatch& batch);

// Reads items from p on into batch until it is full or the text ends, and
// moves p past them: ranges as read, also those that name nothing (last below
// first); items that name nothing are dropped. A failing number throws
// EConvertError with p at its item and batch holding the ranges before it.
inline void ReadRanges(const char*& p, const char* const end, TRangeBatch& batch) {
  // The loop's first scan, here: a scan stops only at the end, with the
  // batch full or at an item that is not plain, and only that last needs the
  // loop, whose entry would cost a short plain text about as much as its
  // reading.
  if (p == end || batch.Count == batch.Room) return;
  const TPlainScan scan = ScanPlainItems(p, end, batch.Runs + batch.Count, batch.Room - batch.Count);
  batch.Count += scan.Count;
  p = scan.Stop;
  if (scan.AtOtherItem) ReadRangesFromOther(p, end, batch);
}

}  // namespace mirdal

#endif
