// SPDX-License-Identifier: MIT
// What reading a range-list text did with each of its bytes, for the surfaces
// that people use (the tool, the Python package): every item with its byte
// span and the values it names, and a note wherever the lenient reader took
// the text differently from how a person would read it. The library's own
// calls never run this; it reads item by item with ReadItem, exactly as
// TIntList::ParseRanges does, so the values it reports are the values read.
#ifndef MIRDAL_RANGES_READING_REPORT_H
#define MIRDAL_RANGES_READING_REPORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirdal {

// Byte offsets into the text read: [Begin, End), counted from 0.
struct TByteSpan {
  size_t Begin = 0;
  size_t End = 0;
};

// One item as read. Span: the item without its separator and without white
// space and quotes around it (empty, at the item's first byte, for an item
// that holds nothing else). Names: whether it names any value, First..Last.
// An item with digits but no value (a range whose last number is below its
// first, "5-1") keeps its two numbers, First > Last; an item without digits
// has First = Last = 0.
struct TReportedItem {
  TByteSpan Span;
  bool Names = false;
  int32_t First = 0;
  int32_t Last = 0;
};

enum class TNoteKind {
  // Digits on both sides of ignored bytes joined into one number: "1..5"
  // (15), "1 2" (12), "0x10" (10), "1–3" with a non-ASCII dash (13).
  JoinedDigits,
  // A range that names nothing, its last number below its first: "5-1".
  EmptyRange,
  // Several "-" in one item, of which only the last counts: "1-2-3" (2-3).
  SeveralDashes,
  // Bytes ignored that are neither white space nor quotes and join no
  // digits: "a.txt", the "x" of "5x".
  IgnoredBytes,
};

// Where the reader took the text differently from how it reads. Span: the
// bytes concerned (for JoinedDigits the joined number, for IgnoredBytes from
// the first ignored byte to the last, else the item). Item: the item's text
// (its span). Sentence: the note for a person, in one line, without a
// location, e.g. "'1..5' read as 15: the digits join across '..'"; control
// bytes show escaped ("\t"), and an item over 64 bytes by its two ends.
struct TReadingNote {
  TNoteKind Kind = TNoteKind::JoinedDigits;
  TByteSpan Span;
  std::string Item;
  std::string Sentence;
};

enum class TFaultKind {
  NoNumberBefore,  // a "-" with no digits before it in its item: "-5", "1--2"
  NoNumberAfter,   // an item ending in "-": "5-"
  TooLarge,        // a number above 2147483647
};

// Why reading stopped. Message: the library's message, exactly as
// ParseRanges throws it ("'' is not a valid integer value"). Offset: the
// byte at fault (the "-" without its number, or the first digit of the
// number too large). ItemSpan and Item: the failing item, as for
// TReportedItem. Sentence: what is wrong, for a person, e.g. "'5-': the '-'
// has no number after it".
struct TReadingFailure {
  std::string Message;
  TFaultKind Kind = TFaultKind::NoNumberAfter;
  size_t Offset = 0;
  TByteSpan ItemSpan;
  std::string Item;
  std::string Sentence;
};

// Receives the report as it is made, so that a caller need not hold every
// item of a large text: the items in text order, each followed by its notes.
class TReadingSink {
 public:
  virtual ~TReadingSink() = default;
  virtual void Item(const TReportedItem& item) = 0;
  virtual void Note(const TReadingNote& note) = 0;
  // Whether Item is to be given every item (the default). A sink that looks
  // only at what is unusual says false: it is then given only the items
  // that are not plain (a number or "number-number" between separators),
  // that name nothing, or that name 0 alone, and the report reads nearly
  // every item of most lists without a look at its bytes. Asked once a
  // text.
  virtual bool TakesEveryItem() const { return true; }
};

// The whole report, held.
struct TReadingReport {
  std::vector<TReportedItem> Items;
  std::vector<TReadingNote> Notes;
  // Set when a number failed to convert; the items before the failing one
  // are in Items, and reading went no further, as ParseRanges does.
  std::optional<TReadingFailure> Failure;
};

// Reads text item by item and gives sink what it read. Returns the failure
// where ParseRanges would throw EConvertError; never throws it (only
// std::bad_alloc, and whatever sink throws).
std::optional<TReadingFailure> ReportReading(std::string_view text, TReadingSink& sink);
// The same, held in one report.
TReadingReport ReportReading(std::string_view text);

// The item that begins at `at` in text (at its start, or after a
// separator), looked at byte by byte as the grammar has it and reported to
// sink: where the next item begins, or the failure. ReportReading gives
// what this gives item after item, reading plain items faster.
struct TItemReport {
  const char* Next = nullptr;
  std::optional<TReadingFailure> Failure;
};
TItemReport ReportItem(std::string_view text, const char* at, TReadingSink& sink);

}  // namespace mirdal

#endif
