// SPDX-License-Identifier: MIT
#include "tool/one_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "mirdal_errors.hpp"
#include "ranges/int_list.h"
#include "ranges/reading_report.h"
#include "tool/reading_notes.h"

namespace tool {

namespace {

// Output through a block of its own: expand writes billions of lines.
class TOutput {
 public:
  // Bytes go into FBlock, and a piece that no longer fits makes the block flush first. FUsed is at
  // most sizeof FBlock, so the subtraction cannot wrap. With 65530 bytes used, a piece of 10
  // triggers the flush and then starts an empty block.
  void Put(std::string_view bytes) {
    if (bytes.size() > sizeof FBlock - FUsed) Flush();
    // Even an empty block cannot hold this piece, so it goes straight to stdout. The flush above
    // has already run, which keeps the bytes in order.
    if (bytes.size() > sizeof FBlock) {
      FFailed |= std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size();
      return;
    }
    std::memcpy(FBlock + FUsed, bytes.data(), bytes.size());
    FUsed += bytes.size();
  }
  void Line(std::string_view bytes) {
    Put(bytes);
    Put("\n");
  }
  // Whether everything was written; says why not.
  bool Finish() {
    // The last block may be partly filled, so nothing is complete until this runs. The fflush
    // after it matters too: stdio may still hold bytes, and a full disk can show up only there.
    Flush();
    if (!FFailed && std::fflush(stdout) == 0) return true;
    std::perror("mirdal: write");
    return false;
  }
  // A write that failed ends the output early (a closed pipe, a full disk).
  bool Failed() const { return FFailed; }

 private:
  // The block is emptied even when the write fails, so Put can carry on. FFailed is never reset,
  // so one early failure still makes Finish return false.
  void Flush() {
    if (FUsed > 0) FFailed |= std::fwrite(FBlock, 1, FUsed, stdout) != FUsed;
    FUsed = 0;
  }
  char FBlock[1 << 16];
  size_t FUsed = 0;
  bool FFailed = false;
};

// The members one a line, a block at a time.
bool Expand(const mirdal::TIntList& list, TOutput& out) {
  // "-2147483648" takes 11 bytes. The limit passed to to_chars leaves one byte free for the line
  // feed.
  char digits[16];
  for (const mirdal::TRun& run : list.Runs()) {
    // The counter has 64 bits so that it can step past a Last of 2147483647 and end the loop. A
    // 32-bit one would overflow there.
    for (int64_t v = run.First; v <= run.Last; ++v) {
      char* const end = std::to_chars(digits, digits + sizeof digits - 1, v).ptr;
      *end = '\n';
      out.Put(std::string_view(digits, static_cast<size_t>(end + 1 - digits)));
      // This leaves only the inner loop; the same test after it stops the remaining runs. A
      // failure becomes visible when a block is flushed, not at the line that filled it.
      if (out.Failed()) break;
    }
    if (out.Failed()) break;
  }
  return out.Finish();
}

// The members in ascending order, written compactly.
std::string SortedText(const mirdal::TIntList& list) {
  // The sort works on a local copy, so the order of the runs in list stays as it was.
  mirdal::TRuns runs = list.Runs();
  std::sort(runs.begin(), runs.end(), [](const mirdal::TRun& a, const mirdal::TRun& b) { return a.First < b.First; });
  std::string ranges;
  // Runs 7 to 7 and 1 to 3 become "1-3,7-7,": a single value is written as a range as well.
  // Parsing this text builds a list in ascending order, and FormatRanges then chooses the compact
  // form.
  for (const mirdal::TRun& run : runs) ranges += std::to_string(run.First) + "-" + std::to_string(run.Last) + ",";
  mirdal::TIntList sorted;
  sorted.ParseRanges(ranges);
  return sorted.FormatRanges();
}

// An item as the table shows it: control bytes escaped, long ones cut.
std::string Cell(std::string_view bytes) {
  // The limit counts bytes of the item before escaping, so a cell can be wider: 40 control bytes
  // give 160 characters, plus "..." if more follow.
  constexpr size_t kWidest = 40;
  std::string cell;
  for (const char c : bytes.substr(0, kWidest)) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
    // bytes. The cast keeps them out of it.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      cell += hex;
    } else {
      cell += c;
    }
  }
  if (bytes.size() > kWidest) cell += "...";
  return cell;
}

struct TRow {
  std::string Bytes, Item, ReadAs, Values;
  std::vector<mirdal::TReadingNote> Notes;
};

// The report as rows of a table, each item with its notes.
class TRows final : public mirdal::TReadingSink {
 public:
  // FList is a view, so the list's text must outlive this object.
  explicit TRows(std::string_view list) : FList(list) {}
  void Item(const mirdal::TReportedItem& item) override {
    TRow row;
    const size_t length = item.Span.End - item.Span.Begin;
    // ByteRange names one position even for an empty span, so an empty item gets a blank cell
    // instead.
    row.Bytes = length == 0 ? "" : ByteRange(0, item.Span);
    row.Item = length == 0 ? "(empty)" : Cell(FList.substr(item.Span.Begin, length));
    // The text is searched for '-' because "5-5" has equal ends, yet should be shown as "5-5" and
    // not as "5".
    const bool range = item.First != item.Last || FList.substr(item.Span.Begin, length).find('-') != std::string_view::npos;
    if (item.Names) {
      row.ReadAs = range ? std::to_string(item.First) + "-" + std::to_string(item.Last) : std::to_string(item.First);
      // Subtracting in 64 bits matters for wide ranges: 0-2147483647 holds 2147483648 values, one
      // more than an int32_t can hold.
      row.Values = std::to_string(int64_t{item.Last} - item.First + 1);
    } else {
      row.ReadAs = "nothing";
      row.Values = "0";
    }
    Rows.push_back(std::move(row));
  }
  void Note(const mirdal::TReadingNote& note) override {
    // A note belongs to the item reported last, so Item must have been called before the first
    // Note.
    Rows.back().Notes.push_back(note);
    ++Notes;
  }
  std::vector<TRow> Rows;
  size_t Notes = 0;

 private:
  std::string_view FList;
};

// The table; on a failure, the failing item as its last row.
bool Explain(TRows& rows, int64_t values, std::string_view list, const mirdal::TReadingFailure* failure) {
  TOutput out;
  // Counted before the failing item gets its row, so the summary line gives only the items that
  // were read.
  const size_t items = rows.Rows.size();
  if (failure) {
    const mirdal::TByteSpan span = failure->ItemSpan;
    // This row must be in place before the widths are measured. Otherwise a longer failing item
    // would make the padding subtraction in line wrap around.
    rows.Rows.push_back({ByteRange(0, span), Cell(list.substr(span.Begin, span.End - span.Begin)), "(fails)", "", {}});
  }
  size_t widths[3] = {5, 4, 7};  // "BYTES", "ITEM", "READ AS"
  for (const TRow& row : rows.Rows) {
    widths[0] = std::max(widths[0], row.Bytes.size());
    widths[1] = std::max(widths[1], row.Item.size());
    widths[2] = std::max(widths[2], row.ReadAs.size());
  }
  auto line = [&](const std::string& bytes, const std::string& item, const std::string& readAs,
                  const std::string& count) {
    // Each column is padded to its width plus two spaces: "1-3" in a column of width 5 gets 4. An
    // empty last cell would leave blanks at the end, which the erase removes.
    std::string text = bytes + std::string(widths[0] - bytes.size() + 2, ' ') + item +
                       std::string(widths[1] - item.size() + 2, ' ') + readAs +
                       std::string(widths[2] - readAs.size() + 2, ' ') + count;
    text.erase(text.find_last_not_of(' ') + 1);
    out.Line(text);
  };
  line("BYTES", "ITEM", "READ AS", "VALUES");
  for (const TRow& row : rows.Rows) {
    line(row.Bytes, row.Item, row.ReadAs, row.Values);
    for (const mirdal::TReadingNote& note : row.Notes)
      out.Line(std::string(widths[0] + 2, ' ') + "note: " + note.Sentence);
  }
  const std::string notes = std::to_string(rows.Notes) + (rows.Notes == 1 ? " note" : " notes");
  if (failure)
    out.Line(std::to_string(items) + (items == 1 ? " item" : " items") + " read, then item " +
             std::to_string(items + 1) + " failed; " + notes);
  else
    out.Line(std::to_string(items) + (items == 1 ? " item; " : " items; ") + "the list holds " +
             std::to_string(values) + (values == 1 ? " value; " : " values; ") + notes);
  return out.Finish();
}

void PrintFailure(const mirdal::TReadingFailure& failure) {
  // The library's own message first, exactly as it gives it.
  std::fprintf(stderr, "mirdal: %s\n", failure.Message.c_str());
  PrintFailurePlace(1, 0, failure);
}

}  // namespace

// Explain is handled first, since it needs the report as rows. The other commands print their
// notes through ReadWithNotes, then parse the list and answer from it.
int RunOneList(const TOneListRun& run) {
  // contains answers 1 for "not a member", so it fails as grep does, with 2.
  const int failed = run.Command == TOneListCommand::Contains ? 2 : 1;

  if (run.Command == TOneListCommand::Explain) {
    TRows rows(run.List);
    const std::optional<mirdal::TReadingFailure> failure = mirdal::ReportReading(run.List, rows);
    // With Strict, notes count as errors: they go to standard error and no table is printed.
    if (run.Strict && rows.Notes > 0) {
      for (const TRow& row : rows.Rows)
        for (const mirdal::TReadingNote& note : row.Notes) PrintNote(true, Where("list 1", 0, note.Span), note.Sentence);
      return failed;
    }
    mirdal::TIntList list;
    // After a failure the list stays empty; Explain then leaves the value count out of its
    // summary.
    if (!failure) list.ParseRanges(run.List);
    if (!Explain(rows, list.Count(), run.List, failure ? &*failure : nullptr)) return 1;
    if (failure) {
      PrintFailure(*failure);
      return failed;
    }
    return 0;
  }

  size_t notes = 0;
  if (const auto failure = ReadWithNotes(run.List, 1, 0, run.Strict, notes, run.Hint)) {
    PrintFailure(*failure);
    return failed;
  }
  // The notes are already printed, so only the status is left: 2 for contains, 1 for the others.
  if (run.Strict && notes > 0) return failed;
  mirdal::TIntList list;
  try {
    list.ParseRanges(run.List);
  } catch (const mirdal::EConvertError& e) {
    // The report has read the same text without a failure, so this cannot
    // happen; should it, the message is still the library's.
    std::fprintf(stderr, "mirdal: %s\n", e.what());
    return failed;
  }

  TOutput out;
  switch (run.Command) {
    case TOneListCommand::Normalize:
      out.Line(run.Sort ? SortedText(list) : list.FormatRanges());
      return out.Finish() ? 0 : 1;
    case TOneListCommand::Count:
      out.Line(std::to_string(list.Count()));
      return out.Finish() ? 0 : 1;
    // The answer is the exit status alone, with nothing printed. The first value that is not a
    // member settles it, and an empty Values gives 0.
    case TOneListCommand::Contains:
      for (const int32_t value : run.Values)
        if (!list.Contains(value)) return 1;
      return 0;
    case TOneListCommand::Expand:
      return Expand(list, out) ? 0 : 1;
    case TOneListCommand::Explain:
      break;
  }
  return 1;
}

}  // namespace tool
