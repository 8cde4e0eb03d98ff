// SPDX-License-Identifier: MIT
// The table of people's lists through C++, by mirdal.hpp alone: each row's
// answer, notes and failure as the table has them.
#include <gtest/gtest.h>

#include <mirdal.hpp>

#include <string>
#include <vector>

#include "people_cases.h"

namespace {

// Runs each row of the table through the C++ calls and compares two strings, the result and the
// notes, with the row's own. RunRow picks the call by the row's command, gathers notes through a
// callback while the call runs, and folds a thrown library error into the same two strings.
// Expected failures are therefore ordinary rows.
const char* KindName(mirdal::TNote::TKind kind) {
  switch (kind) {
    case mirdal::TNote::TKind::JoinedDigits: return "joined";
    case mirdal::TNote::TKind::EmptyRange: return "empty-range";
    case mirdal::TNote::TKind::SeveralDashes: return "dashes";
    case mirdal::TNote::TKind::IgnoredBytes: return "ignored";
    case mirdal::TNote::TKind::ZerosOnly: return "zeros";
    case mirdal::TNote::TKind::Utf16: return "utf16";
    case mirdal::TNote::TKind::NoValues: return "no-values";
    case mirdal::TNote::TKind::FormChanged: return "form-changed";
    default: return "other";
  }
}

std::string Where(const mirdal::TPlace& place) {
  // Begin counts from zero and the table from one: List 1 with Begin 3 gives "1:4".
  return std::to_string(place.List) + ":" + std::to_string(place.Begin + 1);
}

// The answer to a row and its notes, in the table's words.
struct TOutcome {
  std::string Result, Notes;
};

TOutcome RunRow(const people_cases::TRow& row) {
  TOutcome outcome;
  std::vector<std::string> notes;
  mirdal::TReading reading;
  reading.Notes = [&notes](const mirdal::TNote& note) {
    notes.push_back(Where(note.Place) + ":" + KindName(note.Kind));
  };
  // The views point into the row's strings, so the row must outlive the calls below.
  const std::vector<std::string_view> lists(row.Lists.begin(), row.Lists.end());
  // Needs at least one list, which Read ensures; with exactly one, rest is empty.
  const std::vector<std::string_view> rest(lists.begin() + 1, lists.end());
  // "union --sort": the list written ascending.
  const std::string suffix = " --sort";
  // The size test comes first so that the subtraction can't wrap. "union --sort" has 12 characters
  // and the suffix 7, so the comparison starts at 5 and c becomes "union".
  const bool sorted = row.Command.size() > suffix.size() &&
                      row.Command.compare(row.Command.size() - suffix.size(), suffix.size(), suffix) == 0;
  const std::string c = sorted ? row.Command.substr(0, row.Command.size() - suffix.size()) : row.Command;
  reading.Sort = sorted;
  try {
    if ((c == "union" || c == "intersect") && lists.size() == 1) {
      // One list of union or intersect is one argument, as the front ends
      // give it.
      mirdal::TCall call;
      call.Command = c == "union" ? mirdal::TCommand::Union : mirdal::TCommand::Intersect;
      call.Lists = lists;
      call.OneArgument = true;
      call.Write = [&outcome](std::string_view text) {
        // Appends, so an answer written in several pieces comes out whole.
        outcome.Result += text;
        return true;
      };
      mirdal::Run(call, reading);
    } else if (c == "union") outcome.Result = mirdal::Union(lists, reading);
    else if (c == "intersect") outcome.Result = mirdal::Intersect(lists, reading);
    else if (c == "exclude") outcome.Result = mirdal::Exclude(lists.at(0), lists.at(1), reading);
    else if (c == "missing") outcome.Result = mirdal::Missing(lists.at(0), lists.at(1), reading);
    else if (c == "normalize" || c == "sort" || c == "count" || c == "expand") {
      mirdal::TCall call;
      call.Command = c == "count" ? mirdal::TCommand::Count
                     : c == "expand" ? mirdal::TCommand::Expand : mirdal::TCommand::Normalize;
      // The "sort" command is Normalize with this flag set, while a " --sort" suffix goes through
      // reading.Sort.
      call.Sort = c == "sort";
      call.Lists = lists;
      call.Write = [&outcome](std::string_view text) {
        outcome.Result += text;
        return true;
      };
      const mirdal::TAnswer answer = mirdal::Run(call, reading);
      // The count comes from the returned answer and replaces any text written.
      if (c == "count") outcome.Result = std::to_string(answer.Count);
      // Drops the last character written, so the table's result stands without it; the check is
      // needed because pop_back on an empty string is undefined.
      if (c == "expand" && !outcome.Result.empty()) outcome.Result.pop_back();
    } else if (c == "contains") {
      // The first list is the one searched, and the remaining ones are what it must hold.
      outcome.Result = mirdal::Contains(lists.at(0), {}, rest, reading) ? "yes" : "no";
    } else {
      ADD_FAILURE() << "line " << row.Line << ": unknown command " << c;
    }
  } catch (const mirdal::EMirdalError& e) {
    // Replaces any part of an answer written before the failure.
    outcome.Result = std::string("!") + e.what();
    // The pointer form of the cast gives null for an error that carries no place, and then no "!"
    // note is added. Notes reported before the failure stay ahead of it.
    if (const auto* placed = dynamic_cast<const mirdal::TPlaced*>(&e)) notes.push_back("!" + Where(placed->Place()));
  }
  for (const std::string& note : notes) outcome.Notes += (outcome.Notes.empty() ? "" : " ") + note;
  // A row without notes has "-" in the table, not an empty field.
  if (outcome.Notes.empty()) outcome.Notes = "-";
  return outcome;
}

TEST(PeopleCases, EveryRowThroughCxx) {
  const std::vector<people_cases::TRow> rows = people_cases::Read(MIRDAL_PEOPLE_CASES_FILE);
  // Stops the test when the table is unexpectedly short, as a loop over few or no rows would pass
  // unnoticed.
  ASSERT_GE(rows.size(), 30u);
  for (const people_cases::TRow& row : rows) {
    SCOPED_TRACE("line " + std::to_string(row.Line) + ": " + row.Name);
    const TOutcome got = RunRow(row);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(got.Result, row.Result);
    EXPECT_EQ(got.Notes, row.Notes);
  }
}

}  // namespace
