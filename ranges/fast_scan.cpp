// SPDX-License-Identifier: MIT
#include "fast_scan.h"

#include "levels/levels.h"
#include "short_scan.h"

namespace mirdal {

TPlainScan ScanShortPlainItems(const char* text, const char* end, TRun* raw, size_t room) {
  // Longer than the copy: ReadItem reads whatever item it is handed.
  if (end - text > kShortScanBytes) return {text, 0, true};
  return short_scan::ScanCopy<false>(text, end, raw, room, nullptr);
}

TPlainScan ScanPlainItems(const char* text, const char* end, TRun* raw, size_t room) {
  // An item that does not begin with a digit is never plain: where every
  // item is laid out with a space (", "), the scanner is asked once an item,
  // and a kernel's call, or a copy of the text, would cost more than the
  // answer.
  if (text != end && static_cast<unsigned char>(*text) - unsigned{'0'} >= 10) return {text, 0, true};
  // A text no longer than a block: every level reads it as the last bytes
  // of a long one.
  if (end - text <= kShortScanBlock) return ScanShortPlainItems(text, end, raw, room);
  return ActiveKernels().ScanPlainItems(text, end, raw, room);
}

const char* SkipOrdinaryBytes(const char* p, const char* end) { return ActiveKernels().SkipOrdinaryBytes(p, end); }

TOperandStops FindOperandStops(const char* p) { return ActiveKernels().FindOperandStops(p); }

}  // namespace mirdal
