// SPDX-License-Identifier: MIT
// The commands on one list: normalize, count, contains, expand, explain.
#ifndef MIRDAL_TOOL_ONE_LIST_H
#define MIRDAL_TOOL_ONE_LIST_H

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

enum class TOneListCommand { Normalize, Count, Contains, Expand, Explain };

struct TOneListRun {
  TOneListCommand Command;
  std::string List;       // as given, line breaks of a stream already made separators
  std::string Hint;       // added to the note on an item without digits (a file name given without "@")
  bool Strict = false;
  bool Sort = false;
  std::vector<int32_t> Values;  // for contains
};

// Runs the command and returns the exit status: 0 done (for contains: every
// value a member), 1 failed (for contains: a value not a member), and for
// contains 2 when the list could not be read.
int RunOneList(const TOneListRun& run);

}  // namespace tool

#endif
