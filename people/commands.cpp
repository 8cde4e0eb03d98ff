// SPDX-License-Identifier: MIT
// The commands of a call, once its lists are read: the set operations,
// contains, the commands on one list, explain and format.
#include <algorithm>
#include <charconv>

#include "people/call.h"
#include "people/list_reader.h"
#include "ranges/operation.h"
#include "ranges/shown_text.h"

namespace mirdal::people {

// Several lists of a command on one list: read one after the other, as one.
TIntList TCall::AllAsOne(std::vector<TIntList>&& lists) {
  if (lists.empty()) return TIntList();
  TIntList all = std::move(lists[0]);
  for (size_t i = 1; i < lists.size(); ++i) all = all.Union(lists[i]);
  return all;
}

void TCall::WriteRuns(const TRuns& runs) {
  TRunTextWriter writer(FOut);
  writer.Put(runs.data(), runs.data() + runs.size());
  writer.Finish();
}

void TCall::SetOperation() {
  const int op = FCall.operation;
  const bool oneText = OneText();
  const bool many = op == MIRDAL_PEOPLE_UNION || op == MIRDAL_PEOPLE_INTERSECT;
  if (oneText) {
    ReadOneText();
  } else {
    if (many ? FCall.list_count < 1 : FCall.list_count != 2)
      throw CallFailure(many ? "union and intersect take one list or more" : "exclude and missing take two lists");
    // For their notes: the library's operation reads the texts itself.
    ReadForNotes();
    if (many) FormChanged();
  }
  FailOnLists();
  FailOnNote();

  if (FLists.size() == 2) {
    const TOperation operations[] = {TOperation::Union, TOperation::Intersect, TOperation::Exclude,
                                     TOperation::Missing};
    const TOperation operation = operations[op - MIRDAL_PEOPLE_UNION];
    if (Sorted()) {
      TRunSequence result;
      RunOnTexts(operation, FLists[0].Read, FLists[1].Read, result);
      WriteRuns(TIntList(std::move(result)).AscendingRuns());
      return;
    }
    TRunTextWriter writer(FOut);
    RunOnTexts(operation, FLists[0].Read, FLists[1].Read, writer);
    writer.Finish();
    return;
  }
  TIntList result = Parsed(FLists[0]);
  for (size_t i = 1; i < FLists.size(); ++i)
    result = op == MIRDAL_PEOPLE_UNION ? result.Union(Parsed(FLists[i])) : result.Intersection(Parsed(FLists[i]));
  WriteRuns(Sorted() ? result.AscendingRuns() : result.Runs());
}

// The number of values a sink is given, and nothing else kept.
struct TCountingSink final : TRunSink {
  int64_t Count = 0;
  void Put(const TRun* begin, const TRun* end) override {
    for (const TRun* r = begin; r != end; ++r) Count += int64_t{r->Last} - r->First + 1;
  }
};

void TCall::Contains() {
  if (FCall.list_count < 1) throw CallFailure("contains takes a list");
  const std::vector<TIntList> lists = ReadWithValues(true);
  // Nothing to test holds vacuously, which a guard must not pass silently.
  if (FCall.value_count == 0 && lists.size() == 1) {
    TListText none;
    Note(none, MIRDAL_PEOPLE_NO_VALUES, {0, 0}, "no values to test: contains was given none", {});
  }
  for (size_t i = 1; i < lists.size(); ++i)
    if (lists[i].Count() == 0)
      Note(FLists[i], MIRDAL_PEOPLE_NO_VALUES, {0, FLists[i].Given.size()},
           "no values to test: the list names none, so every list holds it", {});
  FailOnNote();
  const TIntList& list = lists[0];
  bool holds = true;
  for (size_t i = 0; holds && i < FCall.value_count; ++i) holds = list.Contains(FCall.values[i]);
  for (size_t i = 1; holds && i < lists.size(); ++i) {
    TCountingSink outside;
    lists[i].Difference(list, outside);
    holds = outside.Count == 0;
  }
  FCall.holds = holds ? 1 : 0;
}

void TCall::Expand(const TIntList& list) {
  char digits[16];
  const TRuns sorted = Sorted() ? list.AscendingRuns() : TRuns();
  for (const TRun& run : Sorted() ? sorted : list.Runs()) {
    for (int64_t v = run.First; v <= run.Last; ++v) {
      char* const end = std::to_chars(digits, digits + sizeof digits - 1, v).ptr;
      *end = '\n';
      FOut.Put(std::string_view(digits, static_cast<size_t>(end + 1 - digits)));
    }
  }
}

// The runs to the caller, a batch of pairs at a time.
void TCall::GiveRuns(const TIntList& list) {
  if (!FCall.runs) return;
  constexpr size_t kBatch = 512;
  int32_t pairs[2 * kBatch];
  const TRuns sorted = Sorted() ? list.AscendingRuns() : TRuns();
  const TRuns& runs = Sorted() ? sorted : list.Runs();
  for (size_t i = 0; i < runs.size(); i += kBatch) {
    const size_t n = std::min(kBatch, runs.size() - i);
    for (size_t j = 0; j < n; ++j) {
      pairs[2 * j] = runs[i + j].First;
      pairs[2 * j + 1] = runs[i + j].Last;
    }
    if (FCall.runs(FCall.context, pairs, n) == 0) throw Stopped();
  }
}

void TCall::Explain() {
  if (FCall.list_count != 1) throw CallFailure("explain takes one list");
  ReadLists();
  TListText& list = FLists[0];
  // Two passes over the list, so that the table streams: the first finds
  // the notes, the failure and how wide each column is, the second writes
  // the rows as they come, holding none of them.
  TExplainTable table(list.Given, (FCall.flags & MIRDAL_PEOPLE_PLACE_LINES) != 0);
  ReadFor(list, &table);
  if (!list.Failure) FailOnNote();
  int64_t values = 0;
  if (!list.Failure) values = Parsed(list).Count();
  const TReadingFailure* const failure = list.Reading ? &*list.Reading : nullptr;
  table.StartWriting(FOut, failure);
  FDeliver = false;
  if (!list.People.Nul) {
    TListReader reader(*this, list, &table);
    ReportReading(list.Read, reader);
  }
  table.Finish(values, failure);
  // The table stands before the failure it ends with.
  FOut.Flush();
  FailOnLists();
}

void TCall::Format() {
  TRuns ranges;
  for (size_t i = 0; i < FCall.range_count; ++i) {
    const mirdal_people_range& r = FCall.ranges[i];
    if (r.first < 0 || r.last < 0) throw CallFailure("a value below 0");
    Append(ranges, r.first, r.last);
  }
  const TIntList list = TIntList::OfRanges(std::move(ranges));
  WriteRuns(Sorted() ? list.AscendingRuns() : list.Runs());
}

void TCall::Run() {
  if (FCall.list_count > 0 && !FCall.lists) throw CallFailure("no lists");
  if (FCall.value_count > 0 && !FCall.values) throw CallFailure("no values");
  if (FCall.range_count > 0 && !FCall.ranges) throw CallFailure("no ranges");
  // Each field has one meaning: values are contains's, ranges format's.
  if (FCall.value_count > 0 && FCall.operation != MIRDAL_PEOPLE_CONTAINS)
    throw CallFailure("values are the values contains tests (format takes ranges)");
  if (FCall.range_count > 0 && FCall.operation != MIRDAL_PEOPLE_FORMAT) throw CallFailure("ranges are format's");
  if (FCall.operation == MIRDAL_PEOPLE_FORMAT && FCall.list_count > 0) throw CallFailure("format takes ranges, no list");
  const bool oneText = (FCall.flags & MIRDAL_PEOPLE_ONE_TEXT) != 0;
  if (oneText && (FCall.operation < MIRDAL_PEOPLE_UNION || FCall.operation > MIRDAL_PEOPLE_MISSING))
    throw CallFailure("the one-text form is for the set operations");
  switch (FCall.operation) {
    case MIRDAL_PEOPLE_UNION:
    case MIRDAL_PEOPLE_INTERSECT:
    case MIRDAL_PEOPLE_EXCLUDE:
    case MIRDAL_PEOPLE_MISSING:
      SetOperation();
      break;
    case MIRDAL_PEOPLE_CONTAINS:
      Contains();
      break;
    case MIRDAL_PEOPLE_NORMALIZE:
    case MIRDAL_PEOPLE_COUNT:
    case MIRDAL_PEOPLE_EXPAND:
    case MIRDAL_PEOPLE_PARSE: {
      std::vector<TIntList> lists = ReadWithValues(false);
      FailOnNote();
      const TIntList all = AllAsOne(std::move(lists));
      if (FCall.operation == MIRDAL_PEOPLE_COUNT)
        FCall.count = all.Count();
      else if (FCall.operation == MIRDAL_PEOPLE_NORMALIZE)
        WriteRuns(Sorted() ? all.AscendingRuns() : all.Runs());
      else if (FCall.operation == MIRDAL_PEOPLE_EXPAND)
        Expand(all);
      else
        GiveRuns(all);
      break;
    }
    case MIRDAL_PEOPLE_EXPLAIN:
      Explain();
      break;
    case MIRDAL_PEOPLE_FORMAT:
      Format();
      break;
    case MIRDAL_PEOPLE_ESCAPE:
      // 1.3's door to the escape, kept for its callers.
      if (FCall.list_count != 1) throw CallFailure("escape takes one text");
      FOut.Put(Escaped(ListAt(0), (FCall.flags & MIRDAL_PEOPLE_CODE_POINTS) ? TNonAscii::CodePoint : TNonAscii::AsIs));
      break;
    default:
      throw CallFailure("no such operation");
  }
  FOut.Flush();
}

}  // namespace mirdal::people
