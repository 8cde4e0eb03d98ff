// SPDX-License-Identifier: MIT
#include "tool/operands.h"

#include <cerrno>
#include <cstring>

#include "mirdal.hpp"
#include "tool/system.h"

namespace tool {

namespace {

// The whole of a stream. A regular file is read at once into room of its
// size; a pipe in blocks, the room growing geometrically.
bool ReadAll(std::FILE* stream, std::string& text) {
  const size_t known = RegularFileSize(stream);
  size_t size = 0;
  text.resize(known > 0 ? known + 1 : size_t{1} << 16);  // one more byte shows the end
  for (;;) {
    size += std::fread(text.data() + size, 1, text.size() - size, stream);
    if (size < text.size()) break;
    text.resize(2 * text.size());
  }
  text.resize(size);
  return !std::ferror(stream);
}

}  // namespace

bool IsStandardInput(const char* arg) { return std::strcmp(arg, "-") == 0; }

TOpened Open(const char* arg, TOperand& operand) {
  if (IsStandardInput(arg)) {
    operand.Name = "-";
    StandardInputAsBytes();
    operand.Identity = IdentityOf(stdin);
    return {stdin, 0};
  }
  if (arg[0] == '@') {
    operand.Name = arg + 1;
    std::FILE* file = std::fopen(arg + 1, "rb");
    if (!file) return {nullptr, errno};
    operand.Identity = IdentityOf(file);
    return {file, 0};
  }
  operand.Literal = true;
  operand.Text = arg;
  return {nullptr, 0};
}

bool Read(TOpened opened, TOperand& operand) {
  if (operand.Literal) return true;
  bool read = opened.File != nullptr;
  int error = opened.Error;
  if (read) {
    read = ReadAll(opened.File, operand.Text);
    error = errno;
    if (opened.File != stdin) std::fclose(opened.File);
  }
  if (read) return true;
  // The name on one line, through the one escape.
  const std::string name = operand.Name == "-" ? "standard input" : mirdal::Escape(operand.Name, mirdal::TShown::Lookalikes);
  std::fprintf(stderr, "mirdal: %s: %s\n", name.c_str(), std::strerror(error));
  return false;
}

bool SameStream(const TOperand& a, const TOperand& b) {
  if (a.Name == "-" && b.Name == "-" && !a.Literal && !b.Literal) return true;
  const TFileIdentity &x = a.Identity, &y = b.Identity;
  return x.Known && y.Known && (x.ReadOnce || y.ReadOnce) && x.Device == y.Device && x.Node == y.Node;
}

}  // namespace tool
