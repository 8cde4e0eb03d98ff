// SPDX-License-Identifier: MIT
// The reading report: ReadItem reads each item, as ParseRanges does, and a
// look at the item's bytes tells what a person would not guess of it.
#include "reading_report.h"

#include <utility>

#include "grammar_bytes.h"
#include "mirdal_errors.hpp"
#include "range_reader.h"
#include "shown_text.h"

namespace mirdal {

namespace {

constexpr int32_t kLargest = 2147483647;


// "'a', 'b' and 'c'"; of many, the first three and how many more.
std::string QuotedList(const std::vector<std::string_view>& pieces) {
  constexpr size_t kShown = 3;
  const size_t shown = pieces.size() > kShown + 1 ? kShown : pieces.size();
  std::string list;
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) list += i + 1 == pieces.size() ? " and " : ", ";
    list += QuotedItem(pieces[i]);
  }
  if (shown < pieces.size()) list += " and " + std::to_string(pieces.size() - shown) + " more";
  return list;
}

// One number of an item: the digits between two "-" (or the item's ends).
// Ignored bytes between its digits join them; Gaps holds those stretches.
struct TNumberSeen {
  size_t FirstDigit = 0;
  size_t DigitsEnd = 0;  // just after the last digit
  bool HasDigits = false;
  bool TooLarge = false;
  int64_t Value = 0;     // up to kLargest + 1
  std::vector<std::string_view> Gaps;
};

// An item's bytes looked at the way the grammar reads them: its numbers
// between the "-", the ignored bytes, and where a conversion would fail.
class TItemLook {
 public:
  TItemLook(std::string_view text, size_t begin, size_t end) : FText(text) {
    FCore = {begin, end};
    while (FCore.Begin < FCore.End && IsSpaceOrQuote(text[FCore.Begin])) ++FCore.Begin;
    while (FCore.End > FCore.Begin && IsSpaceOrQuote(text[FCore.End - 1])) --FCore.End;
    if (FCore.Begin == FCore.End) FCore = {begin, begin};
    Look();
  }

  TByteSpan Core() const { return FCore; }
  std::string_view CoreText() const { return FText.substr(FCore.Begin, FCore.End - FCore.Begin); }
  bool HasDigits() const { return FHasDigits; }
  size_t Dashes() const { return FDashes; }
  const std::vector<TNumberSeen>& Numbers() const { return FNumbers; }
  const std::vector<TByteSpan>& Ignored() const { return FIgnored; }
  // The first conversion that fails, in the order ReadItem converts: each
  // "-" the number before it, then the last number if the item has digits.
  std::optional<std::pair<TFaultKind, size_t>> Fault() const { return FFault; }

 private:
  void Look() {
    TNumberSeen number;
    size_t lastDash = 0;
    bool inDigits = false;
    size_t gapBegin = 0;
    for (size_t i = FCore.Begin; i < FCore.End; ++i) {
      const char c = FText[i];
      if (IsDigit(c)) {
        if (!number.HasDigits) {
          number.FirstDigit = i;
        } else if (!inDigits) {
          number.Gaps.push_back(FText.substr(gapBegin, i - gapBegin));
        }
        number.HasDigits = true;
        FHasDigits = true;
        number.DigitsEnd = i + 1;
        if (number.Value > 0 || c != '0') number.Value = number.Value * 10 + (c - '0');
        if (number.Value > kLargest) {
          number.TooLarge = true;
          number.Value = int64_t{kLargest} + 1;
        }
        inDigits = true;
        continue;
      }
      if (inDigits) gapBegin = i;
      inDigits = false;
      if (c == '-') {
        if (!FFault && (!number.HasDigits || number.TooLarge))
          FFault = std::make_pair(number.HasDigits ? TFaultKind::TooLarge : TFaultKind::NoNumberBefore,
                                  number.HasDigits ? number.FirstDigit : i);
        FNumbers.push_back(std::move(number));
        number = TNumberSeen();
        lastDash = i;
        ++FDashes;
      }
    }
    if (FHasDigits && !FFault && (!number.HasDigits || number.TooLarge))
      FFault = std::make_pair(number.HasDigits ? TFaultKind::TooLarge : TFaultKind::NoNumberAfter,
                              number.HasDigits ? number.FirstDigit : lastDash);
    FNumbers.push_back(std::move(number));

    // Ignored bytes other than white space and quotes, outside the numbers
    // whose digits they join (those have a note of their own).
    size_t n = 0;
    for (size_t i = FCore.Begin; i < FCore.End; ++i) {
      const char c = FText[i];
      if (c == '-') {
        ++n;
        continue;
      }
      const TNumberSeen& in = FNumbers[n];
      const bool joins = !in.Gaps.empty() && i > in.FirstDigit && i < in.DigitsEnd;
      if (IsDigit(c) || IsSpaceOrQuote(c) || joins) continue;
      if (!FIgnored.empty() && FIgnored.back().End == i)
        FIgnored.back().End = i + 1;
      else
        FIgnored.push_back({i, i + 1});
    }
  }

  std::string_view FText;
  TByteSpan FCore;
  bool FHasDigits = false;
  size_t FDashes = 0;
  std::vector<TNumberSeen> FNumbers;
  std::vector<TByteSpan> FIgnored;
  std::optional<std::pair<TFaultKind, size_t>> FFault;
};

// What an item was read as, in the form the writer would give it: its
// range even when that names nothing ("34-6"), so that no note says an item
// was read as nothing and then why its digits joined.
std::string ReadAs(const TItemLook& look, const TItem& item) {
  if (!look.HasDigits()) return "nothing";
  if (look.Dashes() == 0) return std::to_string(item.First);
  return std::to_string(item.First) + "-" + std::to_string(item.Last);
}

// Whether bytes hold a full-width digit (U+FF10 to U+FF19), which people
// take for a digit and the grammar does not.
bool HoldsFullWidthDigit(std::string_view bytes) {
  for (size_t i = 0; i + 2 < bytes.size(); ++i)
    if (bytes[i] == '\xef' && bytes[i + 1] == '\xbc' && static_cast<unsigned char>(bytes[i + 2]) >= 0x90 &&
        static_cast<unsigned char>(bytes[i + 2]) <= 0x99)
      return true;
  return false;
}

void NoteItem(std::string_view text, const TItemLook& look, const TItem& item, TReadingSink& sink) {
  const std::string itemText(look.CoreText());
  const std::string quotedItem = QuotedItem(itemText);
  const std::string readAs = ReadAs(look, item);
  auto note = [&](TNoteKind kind, TByteSpan span, std::string sentence) {
    sink.Note(TReadingNote{kind, span, itemText, std::move(sentence)});
  };
  for (const TNumberSeen& number : look.Numbers())
    if (!number.Gaps.empty())
      note(TNoteKind::JoinedDigits, {number.FirstDigit, number.DigitsEnd},
           quotedItem + " read as " + readAs + ": the digits join across " + QuotedList(number.Gaps));
  if (look.HasDigits() && look.Dashes() > 1)
    note(TNoteKind::SeveralDashes, look.Core(),
         quotedItem + " read as " + readAs + ": with several '-' in one item, only the last one makes a range");
  if (look.HasDigits() && look.Dashes() > 0 && item.First > item.Last)
    note(TNoteKind::EmptyRange, look.Core(),
         quotedItem + " names nothing: the range's last number, " + std::to_string(item.Last) +
             ", is below its first, " + std::to_string(item.First));
  if (!look.Ignored().empty()) {
    std::vector<std::string_view> pieces;
    for (const TByteSpan& s : look.Ignored()) pieces.push_back(text.substr(s.Begin, s.End - s.Begin));
    const TByteSpan span{look.Ignored().front().Begin, look.Ignored().back().End};
    const bool fullWidth = HoldsFullWidthDigit(text.substr(span.Begin, span.End - span.Begin));
    if (!look.HasDigits())
      note(TNoteKind::IgnoredBytes, span,
           quotedItem + " names nothing: " +
               (fullWidth ? "full-width digits are not read as digits" : "it holds no digits"));
    else
      note(TNoteKind::IgnoredBytes, span,
           quotedItem + " read as " + readAs + ": " + QuotedList(pieces) + (pieces.size() == 1 ? " is" : " are") +
               " ignored" + (fullWidth ? " (full-width digits are not read as digits)" : ""));
  }
}

TReadingFailure Failure(const TItemLook& look, std::string message) {
  TReadingFailure failure;
  failure.Message = std::move(message);
  failure.ItemSpan = look.Core();
  failure.Item = std::string(look.CoreText());
  const std::string quotedItem = QuotedItem(failure.Item);
  if (const auto fault = look.Fault()) {
    failure.Kind = fault->first;
    failure.Offset = fault->second;
  } else {
    // ReadItem and the look at its bytes disagree, which the tests rule
    // out; the item itself is then the best place to point at.
    failure.Kind = TFaultKind::NoNumberAfter;
    failure.Offset = look.Core().Begin;
  }
  switch (failure.Kind) {
    case TFaultKind::NoNumberBefore:
      failure.Sentence = quotedItem + ": a '-' has no number before it (a range is FIRST-LAST; no value is negative)";
      break;
    case TFaultKind::NoNumberAfter:
      failure.Sentence = quotedItem + ": the '-' has no number after it (a range is FIRST-LAST)";
      break;
    case TFaultKind::TooLarge:
      failure.Sentence = quotedItem + ": a number above 2147483647, the largest value a list can hold";
      break;
  }
  return failure;
}

class THeldReport final : public TReadingSink {
 public:
  explicit THeldReport(TReadingReport& report) : FReport(report) {}
  void Item(const TReportedItem& item) override { FReport.Items.push_back(item); }
  void Note(const TReadingNote& note) override { FReport.Notes.push_back(note); }

 private:
  TReadingReport& FReport;
};


// Whether bytes are a number or "number-number" and nothing else.
bool IsPlain(std::string_view bytes) {
  size_t i = 0, digits = 0;
  for (; i < bytes.size() && IsDigit(bytes[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i == bytes.size()) return true;
  if (bytes[i] != '-') return false;
  digits = 0;
  for (++i; i < bytes.size() && IsDigit(bytes[i]); ++i) ++digits;
  return digits > 0 && i == bytes.size();
}

// The end of the item that begins at begin.
size_t ItemEnd(std::string_view text, size_t begin) {
  size_t end = begin;
  while (end < text.size() && !IsSeparator(text[end])) ++end;
  return end;
}

// A plain item in white space or quotes ("1, 2", "'7'") has nothing to note
// unless it names nothing, and needs no closer look: it is taken as it is,
// else looked at closely.
TItemReport ReportPlainOrItem(std::string_view text, const char* p, TReadingSink& sink) {
  const char* const end = text.data() + text.size();
  size_t coreBegin = static_cast<size_t>(p - text.data()), coreEnd = ItemEnd(text, coreBegin);
  while (coreBegin < coreEnd && IsSpaceOrQuote(text[coreBegin])) ++coreBegin;
  while (coreEnd > coreBegin && IsSpaceOrQuote(text[coreEnd - 1])) --coreEnd;
  if (IsPlain(text.substr(coreBegin, coreEnd - coreBegin))) {
    try {
      const TItem item = ReadItem(p, end);
      if (item.Names) {
        sink.Item({{coreBegin, coreEnd}, true, item.First, item.Last});
        return {item.Next, std::nullopt};
      }
    } catch (const EConvertError&) {
      // A number too large: the closer look says where.
    }
  }
  return ReportItem(text, p, sink);
}

}  // namespace

TItemReport ReportItem(std::string_view text, const char* p, TReadingSink& sink) {
  const size_t begin = static_cast<size_t>(p - text.data());
  const TItemLook look(text, begin, ItemEnd(text, begin));
  TItem item;
  try {
    item = ReadItem(p, text.data() + text.size());
  } catch (const EConvertError& e) {
    return {nullptr, Failure(look, e.what())};
  }
  TReportedItem reported;
  reported.Span = look.Core();
  reported.Names = item.Names;
  if (look.HasDigits()) {
    reported.First = item.First;
    reported.Last = item.Last;
  }
  sink.Item(reported);
  NoteItem(text, look, item, sink);
  return {item.Next, std::nullopt};
}

// Most texts are plain items alone (a number or "number-number" between
// separators), which have nothing to note but a range that names nothing:
// the fast scanner reads them a batch at a time, and of the items it stops
// at, those that are plain in white space or quotes ("1, 2, 3") are taken
// as they are; only the others are looked at closely. A sink of the unusual
// alone is not even given the plain items that name values.
std::optional<TReadingFailure> ReportReading(std::string_view text, TReadingSink& sink) {
  constexpr size_t kBatch = 256;
  struct TReport {
    TReport(std::string_view text, TReadingSink& sink) : Text(text), Sink(sink), Every(sink.TakesEveryItem()) {}
    std::string_view Text;
    TReadingSink& Sink;
    const bool Every;
    std::optional<TReadingFailure> Failure;
    // Left unset: the scanner writes the runs it gives (a small text would
    // otherwise pay for clearing the whole batch).
    TRun Batch[kBatch];
    size_t Room() const { return kBatch; }
    TRun* Runs() { return Batch; }
    void Plain(const char* p, size_t count, const char*) {
      const char* const start = Text.data();
      const char* const end = start + Text.size();
      // A sink of the unusual alone is given the plain items that name
      // nothing or 0 alone: the items after the last of them in the batch
      // are passed over at once, their bytes unread.
      size_t looked = count;
      if (!Every) {
        looked = 0;
        for (size_t i = 0; i < count; ++i)
          if (Batch[i].First > Batch[i].Last || (Batch[i].First == 0 && Batch[i].Last == 0)) looked = i + 1;
      }
      for (size_t i = 0; i < looked; ++i) {
        if (Batch[i].First > Batch[i].Last) {
          // Its note needs the item's bytes.
          p = ReportPlainOrItem(Text, p, Sink).Next;
          continue;
        }
        const char* itemEnd = p;
        while (itemEnd != end && !IsSeparator(*itemEnd)) ++itemEnd;
        TReportedItem reported;
        reported.Span = {static_cast<size_t>(p - start), static_cast<size_t>(itemEnd - start)};
        reported.Names = true;
        reported.First = Batch[i].First;
        reported.Last = Batch[i].Last;
        Sink.Item(reported);
        p = itemEnd == end ? end : itemEnd + 1;
      }
    }
    const char* Other(const char* at) {
      TItemReport read = ReportPlainOrItem(Text, at, Sink);
      if (!read.Failure) return read.Next;
      Failure = std::move(read.Failure);
      return Text.data() + Text.size();
    }
  } report(text, sink);
  ReadItems(text.data(), text.data() + text.size(), report);
  return std::move(report.Failure);
}

TReadingReport ReportReading(std::string_view text) {
  TReadingReport report;
  THeldReport held(report);
  report.Failure = ReportReading(text, held);
  return report;
}

}  // namespace mirdal
