// SPDX-License-Identifier: MIT
#include "people/explain.h"

#include <algorithm>

#include "mirdal_people.hpp"
#include "people/display.h"

namespace mirdal::people {

namespace {

// Counts by dividing by ten, so 0 has one digit and 1234 has four: the width of the number's text
// without making it.
size_t Digits(uint64_t v) {
  size_t digits = 1;
  for (; v >= 10; v /= 10) ++digits;
  return digits;
}

// Bytes from 0x80 up fail whether char is signed (they are negative) or not.
bool PrintableAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

// At moves FCounter, and counts again from the start of the list when the offset lies before the
// last one asked for, as when the second pass begins.
std::string TExplainTable::PlaceCell(TByteSpan span) {
  if (!FLines) return ByteRange(span.Begin, span.End);
  const TLineCounter::TLineColumn at = FCounter.At(span.Begin);
  return std::to_string(at.Line) + ":" + std::to_string(at.Column);
}

TExplainTable::TRow TExplainTable::RowOf(const TReportedItem& item) {
  TRow row;
  const size_t length = item.Span.End - item.Span.Begin;
  const std::string_view bytes = FList.substr(item.Span.Begin, length);
  row.Bytes = length == 0 ? "" : PlaceCell(item.Span);
  row.Item = length == 0 ? "(empty)" : EscapedWithin(bytes, kWidest);
  // A dash in the item's bytes keeps it a range though both ends are equal: "7-7" is read as
  // "7-7", "7" as "7".
  const bool range = item.First != item.Last || bytes.find('-') != std::string_view::npos;
  if (item.Names) {
    row.ReadAs = range ? std::to_string(item.First) + "-" + std::to_string(item.Last) : std::to_string(item.First);
    // Widened before the subtraction, so that a very wide range does not overflow; 3-7 gives 7 - 3
    // + 1 = 5.
    row.Values = std::to_string(int64_t{item.Last} - item.First + 1);
  } else {
    row.ReadAs = "nothing";
    row.Values = "0";
  }
  return row;
}

void TExplainTable::Measure(const TRow& row) {
  FWidths[0] = std::max(FWidths[0], DisplayWidth(row.Bytes));
  FWidths[1] = std::max(FWidths[1], DisplayWidth(row.Item));
  FWidths[2] = std::max(FWidths[2], DisplayWidth(row.ReadAs));
}

// Each cell must have been measured before: the padding is an unsigned subtraction, which would
// wrap for a cell wider than its column. "5-8" in a column of 5 gets 5 - 3 + 2 = 4 spaces.
void TExplainTable::Write(const TRow& row) {
  const std::string* cells[] = {&row.Bytes, &row.Item, &row.ReadAs};
  std::string& line = FLine;
  line.clear();
  for (size_t i = 0; i < 3; ++i) {
    line += *cells[i];
    line.append(FWidths[i] - DisplayWidth(*cells[i]) + 2, ' ');
  }
  line += row.Values;
  // The failing row has no values, so its padding would else end the line.
  line.erase(line.find_last_not_of(' ') + 1);
  FOut->Line(line);
}

void TExplainTable::Item(const TReportedItem& item) {
  ++FItems;
  if (FOut) {
    Write(RowOf(item));
    return;
  }
  // Measured without making the row, for the items of printable ASCII that
  // most lists are made of: each cell is as wide as it has bytes.
  const size_t length = item.Span.End - item.Span.Begin;
  const std::string_view bytes = FList.substr(item.Span.Begin, length);
  if (length == 0 || !item.Names || !PrintableAscii(bytes)) {
    Measure(RowOf(item));
    return;
  }
  // Must give the width of PlaceCell's text: a span of 4 to 8 is "5-8", 1 + 1 + 1 columns, and a
  // single byte is one number.
  size_t byteRange = Digits(item.Span.Begin + 1) + (length > 1 ? 1 + Digits(item.Span.End) : 0);
  if (FLines) {
    const TLineCounter::TLineColumn at = FCounter.At(item.Span.Begin);
    byteRange = Digits(at.Line) + 1 + Digits(at.Column);
  }
  const bool range = item.First != item.Last || bytes.find('-') != std::string_view::npos;
  const size_t readAs =
      Digits(static_cast<uint64_t>(item.First)) + (range ? 1 + Digits(static_cast<uint64_t>(item.Last)) : 0);
  FWidths[0] = std::max(FWidths[0], byteRange);
  // An item of 50 bytes is cut to 37 and "...", which is kWidest again.
  FWidths[1] = std::max(FWidths[1], std::min(length, kWidest));
  FWidths[2] = std::max(FWidths[2], readAs);
}

// Notes take no part in the widths; when written, they start under the ITEM column.
void TExplainTable::Note(const TReadingNote& note) {
  ++FNotes;
  if (FOut) FOut->Line(std::string(FWidths[0] + 2, ' ') + "note: " + note.Sentence);
}

// The failing row is measured here, before the header fixes the layout. Setting FOut turns Item
// and Note from measuring to writing, and the counts start over so that the second pass does not
// double them.
void TExplainTable::StartWriting(TLineSink& out, const TReadingFailure* failure) {
  if (failure) {
    const TByteSpan span = failure->ItemSpan;
    Measure({PlaceCell(span), EscapedWithin(FList.substr(span.Begin, span.End - span.Begin), kWidest), "(fails)", ""});
  }
  FOut = &out;
  FItems = FNotes = 0;
  Write({FLines ? "LINE:COL" : "BYTES", "ITEM", "READ AS", "VALUES"});
}

// Needs StartWriting first, with the same failure, for FOut and for the widths of the failing row.
// FItems holds the items read before the failure: after 3, item 4 failed.
void TExplainTable::Finish(int64_t values, const TReadingFailure* failure) {
  const std::string notes = std::to_string(FNotes) + (FNotes == 1 ? " note" : " notes");
  if (failure) {
    const TByteSpan span = failure->ItemSpan;
    Write({PlaceCell(span), EscapedWithin(FList.substr(span.Begin, span.End - span.Begin), kWidest), "(fails)", ""});
    FOut->Line(std::to_string(FItems) + (FItems == 1 ? " item" : " items") + " read, then item " +
               std::to_string(FItems + 1) + " failed; " + notes);
  } else {
    FOut->Line(std::to_string(FItems) + (FItems == 1 ? " item; " : " items; ") + "the list holds " +
               std::to_string(values) + (values == 1 ? " value; " : " values; ") + notes);
  }
}

}  // namespace mirdal::people
