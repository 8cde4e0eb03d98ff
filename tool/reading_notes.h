// SPDX-License-Identifier: MIT
// What the tool says on standard error about reading a list: the notes of
// the reading report as warnings (or, with --strict, as errors), and where a
// list failed to read. Byte offsets count from 1, both ends included, as
// `cut -b` counts, in the bytes as given: the argument, the file, standard
// input, or the whole TEXT of the one-text form.
#ifndef MIRDAL_TOOL_READING_NOTES_H
#define MIRDAL_TOOL_READING_NOTES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ranges/reading_report.h"

namespace tool {

// "5-8", "3": the bytes of span, base being where the list begins in the
// bytes as given (non-zero for the lists of a TEXT).
std::string ByteRange(size_t base, mirdal::TByteSpan span);
// "list 2, bytes 5-8", "list 1, byte 3".
std::string Where(const std::string& what, size_t base, mirdal::TByteSpan span);

// Prints one line on standard error: "mirdal: warning: WHERE: SENTENCE", or
// with strict "mirdal: WHERE: SENTENCE".
void PrintNote(bool strict, const std::string& where, const std::string& sentence);

// Prints the notes of one list as they come, the first few of them and then
// how many more there were, so that a list of a million odd items does not
// bury the answer.
class TNotePrinter final : public mirdal::TReadingSink {
 public:
  // hint: added to the first note on an item that names nothing for want of
  // digits (for a file name given as a list: how to read the file).
  TNotePrinter(int list, size_t base, bool strict, std::string hint = {});
  void Item(const mirdal::TReportedItem&) override {}
  void Note(const mirdal::TReadingNote& note) override;
  // The line on the notes not shown, if any.
  void Finish();
  size_t Notes() const { return FNotes; }

 private:
  static constexpr size_t kShown = 10;
  std::string FList;
  size_t FBase;
  bool FStrict;
  std::string FHint;
  size_t FNotes = 0;
};

// The second line of a failure, after the library's own message: where it
// is and what is wrong, e.g. "mirdal: list 1, byte 2: '5-': the '-' has no
// number after it (a range is FIRST-LAST)".
void PrintFailurePlace(int list, size_t base, const mirdal::TReadingFailure& failure);

// Reads a list for the tool: prints its notes, returns its failure if any.
std::optional<mirdal::TReadingFailure> ReadWithNotes(std::string_view list, int number, size_t base, bool strict,
                                                     size_t& notes, const std::string& hint = {});

}  // namespace tool

#endif
