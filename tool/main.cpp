// SPDX-License-Identifier: MIT
// mirdal OPERATION LIST1 LIST2, or mirdal OPERATION [TEXT | -]: one set
// operation from the command line.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "mirdal.hpp"

namespace {

struct NamedOperation {
  const char* name;
  mirdal::TReportingFunction run;
};

constexpr NamedOperation kOperations[] = {
    {"union", mirdal_union},
    {"intersect", mirdal_intersect},
    {"exclude", mirdal_exclude},
    {"missing", mirdal_missing},
};

constexpr const char* kHelp =
    "usage: mirdal OPERATION LIST1 LIST2\n"
    "       mirdal OPERATION [TEXT | -]\n"
    "       mirdal --help | --version\n"
    "\n"
    "Combines two range lists of integers from 0 to 2147483647, such as 1-5,8,10,\n"
    "and prints the result, e.g.\n"
    "  mirdal exclude 1-10 4-6       prints 1-3,7-10\n"
    "  mirdal exclude '1-10|4-6'     the same, both lists in one TEXT\n"
    "Without TEXT, or with -, the TEXT is read from standard input; - may also\n"
    "stand for one of LIST1 and LIST2. In a TEXT the lists are separated by '|'\n"
    "or a line break; quote it, since the shell reads '|' as a pipe. A list that\n"
    "begins with '-' follows --.\n"
    "\n"
    "operations:\n"
    "  union      values of the first list, then those of the second it lacks\n"
    "  intersect  values of the first list that the second also names\n"
    "  exclude    values of the first list that the second does not name\n"
    "  missing    values of the second list that the first does not name\n"
    "\n"
    "exit status:\n"
    "  0  the result was printed\n"
    "  1  a list could not be read, memory ran out, or reading or writing failed\n"
    "  2  the command line was wrong\n";

constexpr const char* kOutOfMemory = "mirdal: Out of memory\n";

// A wrong command line: one line on what was wrong, one on where to look.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "mirdal: %s\nTry 'mirdal --help' for more information.\n", problem.c_str());
  return 2;
}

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

// What the library expected, in a shell user's words, for a failure it
// reports; nothing for a failure that needs no explaining.
const char* Explanation(const char* message) {
  switch (mirdal_error_kind_of(message)) {
    case MIRDAL_ERROR_CONVERT:
      return "expected numbers from 0 to 2147483647, and ranges FIRST-LAST with a number on each side of the '-'";
    case MIRDAL_ERROR_LIST_INDEX:
      return "expected two lists: give them as two arguments, or separate them with '|' or a line break";
    default:
      return nullptr;
  }
}

int Run(int argc, char** argv) {
  std::vector<const char*> args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (!optionsEnded && (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0)) {
      std::fputs("mirdal " MIRDAL_VERSION_STRING "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      return Usage(std::string("unknown option '") + arg + "'");
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage("missing OPERATION");
  mirdal::TReportingFunction run = nullptr;
  for (const NamedOperation& op : kOperations)
    if (std::strcmp(args[0], op.name) == 0) run = op.run;
  if (!run) return Usage(std::string("unknown operation '") + args[0] + "'");
  if (args.size() > 3) return Usage("too many arguments: give OPERATION LIST1 LIST2, or OPERATION TEXT");

  const bool twoLists = args.size() == 3;
  const bool fromStdin = args.size() == 1 || std::strcmp(args[1], "-") == 0 ||
                         (twoLists && std::strcmp(args[2], "-") == 0);
  if (twoLists && std::strcmp(args[1], "-") == 0 && std::strcmp(args[2], "-") == 0)
    return Usage("standard input can stand for one list only");
  std::string stdinText;
  if (fromStdin && !ReadAll(stdinText)) {
    std::perror("mirdal: read");
    return 1;
  }
  auto operand = [&](const char* arg) -> std::string_view {
    return std::strcmp(arg, "-") == 0 ? std::string_view(stdinText) : std::string_view(arg);
  };
  std::string input;
  if (twoLists)
    input = mirdal::JoinLists(operand(args[1]), operand(args[2]));
  else if (fromStdin)
    input.swap(stdinText);
  else
    input = args[1];

  const mirdal::TReported reported = mirdal::CallReporting(run, input);
  if (!reported.Ok) {
    // The library's own message first, exactly; then what it means here.
    std::fprintf(stderr, "mirdal: %s\n", reported.Text.c_str());
    if (const char* explanation = Explanation(reported.Text.c_str()))
      std::fprintf(stderr, "mirdal: %s\n", explanation);
    return 1;
  }
  const std::string& output = reported.Text;
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fputc('\n', stdout) == EOF ||
      std::fflush(stdout) != 0) {
    std::perror("mirdal: write");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Multibyte text is divided by character in the user's locale.
  std::setlocale(LC_ALL, "");
  // The tool's own buffers (the input read, the operand text, the output and
  // message buffers) run out as the library does: with its message, exit 1.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fputs(kOutOfMemory, stderr);
  return 1;
}
