// SPDX-License-Identifier: MIT
// The fast scanners of text: the only code of the library that works on
// whole words or vectors of text rather than byte by byte. ScanPlainItems
// must read exactly what ReadItem (range_reader.cpp) reads from the same
// bytes, item by item, and stop before any item it cannot read so;
// SkipOrdinaryBytes must stop where a loop over single bytes stops.
// fast_scan_test.cpp holds both to that.
#ifndef MIRDAL_RANGES_FAST_SCAN_H
#define MIRDAL_RANGES_FAST_SCAN_H

#include <cstddef>

#include "runs.h"

namespace mirdal {

// Where a scan of plain items ended, and why.
struct TPlainScan {
  const char* Stop;    // the start of the first item not read, or the end
  size_t Count;        // items read
  bool AtOtherItem;    // Stop is an item that is not plain, for ReadItem
};

// Reads plain items, a number or "number-number" ended by "," or "/" (or the
// end of the text), into ranges as [first, last], at most room of them; a
// range whose last number is below its first is kept as it is. Stops before
// the first item that is not plain: any other byte, an empty item, a second
// "-", a number of more than ten digits or above 2147483647.
TPlainScan ScanPlainItems(const char* text, const char* end, TRun* ranges, size_t room);

// The first byte at or after p that the division of an operand text must look
// at ("|", CR, LF, a quote ' or ", or any byte of 0x80 or above, which may
// begin a multibyte character), or end when there is none: the same byte as
//   while (p != end && !IsOperandSpecial(*p)) ++p;
const char* SkipOrdinaryBytes(const char* p, const char* end);

inline bool IsOperandSpecial(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == '|' || u == '\r' || u == '\n' || u == '\'' || u == '"' || u >= 0x80;
}

}  // namespace mirdal

#endif
