// SPDX-License-Identifier: MIT
// mirdal: range lists from the command line, through the layer for people
// (mirdal.hpp) alone: the tool reads its operands, says what the layer
// found in the words of a shell user, and gives the exit status.
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mirdal.hpp"
#include "tool/operands.h"
#include "tool/reading_notes.h"
#include "tool/run.h"
#include "tool/system.h"

namespace {

struct TNamedCommand {
  const char* Name;
  mirdal::TCommand Command;
};

constexpr TNamedCommand kCommands[] = {
    {"union", mirdal::TCommand::Union},         {"intersect", mirdal::TCommand::Intersect},
    {"exclude", mirdal::TCommand::Exclude},     {"missing", mirdal::TCommand::Missing},
    {"normalize", mirdal::TCommand::Normalize}, {"count", mirdal::TCommand::Count},
    {"contains", mirdal::TCommand::Contains},   {"expand", mirdal::TCommand::Expand},
    {"explain", mirdal::TCommand::Explain},
};

bool IsSetOperation(mirdal::TCommand c) {
  return c == mirdal::TCommand::Union || c == mirdal::TCommand::Intersect || c == mirdal::TCommand::Exclude ||
         c == mirdal::TCommand::Missing;
}

// The examples are run by the tests as they stand: "prints" begins what the
// command prints; an indented "mirdal:" line after it, what it warns.
constexpr const char* kHelp =
    "usage: mirdal [--strict] OPERATION LIST1 LIST2\n"
    "       mirdal [--strict] union|intersect LIST1 LIST2 LIST...\n"
    "       mirdal [--strict] OPERATION [TEXT]\n"
    "       mirdal [--strict] normalize|expand [LIST...]\n"
    "       mirdal [--strict] count [LIST...]\n"
    "       mirdal [--strict] explain [LIST]\n"
    "       mirdal [--strict] contains LIST VALUE|LIST...\n"
    "       mirdal --help | --version\n"
    "\n"
    "A range list names integers from 0 to 2147483647 as items separated by ','\n"
    "(or '/'): numbers and ranges FIRST-LAST, such as 1-5,8,10,11. Line breaks,\n"
    "and white space between two numbers, separate items too, so a column of\n"
    "numbers (one a line) and 1 2 3 are lists; white space beside '-' and ','\n"
    "is layout.\n"
    "\n"
    "A LIST is the list itself, - for standard input, or @FILE for that file.\n"
    "Without LIST, standard input is read. A list that begins with '-' follows --.\n"
    "\n"
    "operations on lists (results keep the order of the lists; --sort sorts them):\n"
    "  union      values of the first list, then those of the next it lacks\n"
    "  intersect  values of the first list that every other names\n"
    "  exclude    values of the first list that the second does not name\n"
    "  missing    values of the second list that the first does not name\n"
    "Given one TEXT instead (an argument, - or @FILE; without it, standard input),\n"
    "exclude and missing find both lists in it, separated by '|' or a line break,\n"
    "read exactly as the library reads them; so do union and intersect when the\n"
    "TEXT holds a '|' (without one it is one list). Quote it, since the shell\n"
    "reads '|' as a pipe.\n"
    "\n"
    "commands on one list (several LISTs are read one after the other as one):\n"
    "  normalize  the list written compactly, in its order\n"
    "  count      how many values the list holds\n"
    "  contains   whether the list holds every VALUE and every value of each\n"
    "             further LIST, as the exit status alone\n"
    "  expand     the values, one a line\n"
    "  explain    how each item of the list was read, as a table\n"
    "\n"
    "Other bytes than digits, ',', '/', '-' and white space are ignored and do\n"
    "not end a number, so 1..5 reads as 15; and 5-1 names nothing. Whenever a\n"
    "list is read otherwise than it looks, a warning on standard error says\n"
    "where (list N, bytes B-E of an argument, counted from 1; FILE:LINE:COLUMN\n"
    "of a file; -:LINE:COLUMN of standard input) and what was read; the answer\n"
    "is unchanged. contains warns when there is no value to test.\n"
    "\n"
    "options:\n"
    "  --strict       every warning is an error: nothing printed, exit status 1\n"
    "  --sort         every list written in ascending order (the operations on\n"
    "                 lists, normalize, expand)\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "examples:\n"
    "  mirdal exclude 1-10 4-6                   prints 1-3,7-10\n"
    "  mirdal exclude '1-10|4-6'                 prints 1-3,7-10\n"
    "  printf '5\\n6\\n7\\n' | mirdal exclude - 6   prints 5,7\n"
    "  seq 1 100 | mirdal normalize              prints 1-100\n"
    "  mirdal normalize \"$(seq 1 3)\"             prints 1-3\n"
    "  mirdal normalize 1 2 3 7                  prints 1-3,7\n"
    "  mirdal union 1-3 2-5 9                    prints 1-5,9\n"
    "  mirdal union --sort 9 5 1-3               prints 1-3,5,9\n"
    "  mirdal normalize --sort 9,5,1-4           prints 1-5,9\n"
    "  mirdal count 0-9,100                      prints 11\n"
    "  mirdal contains 1-10 3 7 && echo yes      prints yes\n"
    "  mirdal contains 1-10 3-4 && echo yes      prints yes\n"
    "  mirdal expand 7-9 | paste -sd, -          prints 7,8,9\n"
    "  mirdal union 1..5 2                       prints 15,2\n"
    "    mirdal: list 1, bytes 1-4: warning: '1..5' read as 15: the digits join across '..'\n"
    "  mirdal count 1,000                        prints 2\n"
    "    mirdal: list 1, bytes 3-5: warning: '1,000' is two values, 1 and 0: ',' separates items (a thousand is 1000)\n"
    "  mirdal union 1 5-\n"
    "    mirdal: '' is not a valid integer value\n"
    "    mirdal: list 2, byte 2: '5-': the '-' has no number after it (a range is FIRST-LAST)\n"
    "\n"
    "exit status:\n"
    "  0  the result was printed; contains: the list holds every value asked for\n"
    "  1  a list could not be read, a warning under --strict, memory ran out, or\n"
    "     reading or writing failed; contains: a value is not in the list\n"
    "  2  the command line was wrong; contains: also any failure of status 1\n";

// The exit status of a failure: contains answers 1 for "not a member", so
// it fails as grep -q does, with 2, whatever failed (memory included).
int failedStatus = 1;

// A wrong command line: one line on what was wrong, one on where to look.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "mirdal: %s\nTry 'mirdal --help' for more information.\n", problem.c_str());
  return 2;
}

// The result to standard output as it comes; a write that fails stops it.
bool WriteOut(std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size(); }

// Standard output flushed, or the write error named, as coreutils name it:
// "mirdal: write error: No space left on device".
int Written(bool ok) {
  if (ok && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "mirdal: write error: %s\n", std::strerror(errno));
  return 1;
}

// An argument echoed in a message, on one line through the one escape,
// quoted (in double quotes when it holds a single one).
std::string Quoted(const char* arg) {
  const std::string shown = mirdal::Escape(arg, mirdal::TShown::Lookalikes);
  const char quote = shown.find('\'') == std::string::npos ? '\'' : '"';
  return quote + shown + quote;
}

// The same in a command line a hint suggests: as it is when it holds only
// what a list is written with.
std::string ShownArgument(const char* arg) {
  if (arg[0] != '\0' && std::strspn(arg, "0123456789,/-") == std::strlen(arg)) return arg;
  return Quoted(arg);
}

// A VALUE of contains: decimal digits alone, 0 to 2147483647.
bool IsValueLike(const char* text) {
  return text[0] >= '0' && text[0] <= '9' && std::strspn(text, "0123456789") == std::strlen(text);
}

bool ParseValue(const char* text, int32_t& value) {
  const char* const end = text + std::strlen(text);
  const auto [stop, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && stop == end;
}

struct TCommandLine {
  const TNamedCommand* Command = nullptr;
  std::vector<const char*> Operands;
  bool Strict = false;
  bool Sort = false;
};

int RunCommand(const TCommandLine& line) {
  const mirdal::TCommand command = line.Command->Command;
  const std::vector<const char*>& args = line.Operands;
  mirdal::TCall call;
  call.Command = command;
  call.Sort = line.Sort;
  std::vector<const char*> listArgs;
  if (IsSetOperation(command)) {
    const bool many = command == mirdal::TCommand::Union || command == mirdal::TCommand::Intersect;
    if (!many && args.size() > 2) return Usage("too many arguments: give OPERATION LIST1 LIST2, or OPERATION TEXT");
    // One argument is a TEXT or a list as the layer's rule for a single
    // argument has it.
    call.OneArgument = args.size() < 2;
    listArgs = args.empty() ? std::vector<const char*>{"-"} : args;
  } else if (command == mirdal::TCommand::Contains) {
    failedStatus = 2;
    if (args.empty()) return Usage("missing LIST");
    if (args.size() < 2) {
      // A list waiting on standard input, which only - reads.
      if (IsValueLike(args[0]) && tool::StandardInputHoldsData())
        return Usage("missing VALUE (to read standard input as the list, write -: mirdal contains - " +
                     ShownArgument(args[0]) + ")");
      return Usage("missing VALUE");
    }
    listArgs.push_back(args[0]);
    for (size_t i = 1; i < args.size(); ++i) {
      const char* arg = args[i];
      int32_t value = 0;
      if (IsValueLike(arg) && ParseValue(arg, value)) {
        call.Values.push_back(value);
      } else if (IsValueLike(arg) || (arg[0] == '-' && arg[1] != '\0')) {
        return Usage("invalid VALUE " + Quoted(arg) + ": expected a number from 0 to 2147483647");
      } else {
        listArgs.push_back(arg);
      }
    }
  } else {
    if (command == mirdal::TCommand::Explain && args.size() > 1) return Usage("too many arguments: give one LIST");
    listArgs = args.empty() ? std::vector<const char*>{"-"} : args;
  }
  std::vector<tool::TOperand> operands(listArgs.size());
  tool::TSources sources;
  sources.Single = listArgs.size() == 1;
  for (size_t i = 0; i < listArgs.size(); ++i) {
    const tool::TOpened opened = tool::Open(listArgs[i], operands[i]);
    // A stream is read once: named again, its second list would be empty.
    for (size_t j = 0; j < i; ++j)
      if (tool::SameStream(operands[j], operands[i]))
        return Usage(operands[i].Name == "-" && operands[j].Name == "-"
                         ? std::string("standard input can stand for one list only")
                         : "standard input can stand for one list only: " + Quoted(listArgs[j]) + " and " +
                               Quoted(listArgs[i]) + " both read it");
    if (!tool::Read(opened, operands[i])) return failedStatus;
  }
  for (tool::TOperand& operand : operands) {
    sources.Operands.push_back(&operand);
    call.Lists.push_back(operand.Text);
  }

  // explain places a file's items by line and column, as its warnings do.
  call.PlaceLines = command == mirdal::TCommand::Explain && !operands.empty() && !operands[0].Literal;
  tool::TNotePrinter printer(sources, line.Strict);
  mirdal::TReading reading = printer.Reading();
  // explain shows its notes in its table; they go to standard error only as
  // the errors of --strict.
  if (command == mirdal::TCommand::Explain && !line.Strict) reading.Notes = nullptr;
  bool written = true;
  if (command != mirdal::TCommand::Count && command != mirdal::TCommand::Contains)
    call.Write = [&written](std::string_view bytes) { return written = WriteOut(bytes); };
  mirdal::TAnswer answer;
  try {
    answer = mirdal::Run(call, reading);
    printer.Finish();
  } catch (const mirdal::EMirdalError& e) {
    printer.Finish();
    const auto* refused = dynamic_cast<const mirdal::EReadingError*>(&e);
    // Under --strict the notes were the errors, and are said already.
    if (refused && refused->IsNote()) return failedStatus;
    // The library's own message first, exactly; then where and what it means.
    std::fprintf(stderr, "mirdal: %s\n", e.what());
    if (const auto* placed = dynamic_cast<const mirdal::TPlaced*>(&e)) {
      tool::PrintFailurePlace(sources, *placed);
    } else if (dynamic_cast<const mirdal::EStringListError*>(&e)) {
      std::fputs("mirdal: expected two lists: give them as two arguments, or separate them with '|' or a line break\n",
                 stderr);
      // A list waits on standard input, which only - reads.
      if (!args.empty() && operands[0].Literal && tool::StandardInputHoldsData())
        std::fprintf(stderr, "mirdal: to read standard input as a list, write -: mirdal %s - %s\n",
                     line.Command->Name, ShownArgument(args[0]).c_str());
    }
    return failedStatus;
  }
  if (!written || answer.Stopped) return Written(false);
  switch (command) {
    case mirdal::TCommand::Count:
      return Written(std::printf("%lld\n", static_cast<long long>(answer.Count)) > 0);
    case mirdal::TCommand::Contains:
      return answer.Holds ? 0 : 1;
    case mirdal::TCommand::Expand:
    case mirdal::TCommand::Explain:
      return Written(true);
    default:
      return Written(WriteOut("\n"));
  }
}

int Run(int argc, char** argv) {
  TCommandLine line;
  std::vector<const char*> args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      return Written(std::fputs(kHelp, stdout) >= 0);
    } else if (!optionsEnded && (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0)) {
      return Written(std::fputs("mirdal " MIRDAL_VERSION_STRING "\n", stdout) >= 0);
    } else if (!optionsEnded && std::strcmp(arg, "--strict") == 0) {
      line.Strict = true;
    } else if (!optionsEnded && std::strcmp(arg, "--sort") == 0) {
      line.Sort = true;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      return Usage("unknown option " + Quoted(arg));
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage("missing OPERATION");
  line.Operands.assign(args.begin() + 1, args.end());
  for (const char* operand : line.Operands)
    if (std::strcmp(operand, "@") == 0) return Usage("missing FILE after '@'");
  for (const TNamedCommand& c : kCommands)
    if (std::strcmp(args[0], c.Name) == 0) line.Command = &c;
  if (!line.Command) return Usage("unknown operation " + Quoted(args[0]));
  const mirdal::TCommand c = line.Command->Command;
  if (line.Sort && (c == mirdal::TCommand::Count || c == mirdal::TCommand::Contains || c == mirdal::TCommand::Explain))
    return Usage("--sort is an option of the commands that write a list");
  return RunCommand(line);
}

}  // namespace

namespace tool {

int RunTool(int argc, char** argv) {
  // Multibyte text is divided by character in the user's locale.
  std::setlocale(LC_ALL, "");
  failedStatus = 1;
  // The tool's own buffers (the input read, the lists) run out as the
  // layer does: with the library's message.
  try {
    return mirdal::OutOfMemoryAsError([&] { return Run(argc, argv); });
  } catch (const mirdal::EOutOfMemory& e) {
    std::fprintf(stderr, "mirdal: %s\n", e.what());
  }
  return failedStatus;
}

}  // namespace tool
