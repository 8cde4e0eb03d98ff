// SPDX-License-Identifier: MIT
// The tool's operands: a list or TEXT given as an argument, as "-" (standard
// input) or as "@FILE" (exactly that file, read as bytes).
#ifndef MIRDAL_TOOL_OPERANDS_H
#define MIRDAL_TOOL_OPERANDS_H

#include <string>

namespace tool {

struct TOperand {
  std::string Text;
  // Given as an argument: its places are bytes ("list 2, bytes 3-6"); else
  // read from Name ("-" or the file), placed by line and column.
  bool Literal = false;
  std::string Name;
};

// Whether arg names standard input.
bool IsStandardInput(const char* arg);

// Reads the operand arg stands for. On failure prints the reason
// ("mirdal: a.txt: No such file or directory") and returns false.
bool ReadOperand(const char* arg, TOperand& operand);

// Whether standard input holds data that no operand asked for: a pipe, or a
// file that is not empty (a terminal or /dev/null is no data).
bool StandardInputHoldsData();

// Whether name is a file that can be read.
bool IsReadableFile(const std::string& name);

}  // namespace tool

#endif
