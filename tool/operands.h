// SPDX-License-Identifier: MIT
// The tool's operands: a list or TEXT given as an argument, as "-" (standard
// input) or as "@FILE" (exactly that file, read as bytes).
#ifndef MIRDAL_TOOL_OPERANDS_H
#define MIRDAL_TOOL_OPERANDS_H

#include <cstdio>
#include <string>

#include "tool/system.h"

namespace tool {

struct TOperand {
  std::string Text;
  // Given as an argument: its places are bytes ("list 2, bytes 3-6"); else
  // read from Name ("-" or the file), placed by line and column.
  bool Literal = false;
  std::string Name;
  TFileIdentity Identity;
};

// Whether arg names standard input.
bool IsStandardInput(const char* arg);

// An operand opened, not yet read: its stream (none for an argument), or
// the error of opening it.
struct TOpened {
  std::FILE* File = nullptr;
  int Error = 0;
};

// Opens the operand arg stands for (an argument is then already whole), so
// that which stream it reads is known before any is read.
TOpened Open(const char* arg, TOperand& operand);

// Reads an opened operand. On failure prints the reason ("mirdal: a.txt: No
// such file or directory") and returns false.
bool Read(TOpened opened, TOperand& operand);

// Whether two operands read one stream that can be read only once:
// standard input named twice ("-" twice, "-" and "@/dev/stdin" of a pipe).
bool SameStream(const TOperand& a, const TOperand& b);

}  // namespace tool

#endif
