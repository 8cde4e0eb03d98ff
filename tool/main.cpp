// mirdal OPERATION [TEXT]: one set operation from the command line.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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
  } else {
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }

  // A result is rarely much longer than its operands, so one call usually
  // suffices; the returned length sizes a second one when it does not.
  std::string output(input.size() + 64, '\0');
  // A message quotes at most the whole input, so it is never cut short here.
  std::string error(input.size() + 64, '\0');
  ptrdiff_t length = run(input.c_str(), output.data(), output.size(), error.data(), error.size());
  if (length >= 0 && static_cast<size_t>(length) >= output.size()) {
    output.assign(static_cast<size_t>(length) + 1, '\0');
    length = run(input.c_str(), output.data(), output.size(), error.data(), error.size());
  }
  if (length < 0) {
    error.resize(std::strlen(error.c_str()));
    std::fprintf(stderr, "mirdal: %s\n", error.c_str());
    return 1;
  }
  output.resize(static_cast<size_t>(length));
  output.push_back('\n');
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fflush(stdout) != 0) {
    std::perror("mirdal: write");
    return 1;
  }
  return 0;
}
