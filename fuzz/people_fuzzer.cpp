// SPDX-License-Identifier: MIT
// Fuzz target of the layer for people (mirdal_people), in the layout of the
// other targets (fuzz_call.h: byte 0 chooses the operation, the rest is the
// text), so that their corpora serve it too:
//   - the one-text form gives what libmirdal's exported function gives for
//     the same text: the same result, or the same failure and message;
//   - the text read as a person's list, and the text cut in two as two
//     lists, never crash, and every place the layer gives (notes, items,
//     the failure) lies within its list, its line and column those of its
//     first byte; items come in order, apart;
//   - normalize gives the same whether the items are asked for (the list
//     read whole) or not (read in pieces).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_call.h"
#include "mirdal.h"
#include "mirdal_people.h"

namespace {

using TExport = ptrdiff_t (*)(const char*, char*, size_t, char*, size_t);
constexpr TExport kExports[] = {mirdal_union, mirdal_intersect, mirdal_exclude, mirdal_missing};
constexpr int kLayerOperations[] = {MIRDAL_PEOPLE_UNION, MIRDAL_PEOPLE_INTERSECT, MIRDAL_PEOPLE_EXCLUDE,
                                    MIRDAL_PEOPLE_MISSING};

struct TSeen {
  std::vector<std::string_view> Lists;  // the places' lists, from 1; [0] the text of the one-text form
  bool OneText = false;
  std::string Written;
  int FailureKind = 0;
  std::string Message;
  std::string Problem;  // the first place found wrong
  size_t LastItemEnd = 0;
  size_t LastItemList = 0;
  size_t Notes = 0;
};

// Line and column of offset in text, counted as people count them: a line
// ends at LF, at CR LF or at CR alone; a column is a character of UTF-8; a
// byte-order mark that the reading for people skips (skipsMark) is none.
void LineColumn(std::string_view text, size_t offset, bool skipsMark, size_t& line, size_t& column) {
  line = 1;
  column = 1;
  const bool mark = skipsMark && offset >= 3 && text.substr(0, 3) == "\xef\xbb\xbf";
  for (size_t i = mark ? 3 : 0; i < offset && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xc0) != 0x80) {
      ++column;
    }
  }
}

void Check(TSeen& seen, const char* what, const mirdal_people_place& place) {
  if (!seen.Problem.empty()) return;
  if (place.list >= seen.Lists.size() || (place.list == 0 && !seen.OneText)) {
    seen.Problem = std::string(what) + " of list " + std::to_string(place.list);
    return;
  }
  const std::string_view list = seen.Lists[place.list];
  if (place.begin > place.end || place.end > list.size()) {
    seen.Problem = std::string(what) + " at [" + std::to_string(place.begin) + ", " + std::to_string(place.end) +
                   ") of a list of " + std::to_string(list.size()) + " bytes";
    return;
  }
  size_t line = 0, column = 0;
  LineColumn(list, place.begin, !seen.OneText, line, column);
  if (line != place.line || column != place.column)
    seen.Problem = std::string(what) + " at byte " + std::to_string(place.begin) + " placed at " +
                   std::to_string(place.line) + ":" + std::to_string(place.column) + ", not " +
                   std::to_string(line) + ":" + std::to_string(column);
}

int Write(void* context, const char* bytes, size_t size) {
  static_cast<TSeen*>(context)->Written.append(bytes, size);
  return 1;
}

int Note(void* context, const mirdal_people_note* note) {
  auto& seen = *static_cast<TSeen*>(context);
  Check(seen, "a note", note->place);
  if (note->sentence_size == 0 && seen.Problem.empty()) seen.Problem = "a note that says nothing";
  return 1;
}

int Item(void* context, const mirdal_people_item* item) {
  auto& seen = *static_cast<TSeen*>(context);
  Check(seen, "an item", item->place);
  if (!seen.Problem.empty()) return 1;
  // Items of one list follow one another, a separator apart.
  if (item->place.list == seen.LastItemList && seen.LastItemEnd != SIZE_MAX && item->place.begin <= seen.LastItemEnd)
    seen.Problem = "an item at " + std::to_string(item->place.begin) + " after one ending at " +
                   std::to_string(seen.LastItemEnd);
  if (item->names && (item->first < 0 || item->first > item->last)) seen.Problem = "an item names a bad range";
  seen.LastItemList = item->place.list;
  seen.LastItemEnd = item->place.end;
  return 1;
}

void Failure(void* context, const mirdal_people_failure* failure) {
  auto& seen = *static_cast<TSeen*>(context);
  seen.FailureKind = failure->kind;
  seen.Message.assign(failure->message, failure->message_size);
  if (failure->placed) {
    Check(seen, "the failure", failure->place);
    Check(seen, "the failing item", failure->item_place);
  }
}

int Run(TSeen& seen, int operation, unsigned flags, const std::vector<mirdal_people_list>& lists,
        bool items = true) {
  seen.LastItemList = 0;
  seen.LastItemEnd = SIZE_MAX;
  mirdal_people_call call{};
  call.size = sizeof call;
  call.operation = operation;
  call.flags = flags;
  call.lists = lists.data();
  call.list_count = lists.size();
  call.context = &seen;
  call.write = Write;
  call.note = Note;
  call.failure = Failure;
  call.item = items ? Item : nullptr;
  const int kind = mirdal_people_run(&call);
  seen.Notes = call.notes;
  return kind;
}

[[noreturn]] void Failed(const fuzz::TCall& call, const std::string& what) { fuzz::Fault(call, "people: " + what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TCall call = fuzz::Decode(data, size);
  const std::string& text = call.text;
  const mirdal_people_list whole = {text.data(), text.size()};

  // The one-text form against the library: the text up to its first NUL.
  {
    const std::string seenText = call.Seen();
    const TExport exported = kExports[call.operation];
    std::string error(seenText.size() + 64, '\0');
    const ptrdiff_t length = exported(seenText.c_str(), nullptr, 0, error.data(), error.size());
    std::string want, message;
    if (length >= 0) {
      want.assign(static_cast<size_t>(length) + 1, '\0');
      exported(seenText.c_str(), want.data(), want.size(), nullptr, 0);
      want.resize(static_cast<size_t>(length));
    } else {
      message = error.c_str();
    }
    TSeen seen;
    // Places of the one-text form: 0 the text, 1 and 2 its lists, all
    // counted in the text.
    seen.Lists = {text, text, text};
    seen.OneText = true;
    const int kind = Run(seen, kLayerOperations[call.operation], MIRDAL_PEOPLE_ONE_TEXT, {whole});
    if (!seen.Problem.empty()) Failed(call, "one-text form: " + seen.Problem);
    if (length >= 0 && (kind != MIRDAL_PEOPLE_OK || seen.Written != want))
      Failed(call, "one-text form gave kind " + std::to_string(kind) + " \"" + fuzz::Escaped(seen.Written) +
                      "\" (" + seen.Message + "), the library \"" + fuzz::Escaped(want) + "\"");
    if (length < 0) {
      const int libraryKind = mirdal_error_kind_of(message.c_str());
      if (kind != libraryKind || seen.Message != message || !seen.Written.empty())
        Failed(call, "one-text form failed as " + std::to_string(kind) + " \"" + seen.Message +
                        "\", the library as " + std::to_string(libraryKind) + " \"" + message + "\"");
    }
  }

  // The text as a person's list, and cut in two as two lists (at the
  // middle, so that a list may end inside an item or a character).
  {
    TSeen seen;
    seen.Lists = {std::string_view(), text};
    for (const int operation : {MIRDAL_PEOPLE_COUNT, MIRDAL_PEOPLE_EXPLAIN}) {
      seen.Written.clear();
      const int kind = Run(seen, operation, 0, {whole});
      if (!seen.Problem.empty()) Failed(call, "one list: " + seen.Problem);
      if (kind == MIRDAL_PEOPLE_FAILED_CALL || kind == MIRDAL_PEOPLE_FAILED_STOPPED)
        Failed(call, "one list failed as " + std::to_string(kind) + ": " + seen.Message);
    }
    TSeen read, inPieces;
    read.Lists = inPieces.Lists = seen.Lists;
    const unsigned flags = (size & 2) ? MIRDAL_PEOPLE_SORT : 0;
    const int wholeKind = Run(read, MIRDAL_PEOPLE_NORMALIZE, flags, {whole});
    const int piecesKind = Run(inPieces, MIRDAL_PEOPLE_NORMALIZE, flags, {whole}, false);
    if (!inPieces.Problem.empty()) Failed(call, "one list in pieces: " + inPieces.Problem);
    if (wholeKind != piecesKind || read.Written != inPieces.Written || read.Message != inPieces.Message ||
        read.Notes != inPieces.Notes)
      Failed(call, "normalize read whole gave " + std::to_string(wholeKind) + " \"" +
                       fuzz::Escaped(read.Written) + "\" (" + read.Message + ", " + std::to_string(read.Notes) +
                       " notes), in pieces " + std::to_string(piecesKind) + " \"" + fuzz::Escaped(inPieces.Written) +
                       "\" (" + inPieces.Message + ", " + std::to_string(inPieces.Notes) + " notes)");
    const size_t half = text.size() / 2;
    const std::string_view first(text.data(), half), second(text.data() + half, text.size() - half);
    TSeen two;
    two.Lists = {std::string_view(), first, second};
    const int kind = Run(two, kLayerOperations[call.operation], MIRDAL_PEOPLE_STRICT * (size & 1),
                         {{first.data(), first.size()}, {second.data(), second.size()}});
    if (!two.Problem.empty()) Failed(call, "two lists: " + two.Problem);
    if (kind == MIRDAL_PEOPLE_FAILED_CALL || kind == MIRDAL_PEOPLE_FAILED_STOPPED)
      Failed(call, "two lists failed as " + std::to_string(kind) + ": " + two.Message);
  }
  return 0;
}
