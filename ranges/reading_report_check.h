// SPDX-License-Identifier: MIT
// For the tests, the fuzzers and the benchmarks: whether the reading report of a text agrees
// with ParseRanges (the same values and the same failure) and is well formed
// (items in text order, separated by exactly the separators; every note
// inside its item; the failure's offset inside the failing item).
#ifndef MIRDAL_RANGES_READING_REPORT_CHECK_H
#define MIRDAL_RANGES_READING_REPORT_CHECK_H

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/int_list.h"
#include "ranges/reading_report.h"

namespace mirdal::check {

// The report with every item looked at byte by byte, where ReportReading
// reads plain items with the fast scanner: what the two are held to agree on.
inline std::optional<TReadingFailure> ReportReadingByteByByte(std::string_view text, TReadingSink& sink) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    TItemReport read = ReportItem(text, p, sink);
    if (read.Failure) return std::move(read.Failure);
    p = read.Next;
  }
  return std::nullopt;
}

inline bool SpaceOrQuote(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\'' || c == '"';
}

// Bytes between two items (or before the first, or after the last): white
// space and quotes, and `separators` separators among them.
inline bool OnlyLayout(std::string_view bytes, int separators) {
  int seen = 0;
  for (const char c : bytes) {
    if (c == ',' || c == '/') {
      ++seen;
    } else if (!SpaceOrQuote(c)) {
      return false;
    }
  }
  return seen == separators;
}

// Whether the bytes of an item's span are a number or "number-number"
// between separators (or the text's ends), and nothing else.
inline bool PlainBetweenSeparators(std::string_view text, TByteSpan span) {
  auto digitsFrom = [&](size_t i) {
    size_t j = i;
    while (j < span.End && text[j] >= '0' && text[j] <= '9') ++j;
    return j;
  };
  auto separatorAt = [&](size_t i) { return text[i] == ',' || text[i] == '/'; };
  if ((span.Begin > 0 && !separatorAt(span.Begin - 1)) || (span.End < text.size() && !separatorAt(span.End)))
    return false;
  size_t i = digitsFrom(span.Begin);
  if (i == span.Begin) return false;
  if (i == span.End) return true;
  if (text[i] != '-') return false;
  const size_t j = digitsFrom(i + 1);
  return j > i + 1 && j == span.End;
}

// Everything a sink receives, in order, as text: two reports are the same
// when these are. Of text, with every false: a sink of the unusual alone,
// which also tells which of its lines such a sink may go without.
class TRecordingSink final : public TReadingSink {
 public:
  TRecordingSink() = default;
  TRecordingSink(std::string_view text, bool every) : FText(text), FEvery(every) {}
  void Item(const TReportedItem& item) override {
    Lines.push_back("item " + std::to_string(item.Span.Begin) + "-" + std::to_string(item.Span.End) + " " +
                    (item.Names ? "names " : "none ") + std::to_string(item.First) + " " +
                    std::to_string(item.Last) + "\n");
    Record += Lines.back();
    Omittable.push_back(item.Names && (item.First != 0 || item.Last != 0) && !FText.empty() &&
                        PlainBetweenSeparators(FText, item.Span));
  }
  void Note(const TReadingNote& note) override {
    Lines.push_back("note " + std::to_string(static_cast<int>(note.Kind)) + " " + std::to_string(note.Span.Begin) +
                    "-" + std::to_string(note.Span.End) + " [" + note.Item + "] " + note.Sentence + "\n");
    Record += Lines.back();
    Omittable.push_back(false);
  }
  bool TakesEveryItem() const override { return FEvery; }
  std::string Record;
  std::vector<std::string> Lines;
  std::vector<bool> Omittable;

 private:
  std::string_view FText;
  bool FEvery = true;
};

inline std::string Recorded(const std::optional<TReadingFailure>& failure) {
  if (!failure) return "read\n";
  return "failure " + std::to_string(static_cast<int>(failure->Kind)) + " at " + std::to_string(failure->Offset) +
         " item " + std::to_string(failure->ItemSpan.Begin) + "-" + std::to_string(failure->ItemSpan.End) + " [" +
         failure->Item + "] " + failure->Message + " / " + failure->Sentence + "\n";
}

// An empty text when the fast report of text is the one made byte by byte,
// else both; and when the fast report to a sink of the unusual alone is
// that one less some plain items (and none other).
inline std::string FastReportProblem(std::string_view text) {
  TRecordingSink fast, slow(text, true), unusual(text, false);
  const std::string fastEnd = Recorded(ReportReading(text, fast));
  const std::string slowEnd = Recorded(ReportReadingByteByByte(text, slow));
  if (fast.Record != slow.Record || fastEnd != slowEnd)
    return "the fast report differs from the one made byte by byte:\n" + fast.Record.substr(0, 2000) + fastEnd +
           "---\n" + slow.Record.substr(0, 2000) + slowEnd;
  const std::string unusualEnd = Recorded(ReportReading(text, unusual));
  size_t at = 0;
  bool same = unusualEnd == slowEnd;
  for (size_t i = 0; same && i < unusual.Lines.size(); ++i, ++at) {
    while (at < slow.Lines.size() && slow.Lines[at] != unusual.Lines[i] && slow.Omittable[at]) ++at;
    same = at < slow.Lines.size() && slow.Lines[at] == unusual.Lines[i];
  }
  for (; same && at < slow.Lines.size(); ++at) same = slow.Omittable[at];
  if (!same)
    return "the report to a sink of the unusual alone is not the whole one less plain items:\n" +
           unusual.Record.substr(0, 2000) + unusualEnd + "---\n" + slow.Record.substr(0, 2000) + slowEnd;
  return {};
}

// An empty text when the report agrees with ParseRanges and is well formed,
// and the fast report is the one made byte by byte; else what is wrong.
inline std::string ReadingReportProblem(std::string_view text) {
  TIntList read;
  std::string readFailure;
  try {
    read.ParseRanges(text);
  } catch (const EConvertError& e) {
    readFailure = e.what();
  }
  const TReadingReport report = ReportReading(text);
  const std::string reportFailure = report.Failure ? report.Failure->Message : std::string();
  if (reportFailure != readFailure)
    return "failure \"" + reportFailure + "\", ParseRanges \"" + readFailure + "\"";

  // The values: what the items name, written out plainly, read again.
  std::string named;
  for (const TReportedItem& item : report.Items) {
    if (item.Names ? item.First > item.Last : item.First <= item.Last && (item.First != 0 || item.Last != 0))
      return "item at " + std::to_string(item.Span.Begin) + " names nothing but holds " +
             std::to_string(item.First) + "-" + std::to_string(item.Last);
    if (item.Names) named += std::to_string(item.First) + "-" + std::to_string(item.Last) + ",";
  }
  TIntList fromReport;
  fromReport.ParseRanges(named);
  if (fromReport.Count() != read.Count() || fromReport.FormatRanges() != read.FormatRanges())
    return "values " + fromReport.FormatRanges().substr(0, 200) + ", ParseRanges " +
           read.FormatRanges().substr(0, 200);

  // The spans: in order, inside the text, apart by one separator each.
  size_t at = 0;
  for (size_t i = 0; i < report.Items.size(); ++i) {
    const TByteSpan s = report.Items[i].Span;
    if (s.Begin < at || s.End < s.Begin || s.End > text.size())
      return "item " + std::to_string(i) + " spans " + std::to_string(s.Begin) + "-" + std::to_string(s.End);
    if (!OnlyLayout(text.substr(at, s.Begin - at), i == 0 ? 0 : 1))
      return "the bytes before item " + std::to_string(i) + " are not one separator";
    const std::string_view itemText = text.substr(s.Begin, s.End - s.Begin);
    if (itemText.find_first_of(",/") != std::string_view::npos)
      return "item " + std::to_string(i) + " holds a separator";
    if (!itemText.empty() && (SpaceOrQuote(itemText.front()) || SpaceOrQuote(itemText.back())))
      return "item " + std::to_string(i) + " begins or ends with white space or a quote";
    at = s.End;
  }
  if (report.Failure) {
    const TReadingFailure& f = *report.Failure;
    const TByteSpan s = f.ItemSpan;
    if (s.Begin < at || s.End < s.Begin || s.End > text.size() ||
        !OnlyLayout(text.substr(at, s.Begin - at), report.Items.empty() ? 0 : 1))
      return "the failing item is not the one after the last item read";
    if (f.Item != text.substr(s.Begin, s.End - s.Begin)) return "the failing item's text is not its span's";
    if (f.Offset < s.Begin || f.Offset >= s.End) return "the failure's offset lies outside its item";
    if (f.Sentence.empty()) return "the failure has no sentence";
  } else {
    const std::string_view rest = text.substr(at);
    if (!OnlyLayout(rest, 0) && !(report.Items.size() > 0 && OnlyLayout(rest, 1)))
      return "the text after the last item is not one separator at most";
  }

  // Every note lies inside an item and quotes it.
  for (const TReadingNote& note : report.Notes) {
    const auto item = std::find_if(report.Items.begin(), report.Items.end(), [&](const TReportedItem& i) {
      return i.Span.Begin <= note.Span.Begin && note.Span.End <= i.Span.End && note.Span.Begin < note.Span.End;
    });
    if (item == report.Items.end()) return "note \"" + note.Sentence + "\" lies outside every item";
    if (note.Item != text.substr(item->Span.Begin, item->Span.End - item->Span.Begin))
      return "note \"" + note.Sentence + "\" does not quote its item";
    if (note.Sentence.empty()) return "a note without a sentence";
  }
  return FastReportProblem(text);
}

}  // namespace mirdal::check

#endif
