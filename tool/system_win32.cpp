// SPDX-License-Identifier: MIT
#include "tool/system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace tool {

void StandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

size_t RegularFileSize(std::FILE* file) {
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG || info.st_size <= 0) return 0;
  return static_cast<size_t>(info.st_size);
}

bool StandardInputHoldsData() {
  struct _stat64 info;
  if (_fstat64(_fileno(stdin), &info) != 0) return false;
  const int type = info.st_mode & _S_IFMT;
  return type == _S_IFIFO || (type == _S_IFREG && info.st_size > 0);
}

bool IsReadableFile(const std::string& name) {
  struct _stat64 info;
  if (_stat64(name.c_str(), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return false;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Windows gives no file number through the C run-time: two operands are
// the same stream only by name ("-" twice).
TFileIdentity IdentityOf(std::FILE*) { return {}; }

}  // namespace tool
