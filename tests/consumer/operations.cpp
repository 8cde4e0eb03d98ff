// SPDX-License-Identifier: MIT
// A C++ program using the header-only layer mirdal.hpp: the four operations
// on two lists given apart, results whole however long, and failures as the
// library's error classes with its exact messages.
#include <mirdal.hpp>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;
int passes = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passes;
  } else {
    std::printf("FAIL %s\n", what.c_str());
    ++failures;
  }
}

// Long texts are shown by their length and ends only.
std::string Shown(std::string_view text) {
  if (text.size() <= 80) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, 30)) + "..." + std::string(text.substr(text.size() - 30)) + "' (" +
         std::to_string(text.size()) + " bytes)";
}

using Operation = std::string (*)(std::string_view, std::string_view);

struct OperationCase {
  const char* name;
  Operation run;
  std::string_view first;
  std::string_view second;
  const char* expected;
};

// Lists that the one-text form would divide or cut are each one list here.
const char kBuffer[] = "1-104-6";  // two lists side by side, with no NUL between
const OperationCase kOperationCases[] = {
    {"union", mirdal::Union, "5-7", "1-3", "5-7,1-3"},
    {"intersect", mirdal::Intersect, "3,1,2", "2,3", "3,2"},
    {"exclude", mirdal::Exclude, "1-10", "4-6", "1-3,7-10"},
    {"missing", mirdal::Missing, "1-10", "4-6,12", "12"},
    {"union of empty lists", mirdal::Union, "", "", ""},
    {"an empty first list", mirdal::Union, "", "8", "8"},
    {"an empty second list", mirdal::Exclude, "8,9", "", "8,9"},
    // A "|" of a list's own is a byte it ignores, not a divider: "1|2" is 12.
    {"'|' in a list", mirdal::Union, "1|2", "3", "12,3"},
    {"'|' at a list's end", mirdal::Union, "1|", "|2", "1,2"},
    {"quotes in a list", mirdal::Union, "'1|2'", "\"3\"", "12,3"},
    {"an unbalanced quote", mirdal::Union, "\"1", "2'", "1,2"},
    // Line breaks, and white space between numbers, separate items.
    {"line breaks in a list", mirdal::Union, "1\r\n2", "3\n", "1-3"},
    {"a column", mirdal::Union, "1\n2\n3", "", "1-3"},
    {"spaces between numbers", mirdal::Union, "1 2 3", "7", "1-3,7"},
    {"views into one buffer", mirdal::Exclude, std::string_view(kBuffer, 4), std::string_view(kBuffer + 4, 3),
     "1-3,7-10"},
};

// Runs body, which must throw Expected with className and message exactly.
template <typename Expected, typename Body>
void ExpectThrows(const std::string& name, const char* className, const std::string& message, Body body) {
  try {
    const std::string result = body();
    Check(false, name + ": no failure, result " + Shown(result));
  } catch (const Expected& e) {
    const auto* error = dynamic_cast<const mirdal::EMirdalError*>(&e);
    Check(error && std::strcmp(error->ClassName(), className) == 0 && e.what() == message,
          name + ": caught " + (error ? error->ClassName() : "?") + " " + Shown(e.what()) + ", expected " +
              className + " " + Shown(message));
  } catch (...) {
    std::string caught = "something that is no std::exception";
    try {
      throw;
    } catch (const std::exception& e) {
      caught = Shown(e.what());
    } catch (...) {
    }
    Check(false, name + ": caught another exception: " + caught);
  }
}

// Throws what ThrowReported throws for message, as the operations would.
std::string Rethrown(const std::string& message) { mirdal::ThrowReported(message); }

// Every call of mirdal_union through CallReporting, with the room it offered.
std::vector<size_t> roomsOffered;
ptrdiff_t MIRDAL_CALL CountedUnion(const char* input, char* output, size_t outputSize, char* error,
                                   size_t errorSize) {
  roomsOffered.push_back(outputSize);
  return mirdal_union(input, output, outputSize, error, errorSize);
}

void TestOperations() {
  for (const OperationCase& c : kOperationCases) {
    const std::string got = c.run(c.first, c.second);
    Check(got == c.expected, std::string(c.name) + ": " + Shown(got) + ", expected " + Shown(c.expected));
  }
}

// Values every tenth, then a range over all of them: the range is written in
// pieces around the values, a result three times as long as the lists, so
// longer than any room guessed from their length.
void TestLongResult() {
  std::string values, expected, gaps;
  for (int value = 10; value <= 1000000; value += 10) {
    values += std::to_string(value) + ",";
    gaps += std::to_string(value - 9) + "-" + std::to_string(value - 1) + ",";
  }
  values.pop_back();
  const std::string range = "0-1000009";
  expected = values + ",0-9," + gaps.substr(gaps.find(',') + 1) + "1000001-1000009";
  const std::string got = mirdal::Union(values, range);
  Check(got.size() > 1000000 && got.size() > 2 * (values.size() + range.size()) + 64,
        "the long result is not longer than a first guess: " + std::to_string(got.size()) + " bytes");
  Check(got == expected, "long union: " + Shown(got) + ", expected " + Shown(expected));

  // Through CallReporting: the first call finds its room short, the second
  // is given exactly the length it asked for, and the result is whole.
  roomsOffered.clear();
  const mirdal::TReported reported = mirdal::CallReporting(CountedUnion, mirdal::JoinLists(values, range));
  Check(reported.Ok && reported.Text == expected, "CallReporting, long result: " + Shown(reported.Text));
  Check(roomsOffered.size() == 2 && roomsOffered[1] == expected.size() + 1,
        "CallReporting, long result: " + std::to_string(roomsOffered.size()) + " calls");
  roomsOffered.clear();
  const mirdal::TReported small = mirdal::CallReporting(CountedUnion, "5-7|1-3");
  Check(small.Ok && small.Text == "5-7,1-3" && roomsOffered.size() == 1,
        "CallReporting, short result: " + Shown(small.Text) + " in " + std::to_string(roomsOffered.size()) +
            " calls");
  // A failure gives the library's message, not a result.
  const mirdal::TReported failed = mirdal::CallReporting(mirdal_union, "1-3");
  Check(!failed.Ok && failed.Text == "List index out of bounds (1)", "CallReporting, failure: " + Shown(failed.Text));
  // A message quoting a whole long input is whole as well.
  const std::string digits(1000000, '9');
  const mirdal::TReported longMessage = mirdal::CallReporting(mirdal_union, digits + "|1");
  Check(!longMessage.Ok && longMessage.Text == "'" + digits + "' is not a valid integer value",
        "CallReporting, long message: " + Shown(longMessage.Text));
}

void TestFailures() {
  const std::string convertTail = "' is not a valid integer value";
  ExpectThrows<mirdal::EConvertError>("a number too large", "EConvertError", "'2147483648' is not a valid integer value",
                                      [] { return mirdal::Union("1", "2147483648"); });
  ExpectThrows<mirdal::EConvertError>("leading zeros kept", "EConvertError",
                                      "'00002147483648' is not a valid integer value",
                                      [] { return mirdal::Intersect("00002147483648", "1"); });
  ExpectThrows<mirdal::EConvertError>("a range without its first number", "EConvertError",
                                      "'' is not a valid integer value", [] { return mirdal::Exclude("-5", "1"); });
  // missing reads its second list first.
  ExpectThrows<mirdal::EMirdalError>("missing names the second list", "EConvertError",
                                     "'99999999999' is not a valid integer value",
                                     [] { return mirdal::Missing("5-", "99999999999"); });
  // A NUL is no part of a list: the view is never read as if it ended there.
  ExpectThrows<mirdal::EReadingError>("a NUL in the first list", "EReadingError", "a NUL byte in a list",
                                      [] { return mirdal::Union(std::string_view("1\0" "2", 3), "3"); });
  ExpectThrows<mirdal::EReadingError>("a NUL in the second list", "EReadingError", "a NUL byte in a list",
                                      [] { return mirdal::Union("5", std::string_view("7\0,8", 4)); });
  const std::string digits(1000000, '7');
  ExpectThrows<std::exception>("a message a megabyte long", "EConvertError", "'" + digits + convertTail,
                               [&digits] { return mirdal::Union("1", digits); });

  // The messages of the reporting functions become the same classes: the
  // operations cannot fail with too few lists, but a caller of
  // CallReporting on one text can.
  ExpectThrows<mirdal::EStringListError>("list index", "EStringListError", "List index out of bounds (1)",
                                         [] { return Rethrown(mirdal::CallReporting(mirdal_union, "1-3").Text); });
  ExpectThrows<mirdal::EStringListError>("no list", "EStringListError", "List index out of bounds (0)",
                                         [] { return Rethrown("List index out of bounds (0)"); });
  ExpectThrows<mirdal::EOutOfMemory>("out of memory", "EOutOfMemory", "Out of memory",
                                     [] { return Rethrown("Out of memory"); });
  ExpectThrows<mirdal::EConvertError>("convert", "EConvertError", "'12x' is not a valid integer value",
                                      [] { return Rethrown("'12x' is not a valid integer value"); });
  // No message of the library: thrown as it is, not as one of its errors.
  for (const char* message : {"something else", "List index out of bounds (x)", "'1' is not"}) {
    try {
      Rethrown(message);
    } catch (const mirdal::EMirdalError& e) {
      Check(false, std::string("'") + message + "' became " + e.ClassName());
    } catch (const std::runtime_error& e) {
      Check(std::strcmp(e.what(), message) == 0, std::string("'") + message + "' became '" + e.what() + "'");
    }
  }
}

}  // namespace

int main() {
  TestOperations();
  TestLongResult();
  TestFailures();
  if (failures != 0) return 1;
  std::printf("mirdal.hpp: %d checks passed, mirdal %s\n", passes, MIRDAL_VERSION_STRING);
  return 0;
}
