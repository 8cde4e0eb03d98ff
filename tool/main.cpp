// mirdal OPERATION [TEXT]: one set operation from the command line.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "mirdal.h"

namespace {

// MIRDAL_CALL: on 32-bit Windows the functions are __stdcall.
using ReportingOperation = ptrdiff_t(MIRDAL_CALL*)(const char*, char*, size_t, char*, size_t);

struct NamedOperation {
  const char* name;
  ReportingOperation run;
};

constexpr NamedOperation kOperations[] = {
    {"union", mirdal_union},
    {"intersect", mirdal_intersect},
    {"exclude", mirdal_exclude},
    {"missing", mirdal_missing},
};

constexpr const char* kUsage =
    "usage: mirdal OPERATION [--] [TEXT]\n"
    "\n"
    "Combines two range lists (e.g. 1-10|4-6) and prints the result.\n"
    "TEXT holds both lists, separated by '|' or a line break; without TEXT\n"
    "the whole of standard input is read.\n"
    "\n"
    "operations:\n"
    "  union      values of the first list, then those of the second it lacks\n"
    "  intersect  values of the first list that the second also names\n"
    "  exclude    values of the first list that the second does not name\n"
    "  missing    values of the second list that the first does not name\n";

// The whole of standard input. A regular file is read at once into room of
// its size; a pipe in blocks, the room growing geometrically.
bool ReadAll(std::string& text) {
  size_t room = 1 << 16;
#if !defined(_WIN32)
  struct stat info;
  if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    room = static_cast<size_t>(info.st_size) + 1;  // one more byte shows the end
#endif
  size_t size = 0;
  text.resize(room);
  for (;;) {
    size += std::fread(text.data() + size, 1, text.size() - size, stdin);
    if (size < text.size()) break;
    text.resize(2 * text.size());
  }
  text.resize(size);
  return !std::ferror(stdin);
}

int Usage(const char* problem) {
  std::fprintf(stderr, "mirdal: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Multibyte text is divided by character in the user's locale.
  std::setlocale(LC_ALL, "");

  std::vector<const char*> args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      return Usage((std::string("unknown option ") + arg).c_str());
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage("missing OPERATION");
  if (args.size() > 2) return Usage("too many arguments");

  ReportingOperation run = nullptr;
  for (const NamedOperation& op : kOperations)
    if (std::strcmp(args[0], op.name) == 0) run = op.run;
  if (!run) return Usage((std::string("unknown operation ") + args[0]).c_str());

  std::string input;
  if (args.size() == 2) {
    input = args[1];
  } else if (!ReadAll(input)) {
    std::perror("mirdal: read");
    return 1;
  }

  // A result is rarely longer than its operands, so one call usually
  // suffices; the returned length sizes a second one when it does not. The
  // buffers are left uninitialized: the library writes what it returns, and
  // untouched pages cost nothing.
  size_t capacity = 2 * input.size() + 64;
  std::unique_ptr<char[]> output(new char[capacity]);
  // A message quotes at most the whole input, so it is never cut short here.
  const size_t errorSize = input.size() + 64;
  std::unique_ptr<char[]> error(new char[errorSize]);
  ptrdiff_t length = run(input.c_str(), output.get(), capacity, error.get(), errorSize);
  if (length >= 0 && static_cast<size_t>(length) >= capacity) {
    capacity = static_cast<size_t>(length) + 1;
    output.reset(new char[capacity]);
    length = run(input.c_str(), output.get(), capacity, error.get(), errorSize);
  }
  if (length < 0) {
    std::fprintf(stderr, "mirdal: %s\n", error.get());
    return 1;
  }
  output[static_cast<size_t>(length)] = '\n';  // in place of the NUL
  const size_t size = static_cast<size_t>(length) + 1;
  if (std::fwrite(output.get(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
    std::perror("mirdal: write");
    return 1;
  }
  return 0;
}
