// SPDX-License-Identifier: MIT
#include "tool/operands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tool {

namespace {

// The whole of a stream. A regular file is read at once into room of its
// size; a pipe in blocks, the room growing geometrically.
bool ReadAll(std::FILE* stream, std::string& text) {
  size_t room = 1 << 16;
#if !defined(_WIN32)
  struct stat info;
  if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    room = static_cast<size_t>(info.st_size) + 1;  // one more byte shows the end
#endif
  size_t size = 0;
  text.resize(room);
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

bool ReadOperand(const char* arg, TOperand& operand) {
  if (IsStandardInput(arg)) {
    operand.Name = "-";
#if defined(_WIN32)
    // Bytes as they come: text mode would drop the CR of every CR LF.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    if (ReadAll(stdin, operand.Text)) return true;
    std::fprintf(stderr, "mirdal: standard input: %s\n", std::strerror(errno));
    return false;
  }
  if (arg[0] == '@') {
    const char* const path = arg + 1;
    operand.Name = path;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
      std::fprintf(stderr, "mirdal: %s: %s\n", path, std::strerror(errno));
      return false;
    }
    const bool read = ReadAll(file, operand.Text);
    const int error = errno;
    std::fclose(file);
    if (read) return true;
    std::fprintf(stderr, "mirdal: %s: %s\n", path, std::strerror(error));
    return false;
  }
  operand.Literal = true;
  operand.Text = arg;
  return true;
}

bool StandardInputHoldsData() {
#if defined(_WIN32)
  struct _stat64 info;
  if (_fstat64(_fileno(stdin), &info) != 0) return false;
  const int type = info.st_mode & _S_IFMT;
  return type == _S_IFIFO || (type == _S_IFREG && info.st_size > 0);
#else
  struct stat info;
  if (fstat(STDIN_FILENO, &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size > 0);
#endif
}

bool IsReadableFile(const std::string& name) {
#if !defined(_WIN32)
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
#endif
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace tool
