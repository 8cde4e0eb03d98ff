// SPDX-License-Identifier: MIT
// The tool's operands: a list or TEXT given as an argument, as "-" (standard
// input) or as "@FILE" (exactly that file, read as bytes).
#ifndef MIRDAL_TOOL_OPERANDS_H
#define MIRDAL_TOOL_OPERANDS_H

#include <string>

namespace tool {

struct TOperand {
  std::string Text;
  // Read from standard input or a file, where a list is often a column: one
  // value a line.
  bool FromStream = false;
  // Given as an argument: the argument itself.
  bool Literal = false;
};

// Whether arg names standard input.
bool IsStandardInput(const char* arg);

// Reads the operand arg stands for. On failure prints the reason
// ("mirdal: a.txt: No such file or directory") and returns false.
bool ReadOperand(const char* arg, TOperand& operand);

// In a list read from a stream, line breaks (LF, CR) end items as "," does;
// each becomes a "," in place, so byte offsets stay those of the input.
void LineBreaksSeparateItems(std::string& list);

}  // namespace tool

#endif
