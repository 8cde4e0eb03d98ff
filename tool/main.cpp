// SPDX-License-Identifier: MIT
// mirdal: range lists from the command line. The set operations of two lists
// go through the library's C interface; the commands on one list read it
// with the core directly. Every list is also read by the reading report, so
// that nothing is read otherwise than it looks without a word.
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exports/split_operands.h"
#include "mirdal.hpp"
#include "ranges/reading_report.h"
#include "tool/one_list.h"
#include "tool/operands.h"
#include "tool/reading_notes.h"

namespace {

// A row ties the word typed on the command line to the library function that RunOperation calls.
// Run looks the word up by exact comparison, so an abbreviation or other case is an unknown
// operation.
struct NamedOperation {
  const char* name;
  mirdal::TReportingFunction run;
  // Decides whose failure RunOperation looks at first, so that the list it names is the one at
  // which the library stopped.
  bool secondReadFirst;  // missing reads its second list first
};

constexpr NamedOperation kOperations[] = {
    {"union", mirdal_union, false},
    {"intersect", mirdal_intersect, false},
    {"exclude", mirdal_exclude, false},
    {"missing", mirdal_missing, true},
};

// Unlike an operation, a command carries no function: RunCommand passes the enumerator on to
// tool::RunOneList, which does the work for all of them.
struct NamedCommand {
  const char* name;
  tool::TOneListCommand command;
};

constexpr NamedCommand kCommands[] = {
    {"normalize", tool::TOneListCommand::Normalize}, {"count", tool::TOneListCommand::Count},
    {"contains", tool::TOneListCommand::Contains},   {"expand", tool::TOneListCommand::Expand},
    {"explain", tool::TOneListCommand::Explain},
};

// The examples are run by the tests as they stand: "prints" begins what the
// command prints; an indented "mirdal:" line after it, what it warns.
constexpr const char* kHelp =
    "usage: mirdal [--strict] OPERATION LIST1 LIST2\n"
    "       mirdal [--strict] OPERATION [TEXT]\n"
    "       mirdal [--strict] normalize [--sort] [LIST]\n"
    "       mirdal [--strict] count|expand|explain [LIST]\n"
    "       mirdal [--strict] contains LIST VALUE...\n"
    "       mirdal --help | --version\n"
    "\n"
    "A range list names integers from 0 to 2147483647 as items separated by ','\n"
    "(or '/'): numbers and ranges FIRST-LAST, such as 1-5,8,10,11.\n"
    "\n"
    "A LIST is the list itself, - for standard input, or @FILE for that file. In\n"
    "a list from standard input or a file, line breaks separate items as ',' does,\n"
    "so a column of numbers, one a line, is a list. Without LIST, standard input\n"
    "is read. A list that begins with '-' follows --.\n"
    "\n"
    "operations on two lists (results keep the order of the lists, unsorted):\n"
    "  union      values of the first list, then those of the second it lacks\n"
    "  intersect  values of the first list that the second also names\n"
    "  exclude    values of the first list that the second does not name\n"
    "  missing    values of the second list that the first does not name\n"
    "Given one TEXT instead (an argument, - or @FILE; without it, standard input),\n"
    "both lists are in it, separated by '|' or a line break, as the library reads\n"
    "them; quote it, since the shell reads '|' as a pipe.\n"
    "\n"
    "commands on one list:\n"
    "  normalize  the list written compactly, in its order (--sort: ascending)\n"
    "  count      how many values the list holds\n"
    "  contains   whether the list holds every VALUE, as the exit status alone\n"
    "  expand     the values, one a line\n"
    "  explain    how each item of the list was read, as a table\n"
    "\n"
    "Bytes other than digits, ',', '/' and '-' are ignored and do not end a\n"
    "number, so 1..5 reads as 15; and 5-1 names nothing. Whenever a list is read\n"
    "otherwise than it looks, a warning on standard error names the list, its\n"
    "bytes (counted from 1, both ends included, in the argument, the file,\n"
    "standard input or the TEXT) and what was read; the answer is unchanged.\n"
    "White space and quotes around items and around their '-' are no reason.\n"
    "\n"
    "options:\n"
    "  --strict       every warning is an error: exit status 1, nothing printed\n"
    "  --sort         normalize in ascending order\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "examples:\n"
    "  mirdal exclude 1-10 4-6                   prints 1-3,7-10\n"
    "  mirdal exclude '1-10|4-6'                 prints 1-3,7-10\n"
    "  printf '5\\n6\\n7\\n' | mirdal exclude - 6   prints 5,7\n"
    "  seq 1 100 | mirdal normalize              prints 1-100\n"
    "  mirdal normalize --sort 9,5,1-4           prints 1-5,9\n"
    "  mirdal count 0-9,100                      prints 11\n"
    "  mirdal contains 1-10 3 7 && echo yes      prints yes\n"
    "  mirdal expand 7-9 | paste -sd, -          prints 7,8,9\n"
    "  mirdal union 1..5 2                       prints 15,2\n"
    "    mirdal: warning: list 1, bytes 1-4: '1..5' read as 15: the digits join across '..'\n"
    "  mirdal union '5-|1'\n"
    "    mirdal: '' is not a valid integer value\n"
    "    mirdal: list 1, byte 2: '5-': the '-' has no number after it (a range is FIRST-LAST)\n"
    "\n"
    "exit status:\n"
    "  0  the result was printed; contains: every VALUE is in the list\n"
    "  1  a list could not be read, a warning under --strict, memory ran out, or\n"
    "     reading or writing failed; contains: a VALUE is not in the list\n"
    "  2  the command line was wrong; contains: also any failure of status 1\n";

// Kept as a finished literal so that main can print it without allocating or formatting anything
// when memory has run out.
constexpr const char* kOutOfMemory = "mirdal: Out of memory\n";

// A wrong command line: one line on what was wrong, one on where to look.
int Usage(const std::string& problem) {
  // The problem is passed as an argument and not as the format, because it can contain the user's
  // own words, and a '%' in them must print as it stands.
  std::fprintf(stderr, "mirdal: %s\nTry 'mirdal --help' for more information.\n", problem.c_str());
  return 2;
}

// An argument without digits or commas where a list was expected is most
// likely a file's name: how to read the file.
std::string FileHint(const tool::TOperand& operand, const char* arg) {
  // For example, "ids.txt" has neither digit nor comma and gets the hint, while "list2.txt" has a
  // digit and gets none.
  const bool likeAName = std::strpbrk(arg, "0123456789,") == nullptr;
  return operand.Literal && likeAName ? std::string("to read a file, write @") + arg : std::string();
}

// One list of an operation as the library reads it: where it lies in the
// bytes as given, and the failure its report found.
struct TListRead {
  int Number = 0;
  // Offset of the list's first byte in what the user gave: 0 for a list that is its own argument,
  // the piece's offset for a list inside a TEXT. Added to a position in the list, it gives the
  // position the user can count.
  size_t Base = 0;
  std::optional<mirdal::TReadingFailure> Failure;
};

// The pieces of a TEXT after its first two, which the library never reads:
// how many, the bytes they cover, and whether line breaks alone divide them.
struct TIgnoredPieces {
  size_t Count = 0;
  // Half-open offsets from the start of the text, from the first ignored piece to the end of the
  // last, with the separators between them included.
  mirdal::TByteSpan Span;
  bool Lines = true;
};

// Needs two.Pieces to be views into text, since offsets come from subtracting their pointers, and
// two.Count to be 2. It splits what is left again after each piece and takes the first piece
// found. For "1|2|3|4" it starts at offset 3, finds "3" at 4 and "4" at 6, and returns Count 2,
// Span 4 to 7 and Lines false.
TIgnoredPieces PiecesAfterTwo(std::string_view text, const mirdal::TOperands& two) {
  TIgnoredPieces ignored;
  size_t next = static_cast<size_t>(two.Pieces[1].data() - text.data()) + two.Pieces[1].size();
  // At next: the byte that ended the piece before, if any.
  while (next < text.size()) {
    if (text[next] == '|') ignored.Lines = false;
    // Stepping over the separator moves the loop forward in every round. next may now equal
    // text.size(), which substr accepts, giving an empty view.
    ++next;
    const std::string_view rest = text.substr(next);
    const mirdal::TOperands more = mirdal::SplitOperands(rest);
    // Nothing but separators is left, as after the final line break of "1\n2\n", so an ordinary
    // file of two lines draws no warning.
    if (more.Count == 0) break;
    // The piece's offset is relative to rest, which itself starts at next; separators skipped
    // before the piece are counted in.
    const size_t begin = next + static_cast<size_t>(more.Pieces[0].data() - rest.data());
    if (ignored.Count == 0) ignored.Span.Begin = begin;
    ignored.Span.End = begin + more.Pieces[0].size();
    ++ignored.Count;
    next = ignored.Span.End;
  }
  return ignored;
}

// What the library expected, in a shell user's words, for a failure that no
// list's report places.
const char* Explanation(const char* message) {
  // The kind is worked out from the message text alone. Any other kind gives nullptr, and the
  // caller then adds nothing to the library's message.
  switch (mirdal_error_kind_of(message)) {
    case MIRDAL_ERROR_CONVERT:
      return "expected numbers from 0 to 2147483647, and ranges FIRST-LAST with a number on each side of the '-'";
    case MIRDAL_ERROR_LIST_INDEX:
      return "expected two lists: give them as two arguments, or separate them with '|' or a line break";
    default:
      return nullptr;
  }
}

// Works in two passes: the reading report goes over each list and prints warnings, then the
// library gets the whole text and gives the answer. The report never changes the result; it only
// supplies the place of a failure and, under strict, the reason to print nothing.
int RunOperation(const NamedOperation& op, const std::vector<const char*>& operands, bool strict) {
  if (operands.size() > 2) return Usage("too many arguments: give OPERATION LIST1 LIST2, or OPERATION TEXT");
  // Counts the warnings. ReadWithNotes takes it by reference; PrintNote does not, so each direct
  // call to PrintNote below is paired with an increment here.
  size_t notes = 0;
  TListRead lists[2];
  std::string input;
  if (operands.size() == 2) {
    // Standard input can be read to its end only once, so a second "-" would find nothing left.
    // This is refused before either operand is read.
    if (tool::IsStandardInput(operands[0]) && tool::IsStandardInput(operands[1]))
      return Usage("standard input can stand for one list only");
    tool::TOperand given[2];
    for (int i = 0; i < 2; ++i) {
      if (!tool::ReadOperand(operands[static_cast<size_t>(i)], given[i])) return 1;
      // Only text from a stream is changed, and before the report, so that report and library see
      // the same list. In an argument a line break is an ignored byte, so 1, line break, 2 reads
      // there as 12.
      if (given[i].FromStream) tool::LineBreaksSeparateItems(given[i].Text);
    }
    for (int i = 0; i < 2; ++i) {
      lists[i].Number = i + 1;
      lists[i].Failure = tool::ReadWithNotes(given[i].Text, i + 1, 0, strict, notes,
                                             FileHint(given[i], operands[static_cast<size_t>(i)]));
    }
    // Joined after the reports, because the added quotes shift the bytes: "1-3" and "2" become
    // "1-3 "|"2 " with the quotes included, and positions must refer to the lists as given.
    input = mirdal::JoinLists(given[0].Text, given[1].Text);
  } else {
    // Line breaks are left alone here, even from a stream: in a TEXT they divide one list from the
    // next.
    tool::TOperand text;
    if (!tool::ReadOperand(operands.empty() ? "-" : operands[0], text)) return 1;
    input.swap(text.Text);
    // The library reads its text up to the first NUL.
    const std::string_view seen(input.c_str());
    // With 10 bytes and the NUL at offset 4, seen has 4 bytes, the span is 4 to 10 and the note
    // counts 6 ignored bytes, the NUL among them.
    if (seen.size() < input.size())
      tool::PrintNote(strict, tool::Where("TEXT", 0, {seen.size(), input.size()}),
                      "a NUL byte ends the TEXT; the " + std::to_string(input.size() - seen.size()) +
                          " bytes from it on are ignored");
    notes += seen.size() < input.size();
    const mirdal::TOperands pieces = mirdal::SplitOperands(seen);
    // Without two pieces there is nothing to report on by list. Both Failure fields stay empty,
    // and the library's own error, with Explanation's words, tells the user what is wrong.
    if (pieces.Count == 2) {
      for (int i = 0; i < 2; ++i) {
        lists[i].Number = i + 1;
        // In "5-|1" the first list has Base 0 and the second Base 3.
        lists[i].Base = static_cast<size_t>(pieces.Pieces[i].data() - seen.data());
        lists[i].Failure = tool::ReadWithNotes(pieces.Pieces[i], i + 1, lists[i].Base, strict, notes);
      }
      const TIgnoredPieces ignored = PiecesAfterTwo(seen, pieces);
      if (ignored.Count > 0) {
        ++notes;
        // "1|2|3|4" is reported as "2 more lists", and three numbers on three lines as "1 more
        // line".
        tool::PrintNote(strict, tool::Where("TEXT", 0, ignored.Span),
                        std::to_string(ignored.Count) + " more " + (ignored.Lines ? "line" : "list") +
                            (ignored.Count == 1 ? "" : "s") +
                            " ignored: a TEXT holds two lists (a list of one value a line is given as - or @FILE)");
      }
    }
  }
  const bool failing = lists[0].Failure || lists[1].Failure;
  // Under strict a warning is enough to stop before the library is called. If a list failed, the
  // call still goes ahead, so that the library's message is printed first.
  if (strict && notes > 0 && !failing) return 1;

  // reported.Text holds the result when Ok is set and the error message when it is not.
  const mirdal::TReported reported = mirdal::CallReporting(op.run, input);
  if (!reported.Ok) {
    // The library's own message first, exactly; then where and what it means.
    std::fprintf(stderr, "mirdal: %s\n", reported.Text.c_str());
    const TListRead* const order[2] = {&lists[op.secondReadFirst ? 1 : 0], &lists[op.secondReadFirst ? 0 : 1]};
    for (const TListRead* list : order) {
      if (list->Failure) {
        // The place is printed only if report and library failed with the same message. Otherwise
        // the search ends at this first failing list, so that no later list is blamed, and the
        // general explanation follows instead.
        if (list->Failure->Message == reported.Text) {
          tool::PrintFailurePlace(list->Number, list->Base, *list->Failure);
          return 1;
        }
        break;
      }
    }
    if (const char* explanation = Explanation(reported.Text.c_str()))
      std::fprintf(stderr, "mirdal: %s\n", explanation);
    return 1;
  }
  // Reached with warnings under strict only when a report found a failure but the library
  // succeeded; the result is still withheld.
  if (strict && notes > 0) return 1;
  const std::string& output = reported.Text;
  // An empty result prints as an empty line. The flush belongs to the check, since output is
  // buffered and an error such as a full disk may show only then; perror needs errno as the
  // failing call left it.
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fputc('\n', stdout) == EOF ||
      std::fflush(stdout) != 0) {
    std::perror("mirdal: write");
    return 1;
  }
  return 0;
}

// A VALUE of contains: decimal digits, 0 to 2147483647.
bool ParseValue(const char* text, int32_t& value) {
  const char* const end = text + std::strlen(text);
  // from_chars accepts a leading minus for a signed type, so the first byte must be a digit; "-5"
  // and an empty argument are refused here.
  if (text == end || *text < '0' || *text > '9') return false;
  const auto [stop, ec] = std::from_chars(text, end, value);
  // ec refuses 2147483648, which does not fit int32_t, and the comparison with end refuses "12x",
  // where parsing stops at the x.
  return ec == std::errc() && stop == end;
}

// Checks the whole command line before reading the list, so a wrong VALUE is reported without
// waiting for standard input. The status that RunOneList returns becomes the exit status.
int RunCommand(tool::TOneListCommand command, const std::vector<const char*>& operands, bool strict, bool sort) {
  tool::TOneListRun run;
  run.Command = command;
  run.Strict = strict;
  run.Sort = sort;
  const bool contains = command == tool::TOneListCommand::Contains;
  if (contains) {
    if (operands.empty()) return Usage("missing LIST");
    if (operands.size() < 2) return Usage("missing VALUE");
    // Starts at 1, since operand 0 is the list.
    for (size_t i = 1; i < operands.size(); ++i) {
      int32_t value = 0;
      if (!ParseValue(operands[i], value))
        return Usage(std::string("invalid VALUE '") + operands[i] + "': expected a number from 0 to 2147483647");
      run.Values.push_back(value);
    }
  } else if (operands.size() > 1) {
    return Usage("too many arguments: give one LIST");
  }
  const char* const arg = operands.empty() ? "-" : operands[0];
  tool::TOperand list;
  // For contains, status 1 already means that a VALUE is not in the list, so a failed read must
  // return 2 to be told apart.
  if (!tool::ReadOperand(arg, list)) return contains ? 2 : 1;
  if (list.FromStream) tool::LineBreaksSeparateItems(list.Text);
  run.List.swap(list.Text);
  // The swap has already taken list.Text away; FileHint looks only at Literal and the argument.
  run.Hint = FileHint(list, arg);
  return tool::RunOneList(run);
}

// Sorts the arguments into options and the rest in one pass, so options may also follow the
// operands, as in "count 1-5 --strict". The first remaining word selects the command or operation,
// and the others are its operands.
int Run(int argc, char** argv) {
  std::vector<const char*> args;
  bool optionsEnded = false;
  bool strict = false;
  bool sort = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Only the first "--" is dropped; after it everything is an operand, a second "--" included.
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      std::fputs(kHelp, stdout);
      // Acts as soon as it is reached, so an unknown option before it wins and anything after it
      // goes unread.
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (!optionsEnded && (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0)) {
      std::fputs("mirdal " MIRDAL_VERSION_STRING "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (!optionsEnded && std::strcmp(arg, "--strict") == 0) {
      strict = true;
    } else if (!optionsEnded && std::strcmp(arg, "--sort") == 0) {
      sort = true;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      return Usage(std::string("unknown option '") + arg + "'");
    } else {
      args.push_back(arg);
    }
  }
  // Must come before args.begin() + 1 and args[0], which need at least one element.
  if (args.empty()) return Usage("missing OPERATION");
  const std::vector<const char*> operands(args.begin() + 1, args.end());
  for (const char* operand : operands)
    if (std::strcmp(operand, "@") == 0) return Usage("missing FILE after '@'");
  for (const NamedCommand& c : kCommands) {
    if (std::strcmp(args[0], c.name) != 0) continue;
    // Refused rather than ignored, so that nobody takes the output of another command for sorted.
    if (sort && c.command != tool::TOneListCommand::Normalize) return Usage("--sort is an option of normalize only");
    return RunCommand(c.command, operands, strict, sort);
  }
  for (const NamedOperation& op : kOperations) {
    if (std::strcmp(args[0], op.name) != 0) continue;
    if (sort) return Usage("--sort is an option of normalize only");
    return RunOperation(op, operands, strict);
  }
  return Usage(std::string("unknown operation '") + args[0] + "'");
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
  // Both handlers are empty and lead here; length_error, thrown when a string or vector would
  // exceed its largest size, is treated as memory running out.
  std::fputs(kOutOfMemory, stderr);
  return 1;
}
