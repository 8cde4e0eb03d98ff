// SPDX-License-Identifier: MIT
// What the tool asks of the system about its operands' files, where Linux
// and Windows differ: one file of each (system_posix.cpp, system_win32.cpp),
// chosen by the build.
#ifndef MIRDAL_TOOL_SYSTEM_H
#define MIRDAL_TOOL_SYSTEM_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace tool {

// Standard input as bytes as they come (Windows's text mode would drop the
// CR of every CR LF).
void StandardInputAsBytes();

// The size of an open regular file, or 0 for anything else (a pipe, a
// terminal) or when it cannot be told.
size_t RegularFileSize(std::FILE* file);

// Whether standard input holds data that no operand asked for: a pipe, or a
// file that is not empty (a terminal or /dev/null is no data).
bool StandardInputHoldsData();

// Whether name is a regular file that can be read.
bool IsReadableFile(const std::string& name);

// Which file an open stream reads: known where the system tells it, and
// whether it is a stream that can be read once only (a pipe, a terminal, a
// socket), which two operands must not share.
struct TFileIdentity {
  bool Known = false;
  bool ReadOnce = false;
  uint64_t Device = 0;
  uint64_t Node = 0;
};
TFileIdentity IdentityOf(std::FILE* file);

}  // namespace tool

#endif
