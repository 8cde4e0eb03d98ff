// SPDX-License-Identifier: MIT
#include "tool/reading_notes.h"

#include <cstdio>
#include <utility>

namespace tool {

// Turns a half-open span counted from 0 into inclusive positions counted from 1. With base 0,
// Begin 4 and End 8 give "5-8"; with base 10 the same span gives "15-18".
std::string ByteRange(size_t base, mirdal::TByteSpan span) {
  const size_t first = base + span.Begin + 1;
  // An empty span is treated as one byte long, so last never falls below first.
  const size_t last = base + (span.End > span.Begin ? span.End : span.Begin + 1);
  if (first == last) return std::to_string(first);
  return std::to_string(first) + "-" + std::to_string(last);
}

std::string Where(const std::string& what, size_t base, mirdal::TByteSpan span) {
  // Must agree with ByteRange: empty and one-byte spans both print a single number there.
  const bool one = span.End <= span.Begin + 1;
  return what + (one ? ", byte " : ", bytes ") + ByteRange(base, span);
}

void PrintNote(bool strict, const std::string& where, const std::string& sentence) {
  std::fprintf(stderr, "mirdal: %s%s: %s\n", strict ? "" : "warning: ", where.c_str(), sentence.c_str());
}

TNotePrinter::TNotePrinter(int list, size_t base, bool strict, std::string hint)
    : FList("list " + std::to_string(list)), FBase(base), FStrict(strict), FHint(std::move(hint)) {}

void TNotePrinter::Note(const mirdal::TReadingNote& note) {
  // Notes past the tenth are still counted, because Finish and strict callers need the full
  // number. They return before the hint is looked at.
  if (++FNotes > kShown) return;
  std::string sentence = note.Sentence;
  // Words without digits where a list was expected: most likely a file
  // meant to be read.
  if (!FHint.empty() && note.Kind == mirdal::TNoteKind::IgnoredBytes &&
      note.Item.find_first_of("0123456789") == std::string::npos) {
    sentence += " (" + FHint + ")";
    FHint.clear();  // once is enough
  }
  PrintNote(FStrict, Where(FList, FBase, note.Span), sentence);
}

// Call this after the last note. With 12 notes it reports 2 more; with 10 or fewer it prints
// nothing.
void TNotePrinter::Finish() {
  if (FNotes <= kShown) return;
  const size_t more = FNotes - kShown;
  std::fprintf(stderr, "mirdal: %s%s: %zu more note%s like these ('mirdal explain' shows them all)\n",
               FStrict ? "" : "warning: ", FList.c_str(), more, more == 1 ? "" : "s");
}

void PrintFailurePlace(int list, size_t base, const mirdal::TReadingFailure& failure) {
  // The span covers one byte, so the place is a single position: base 0 and Offset 1 give "byte
  // 2".
  const std::string where = Where("list " + std::to_string(list), base, {failure.Offset, failure.Offset + 1});
  std::fprintf(stderr, "mirdal: %s: %s\n", where.c_str(), failure.Sentence.c_str());
}

std::optional<mirdal::TReadingFailure> ReadWithNotes(std::string_view list, int number, size_t base, bool strict,
                                                     size_t& notes, const std::string& hint) {
  TNotePrinter printer(number, base, strict, hint);
  std::optional<mirdal::TReadingFailure> failure = mirdal::ReportReading(list, printer);
  printer.Finish();
  // Added to, not assigned, so a caller can total several lists and must set the starting value.
  // Notes from before a failure count too.
  notes += printer.Notes();
  return failure;
}

}  // namespace tool
