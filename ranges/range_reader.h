// The reader of range-list text, item by item as the grammar has it; TIntList::
// ParseRanges is its loop.
#ifndef MIRDAL_RANGES_RANGE_READER_H
#define MIRDAL_RANGES_RANGE_READER_H

#include <cstdint>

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

}  // namespace mirdal

#endif
