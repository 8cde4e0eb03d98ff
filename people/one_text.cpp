// SPDX-License-Identifier: MIT
// The one operand text of the library ("1-10|4-6"), read exactly as the
// library reads it; and the front ends' rule for a single argument.
#include <algorithm>

#include "exports/split_operands.h"
#include "mirdal_errors.hpp"
#include "people/call.h"

namespace mirdal::people {

// The one-text form: the text divided and read as the library does.
void TCall::ReadOneText() {
  if (FCall.list_count != 1) throw CallFailure("the one-text form takes one text");
  const std::string_view given = ListAt(0);
  TListText whole;
  whole.Number = 0;
  whole.Given = given;
  whole.OfText = true;
  // The library reads its text up to the first NUL.
  const std::string_view seen = given.substr(0, std::min(given.find('\0'), given.size()));
  if (seen.size() < given.size())
    Note(whole, MIRDAL_PEOPLE_NUL_ENDS_TEXT, {seen.size(), given.size()},
         "a NUL byte ends the text; the " + std::to_string(given.size() - seen.size()) +
             " bytes from it on are ignored",
         {});
  const TOperands pieces = SplitOperands(seen);
  if (pieces.Count < 2) {
    TPersonFailure f;
    f.Kind = MIRDAL_PEOPLE_FAILED_LIST_INDEX;
    f.Message = EStringListError(pieces.Count).what();
    f.Sentence = "expected two lists: separate them with '|' or a line break";
    throw TFailed{std::move(f)};
  }
  FLists.resize(2);
  for (size_t i = 0; i < 2; ++i) {
    TListText& list = FLists[i];
    list.Number = i + 1;
    list.Given = given;
    list.OfText = true;
    list.Base = static_cast<size_t>(pieces.Pieces[i].data() - seen.data());
    list.Read = pieces.Pieces[i];
    ReadFor(list, nullptr);
  }
  // The pieces after the first two, which the library never reads: how
  // many, the bytes they cover, and whether line breaks alone divide them.
  size_t count = 0, first = 0, last = 0;
  bool lines = true;
  size_t next = FLists[1].Base + FLists[1].Read.size();
  while (next < seen.size()) {
    if (seen[next] == '|') lines = false;
    ++next;
    const std::string_view rest = seen.substr(next);
    const TOperands more = SplitOperands(rest);
    if (more.Count == 0) break;
    const size_t begin = next + static_cast<size_t>(more.Pieces[0].data() - rest.data());
    if (count == 0) first = begin;
    last = begin + more.Pieces[0].size();
    ++count;
    next = last;
  }
  if (count > 0)
    Note(whole, MIRDAL_PEOPLE_MORE_LISTS, {first, last},
         std::to_string(count) + " more " + (lines ? "line" : "list") + (count == 1 ? "" : "s") +
             " ignored: a text holds two lists",
         {});
}

// Whether the call's one list is the library's operand text: asked for
// always, or by the rule of the front ends whose one argument may be either
// (see MIRDAL_PEOPLE_ONE_ARGUMENT).
bool TCall::OneText() const {
  if ((FCall.flags & MIRDAL_PEOPLE_ONE_TEXT) != 0) return true;
  if ((FCall.flags & MIRDAL_PEOPLE_ONE_ARGUMENT) == 0 || FCall.list_count != 1) return false;
  const int op = FCall.operation;
  if (op == MIRDAL_PEOPLE_EXCLUDE || op == MIRDAL_PEOPLE_MISSING) return true;
  return ListAt(0).find('|') != std::string_view::npos;
}

// A single list of union or intersect that 1.3's front ends read as the
// operand text of two lists: a note at the line break that divided it.
void TCall::FormChanged() {
  if ((FCall.flags & MIRDAL_PEOPLE_ONE_ARGUMENT) == 0 || FCall.list_count != 1) return;
  const std::string_view given = ListAt(0);
  const std::string_view seen = given.substr(0, std::min(given.find('\0'), given.size()));
  const TOperands pieces = SplitOperands(seen);
  if (pieces.Count < 2) return;
  const size_t end = static_cast<size_t>(pieces.Pieces[0].data() - seen.data()) + pieces.Pieces[0].size();
  const size_t at = std::min(seen.find_first_of("\r\n", end), seen.size());
  Note(FLists[0], MIRDAL_PEOPLE_FORM_CHANGED, {at, at + 1},
       "read as one list: before 1.4 a single list was divided at this line break into two lists (to give two "
       "lists, separate them with '|')",
       {});
}

}  // namespace mirdal::people
