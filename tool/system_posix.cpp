// SPDX-License-Identifier: MIT
#include "tool/system.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tool {

// POSIX streams have no text mode, so there is nothing to switch.
void StandardInputAsBytes() {}

size_t RegularFileSize(std::FILE* file) {
  struct stat info;
  // An empty file also gives 0, so ReadAll starts with its 65536-byte block.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
  return static_cast<size_t>(info.st_size);
}

bool StandardInputHoldsData() {
  struct stat info;
  if (fstat(STDIN_FILENO, &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size > 0);
}

bool IsReadableFile(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // access tests the real user and group, not the effective ones.
  return access(name.c_str(), R_OK) == 0;
}

TFileIdentity IdentityOf(std::FILE* file) {
  struct stat info;
  TFileIdentity identity;
  // Known stays false here, so SameStream cannot match by device and node.
  if (fstat(fileno(file), &info) != 0) return identity;
  identity.Known = true;
  // Character devices count too: @/dev/null given twice is refused.
  identity.ReadOnce = !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
  identity.Device = static_cast<uint64_t>(info.st_dev);
  identity.Node = static_cast<uint64_t>(info.st_ino);
  return identity;
}

}  // namespace tool
