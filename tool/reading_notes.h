// SPDX-License-Identifier: MIT
// What the tool says on standard error about reading its lists: the notes
// of the layer as warnings (or, with --strict, as errors) and where a list
// failed, each placed as its operand was given: "list 2, bytes 5-8" for an
// argument (bytes counted from 1, both ends included, as `cut -b` counts),
// "FILE:LINE:COLUMN" for a file and "-:LINE:COLUMN" for standard input, as
// compilers and grep place what they report.
#ifndef MIRDAL_TOOL_READING_NOTES_H
#define MIRDAL_TOOL_READING_NOTES_H

#include <cstddef>
#include <string>
#include <vector>

#include "mirdal.hpp"
#include "tool/operands.h"

namespace tool {

// The operands of one call in the layer's order: place.List 1 is the first.
// A single operand holds whatever is placed (read as a TEXT, its lists 1
// and 2, and place.List 0 for the TEXT as a whole).
struct TSources {
  std::vector<const TOperand*> Operands;
  bool Single = false;
};

// Where place lies, as its operand was given.
std::string Where(const TSources& sources, const mirdal::TPlace& place);

// Prints notes as they come: "mirdal: warning: WHERE: SENTENCE", with strict
// "mirdal: WHERE: SENTENCE"; the first few of each list, then how many more
// there were, so that a list of a million odd items does not bury the
// answer. An item that names a readable file, given as an argument, gets
// the hint to read it with "@".
class TNotePrinter {
 public:
  TNotePrinter(const TSources& sources, bool strict) : FSources(sources), FStrict(strict) {}
  void Note(const mirdal::TNote& note);
  // The lines on the notes not shown, if any.
  void Finish();
  // As TReading::Notes, for the call.
  mirdal::TReading Reading();

 private:
  static constexpr size_t kShown = 10;
  const TSources& FSources;
  bool FStrict;
  std::vector<size_t> FCounts;  // notes of each list (by place.List)
  std::vector<bool> FHinted;  // of each list given as an argument
};

// The second line of a failure, after the library's own message: where it
// is and what is wrong, e.g. "mirdal: list 1, byte 2: '5-': the '-' has no
// number after it (a range is FIRST-LAST)".
void PrintFailurePlace(const TSources& sources, const mirdal::TPlaced& failure);

}  // namespace tool

#endif
