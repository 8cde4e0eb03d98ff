// The fast scanner of range-list text: the only code of the reader that works
// on whole words of text rather than byte by byte. ScanPlainItems must read
// exactly what ReadItem (range_reader.cpp) reads from the same bytes, item by
// item, and stop before any item it cannot read so; fast_scan_test.cpp holds
// it to that.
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

}  // namespace mirdal

#endif
