// SPDX-License-Identifier: MIT
// The table of how each item of a list was read, written a row at a time:
// the report is read twice, once to measure the columns and once to write
// the rows, so that no row is ever held.
#ifndef MIRDAL_PEOPLE_EXPLAIN_H
#define MIRDAL_PEOPLE_EXPLAIN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "people/people_text.h"
#include "ranges/reading_report.h"

namespace mirdal::people {

// Receives the table's lines, without their line breaks.
class TLineSink {
 public:
  virtual void Line(std::string_view line) = 0;

 protected:
  ~TLineSink() = default;
};

// A sink of the report of one list (its bytes as given): the items and
// their notes, whose Sentence is shown as it stands. Measures until
// StartWriting, then writes.
class TExplainTable final : public TReadingSink {
 public:
  // lines: each item placed by LINE:COLUMN (a list from a file), else by
  // its bytes.
  explicit TExplainTable(std::string_view list, bool lines = false)
      : FList(list), FLines(lines), FCounter(list) {
    if (lines) FWidths[0] = 8;  // "LINE:COL"
  }
  void Item(const TReportedItem& item) override;
  void Note(const TReadingNote& note) override;
  // After the first pass: failure, if any, is the failing item's row, the
  // last; the header goes out.
  void StartWriting(TLineSink& out, const TReadingFailure* failure);
  // After the second pass: the failing row and the line that sums up.
  void Finish(int64_t values, const TReadingFailure* failure);

  // An item's cell is cut to this many columns.
  static constexpr size_t kWidest = 40;

 private:
  struct TRow {
    std::string Bytes, Item, ReadAs, Values;
  };
  TRow RowOf(const TReportedItem& item);
  // The first cell: bytes "5-8", or "3:1".
  std::string PlaceCell(TByteSpan span);
  void Measure(const TRow& row);
  void Write(const TRow& row);

  std::string_view FList;
  bool FLines;
  TLineCounter FCounter;
  TLineSink* FOut = nullptr;
  size_t FWidths[3] = {5, 4, 7};  // "BYTES", "ITEM", "READ AS"
  size_t FItems = 0;
  size_t FNotes = 0;
  std::string FLine;  // the line being written, its room kept
};

}  // namespace mirdal::people

#endif
