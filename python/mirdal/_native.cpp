// SPDX-License-Identifier: MIT
// The Python module's native part: the library's reporting functions and its
// lists, with the interpreter's lock released while they work on a text.
//
// Every call that reads a text returns its failure, (mirdal_error_kind,
// message), instead of raising it, so that the package raises its own classes
// with the library's message; memory running out is reported as the library
// reports it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exports/split_operands.h"
#include "mirdal.hpp"
#include "mirdal_errors.hpp"
#include "ranges/int_list.h"
#include "ranges/reading_report.h"

namespace py = pybind11;

namespace {

constexpr mirdal::TReportingFunction kOperations[] = {mirdal_union, mirdal_intersect, mirdal_exclude,
                                                     mirdal_missing};
constexpr int64_t kHighest = 2147483647;
const char kOutOfMemory[] = "Out of memory";

// The bytes of a Python bytes object, read without the lock: the object is
// immutable and the caller's argument keeps it alive for the whole call.
std::string_view View(const py::bytes& bytes) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes.ptr(), &data, &size) != 0) throw py::error_already_set();
  return {data, static_cast<size_t>(size)};
}

// In a list given on its own, a line break separates items as "," does, so
// that a column of numbers (one a line) is the list it looks like. Byte for
// byte, so that every offset in the text stays where it was.
void LineBreaksAsCommas(std::string& text) {
  std::replace(text.begin(), text.end(), '\r', ',');
  std::replace(text.begin(), text.end(), '\n', ',');
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// (0, result) or (error kind, message).
template <class T>
using TOutcome = std::pair<int, T>;

TOutcome<std::string> Failure(const char* message) {
  return {static_cast<int>(mirdal_error_kind_of(message)), message};
}

// Runs read(list) without the lock on the list that text names (with lines,
// its line breaks read as ","); then, with the lock, (0, "", toPython(result))
// or (error kind, message, toPython of an empty result) for a failure.
template <class TRead, class TToPython>
py::tuple ReadList(const py::bytes& data, bool lines, TRead read, TToPython toPython) {
  using TResult = decltype(read(std::declval<const mirdal::TIntList&>()));
  const std::string_view text = View(data);
  std::optional<TResult> result;
  std::optional<TOutcome<std::string>> failure;
  {
    py::gil_scoped_release unlocked;
    try {
      std::string translated;
      std::string_view source = text;
      if (lines && HasLineBreak(text)) {
        translated.assign(text);
        LineBreaksAsCommas(translated);
        source = translated;
      }
      mirdal::TIntList list;
      list.ParseRanges(source);
      result.emplace(read(list));
    } catch (const mirdal::EMirdalError& e) {
      failure = Failure(e.what());
    } catch (const std::bad_alloc&) {
      failure = Failure(kOutOfMemory);
    } catch (const std::length_error&) {
      failure = Failure(kOutOfMemory);
    }
  }
  if (failure) return py::make_tuple(failure->first, py::str(failure->second), toPython(TResult{}));
  return py::make_tuple(0, py::str(), toPython(std::move(*result)));
}

template <class T>
py::object AsPython(T&& value) {
  return py::cast(std::forward<T>(value));
}

// The runs as a range-list text that reads back as exactly those runs: a
// list whose runs were sorted reads as them in that order.
std::string RunsText(const mirdal::TRuns& runs) {
  std::string text;
  for (const mirdal::TRun& run : runs) {
    if (!text.empty()) text += ',';
    text += std::to_string(run.First);
    if (run.Last != run.First) {
      text += '-';
      text += std::to_string(run.Last);
    }
  }
  return text;
}

// The members in ascending order, written as the library writes a list.
std::string SortedText(const mirdal::TIntList& list) {
  mirdal::TRuns runs(list.Runs());
  std::sort(runs.begin(), runs.end(), [](const mirdal::TRun& a, const mirdal::TRun& b) { return a.First < b.First; });
  // The runs of a list never overlap; sorted, neighbours may touch and join.
  mirdal::TRuns joined;
  for (const mirdal::TRun& run : runs) {
    if (!joined.empty() && mirdal::Continues(joined.back(), run.First))
      joined.back().Last = run.Last;
    else
      joined.push_back(run);
  }
  mirdal::TIntList sorted;
  sorted.ParseRanges(RunsText(joined));
  return sorted.FormatRanges();
}

py::tuple Operate(int operation, const py::bytes& first, const std::optional<py::bytes>& second) {
  if (operation < 0 || operation > 3) throw py::value_error("no such operation");
  const std::string_view firstText = View(first);
  const std::optional<std::string_view> secondText =
      second ? std::optional<std::string_view>(View(*second)) : std::nullopt;
  TOutcome<std::string> outcome;
  {
    py::gil_scoped_release unlocked;
    try {
      std::string input;
      if (secondText) {
        input = mirdal::JoinLists(firstText, *secondText);
        // Lists given apart: their line breaks separate items. The quoting
        // that joins them holds none, so the joined text can be changed whole.
        LineBreaksAsCommas(input);
      } else {
        input.assign(firstText);
      }
      mirdal::TReported reported = mirdal::CallReporting(kOperations[operation], input);
      outcome = reported.Ok ? TOutcome<std::string>{0, std::move(reported.Text)} : Failure(reported.Text.c_str());
    } catch (const std::bad_alloc&) {
      outcome = Failure(kOutOfMemory);
    } catch (const std::length_error&) {
      outcome = Failure(kOutOfMemory);
    }
  }
  return py::make_tuple(outcome.first, py::str(outcome.second));
}

// The pieces of an operand text as the library divides it: the number of
// them and the byte spans of the first two (the operands), then of the third
// when there is one, where the pieces that an operation ignores begin.
py::tuple Pieces(const py::bytes& data) {
  const std::string_view text = View(data);
  int64_t count = 0;
  std::vector<std::pair<size_t, size_t>> spans;
  {
    py::gil_scoped_release unlocked;
    std::string_view rest = text;
    for (;;) {
      const mirdal::TOperands operands = mirdal::SplitOperands(rest);
      for (int i = 0; i < operands.Count; ++i) {
        const size_t start = static_cast<size_t>(operands.Pieces[i].data() - text.data());
        if (spans.size() < 3) spans.emplace_back(start, start + operands.Pieces[i].size());
      }
      count += operands.Count;
      if (operands.Count < 2) break;
      // The next piece can only begin after the byte that ended this one.
      const std::string_view& last = operands.Pieces[1];
      rest = text.substr(static_cast<size_t>(last.data() - text.data()) + last.size());
    }
  }
  return py::make_tuple(count, spans);
}

// ---- The reading report ----------------------------------------------------

const char* KindName(mirdal::TNoteKind kind) {
  switch (kind) {
    case mirdal::TNoteKind::JoinedDigits:
      return "joined_digits";
    case mirdal::TNoteKind::EmptyRange:
      return "empty_range";
    case mirdal::TNoteKind::SeveralDashes:
      return "several_dashes";
    case mirdal::TNoteKind::IgnoredBytes:
      return "ignored_bytes";
  }
  return "";
}

const char* KindName(mirdal::TFaultKind kind) {
  switch (kind) {
    case mirdal::TFaultKind::NoNumberBefore:
      return "no_number_before";
    case mirdal::TFaultKind::NoNumberAfter:
      return "no_number_after";
    case mirdal::TFaultKind::TooLarge:
      return "too_large";
  }
  return "";
}

// Keeps the items only when asked (explain), and at most noteLimit notes
// (warnings), counting the rest: a text of a million odd items costs no more
// than the few that a person will read.
class TKeptReport final : public mirdal::TReadingSink {
 public:
  TKeptReport(bool keepItems, size_t noteLimit) : FKeepItems(keepItems), FNoteLimit(noteLimit) {}
  void Item(const mirdal::TReportedItem& item) override {
    if (FKeepItems) Items.push_back(item);
  }
  void Note(const mirdal::TReadingNote& note) override {
    if (Notes.size() < FNoteLimit) Notes.push_back(note);
    ++NoteCount;
  }
  std::vector<mirdal::TReportedItem> Items;
  std::vector<mirdal::TReadingNote> Notes;
  size_t NoteCount = 0;
  std::optional<mirdal::TReadingFailure> Failure;

 private:
  bool FKeepItems;
  size_t FNoteLimit;
};

py::bytes Bytes(const std::string& text) { return py::bytes(text); }

// (0, "", items or None, notes, number of notes, failure or None), or
// (ERROR_OUT_OF_MEMORY, message, None, [], 0, None); spans in bytes of the
// text read. Items are
// (begin, end, names, first, last); notes (kind, begin, end, item, sentence);
// the failure (message, kind, offset, item begin, item end, item, sentence),
// with texts as bytes.
py::tuple Report(const py::bytes& data, bool lines, bool keepItems, size_t noteLimit) {
  const std::string_view text = View(data);
  TKeptReport report(keepItems, noteLimit);
  bool outOfMemory = false;
  {
    py::gil_scoped_release unlocked;
    try {
      std::string translated;
      std::string_view source = text;
      if (lines && HasLineBreak(text)) {
        translated.assign(text);
        LineBreaksAsCommas(translated);
        source = translated;
      }
      report.Failure = mirdal::ReportReading(source, report);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (const std::length_error&) {
      outOfMemory = true;
    }
  }
  if (outOfMemory)
    return py::make_tuple(static_cast<int>(MIRDAL_ERROR_OUT_OF_MEMORY), py::str(kOutOfMemory), py::none(), py::list(),
                          0, py::none());
  py::object items = py::none();
  if (keepItems) {
    py::list kept;
    for (const mirdal::TReportedItem& item : report.Items)
      kept.append(py::make_tuple(item.Span.Begin, item.Span.End, item.Names, item.First, item.Last));
    items = kept;
  }
  py::list notes;
  for (const mirdal::TReadingNote& note : report.Notes)
    notes.append(py::make_tuple(KindName(note.Kind), note.Span.Begin, note.Span.End, Bytes(note.Item),
                                Bytes(note.Sentence)));
  py::object failure = py::none();
  if (report.Failure) {
    const mirdal::TReadingFailure& f = *report.Failure;
    failure = py::make_tuple(py::str(f.Message), KindName(f.Kind), f.Offset, f.ItemSpan.Begin, f.ItemSpan.End,
                             Bytes(f.Item), Bytes(f.Sentence));
  }
  return py::make_tuple(0, py::str(), items, notes, report.NoteCount, failure);
}

// ---- Lists given as Python values ------------------------------------------

// What is wrong with an element of a list given as values (0: nothing).
enum EValueProblem { kNoProblem, kNotAnItem, kOutOfRange, kReversedPair, kStepNotOne, kPairSize };

// An int (or an object that is one by __index__), but not a bool: True is a
// mistake far more often than it is the value 1.
bool IsInteger(PyObject* object) { return !PyBool_Check(object) && PyIndex_Check(object); }

// The value of an integer, or -1 when it lies outside 0-2147483647.
int64_t ValueOf(PyObject* object) {
  py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(object));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow || value < 0 || value > kHighest) return -1;
  return value;
}

// Builds the range-list text of a list given as values, joining runs that
// follow each other so that range(10**9) is one item, not a billion.
class TValuesText {
 public:
  void Add(int64_t first, int64_t last) {
    if (FOpen && FLast + 1 == first) {
      FLast = last;
      return;
    }
    Flush();
    FOpen = true;
    FFirst = first;
    FLast = last;
  }
  std::string Finish() {
    Flush();
    return std::move(FText);
  }

 private:
  void Flush() {
    if (!FOpen) return;
    if (!FText.empty()) FText += ',';
    FText += std::to_string(FFirst);
    if (FLast != FFirst) {
      FText += '-';
      FText += std::to_string(FLast);
    }
    FOpen = false;
  }
  std::string FText;
  bool FOpen = false;
  int64_t FFirst = 0;
  int64_t FLast = 0;
};

EValueProblem AddElement(PyObject* element, TValuesText& text) {
  if (IsInteger(element)) {
    const int64_t value = ValueOf(element);
    if (value < 0) return kOutOfRange;
    text.Add(value, value);
    return kNoProblem;
  }
  if (PyRange_Check(element)) {
    py::handle range(element);
    if (!py::int_(range.attr("step")).equal(py::int_(1))) return kStepNotOne;
    // Empty, as range(5, 1) is to Python: it names nothing.
    const py::int_ start = range.attr("start"), stop = range.attr("stop");
    if (start >= stop) return kNoProblem;
    const int64_t first = ValueOf(start.ptr());
    const int64_t last = ValueOf(py::int_(stop - py::int_(1)).ptr());
    if (first < 0 || last < 0) return kOutOfRange;
    text.Add(first, last);
    return kNoProblem;
  }
  if (PyTuple_Check(element) || PyList_Check(element)) {
    py::sequence pair = py::reinterpret_borrow<py::sequence>(element);
    if (pair.size() != 2) return kPairSize;
    py::object first = pair[0], last = pair[1];
    if (!IsInteger(first.ptr()) || !IsInteger(last.ptr())) return kNotAnItem;
    const int64_t low = ValueOf(first.ptr()), high = ValueOf(last.ptr());
    if (low < 0 || high < 0) return kOutOfRange;
    if (low > high) return kReversedPair;
    text.Add(low, high);
    return kNoProblem;
  }
  return kNotAnItem;
}

// (text, None) for an iterable of ints, (first, last) pairs and ranges of
// step 1; else (None, (position, element, problem)) for the first element that
// is none of them or names a value outside 0-2147483647.
py::tuple ValuesText(const py::iterable& values) {
  TValuesText text;
  Py_ssize_t position = 0;
  for (py::handle element : values) {
    const EValueProblem problem = AddElement(element.ptr(), text);
    if (problem != kNoProblem)
      return py::make_tuple(py::none(), py::make_tuple(position, py::reinterpret_borrow<py::object>(element),
                                                       static_cast<int>(problem)));
    ++position;
  }
  return py::make_tuple(py::bytes(text.Finish()), py::none());
}

}  // namespace

// The tool's main, built in _tool.cpp.
int MirdalToolMain(int argc, char** argv);

namespace {

// The tool run on arguments (argv[0] first) with the process's streams; its
// exit status.
int RunTool(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  py::gil_scoped_release unlocked;
  return MirdalToolMain(static_cast<int>(arguments.size()), argv.data());
}

}  // namespace

PYBIND11_MODULE(_native, m) {
  m.doc() = "The mirdal library's reporting functions and lists";
  m.def("run", &Operate, py::arg("operation"), py::arg("first"), py::arg("second") = py::none(),
        "Runs operation 0-3 (union, intersect, exclude, missing) on one operand text, or on two lists "
        "given apart (their line breaks separate items); returns (0, result) or (error kind, message).");
  m.def(
      "runs",
      [](const py::bytes& data, bool lines) {
        // The package takes them as pairs of native int32.
        static_assert(sizeof(mirdal::TRun) == 2 * sizeof(int32_t));
        return ReadList(
            data, lines,
            [](const mirdal::TIntList& list) {
              const mirdal::TRuns& runs = list.Runs();
              return std::string(reinterpret_cast<const char*>(runs.data()), runs.size() * sizeof(mirdal::TRun));
            },
            [](std::string&& runs) -> py::object { return py::bytes(runs); });
      },
      py::arg("data"), py::arg("lines"), "(0, '', the runs as native int32 pairs in list order) or (error kind, message, b'').");
  m.def(
      "count",
      [](const py::bytes& data, bool lines) {
        return ReadList(
            data, lines, [](const mirdal::TIntList& list) { return list.Count(); }, AsPython<int64_t>);
      },
      py::arg("data"), py::arg("lines"), "(0, '', the number of values) or (error kind, message, 0).");
  m.def(
      "contains",
      [](const py::bytes& data, bool lines, int64_t value) {
        return ReadList(
            data, lines,
            [value](const mirdal::TIntList& list) {
              return value >= 0 && value <= kHighest && list.Contains(static_cast<int32_t>(value));
            },
            AsPython<bool>);
      },
      py::arg("data"), py::arg("lines"), py::arg("value"), "(0, '', whether value is a member) or (error kind, message, False).");
  m.def(
      "normalize",
      [](const py::bytes& data, bool lines, bool sort) {
        return ReadList(
            data, lines,
            [sort](const mirdal::TIntList& list) { return sort ? SortedText(list) : list.FormatRanges(); },
            AsPython<std::string>);
      },
      py::arg("data"), py::arg("lines"), py::arg("sort"),
      "(0, '', the list written compactly, in list order or ascending) or (error kind, message, '').");
  m.def("report", &Report, py::arg("data"), py::arg("lines"), py::arg("keep_items"), py::arg("note_limit"),
        "(0, '', items, notes, number of notes, failure) of reading a list, or (error kind, message, ...).");
  m.def("pieces", &Pieces, py::arg("data"),
        "(number of pieces, byte spans of the first three) of an operand text as the library divides it.");
  m.def("values_text", &ValuesText, py::arg("values"),
        "(range-list text, None) of an iterable of ints, pairs and ranges, or (None, (position, element, "
        "problem)).");
  m.def("tool", &RunTool, py::arg("arguments"),
        "Runs the command-line tool on arguments (bytes, the program's name first) with the process's standard "
        "streams; returns its exit status.");
  m.attr("VERSION") = MIRDAL_VERSION_STRING;
  m.attr("HIGHEST") = kHighest;
  m.attr("ERROR_CONVERT") = static_cast<int>(MIRDAL_ERROR_CONVERT);
  m.attr("ERROR_LIST_INDEX") = static_cast<int>(MIRDAL_ERROR_LIST_INDEX);
  m.attr("ERROR_OUT_OF_MEMORY") = static_cast<int>(MIRDAL_ERROR_OUT_OF_MEMORY);
  m.attr("NOT_AN_ITEM") = static_cast<int>(kNotAnItem);
  m.attr("OUT_OF_RANGE") = static_cast<int>(kOutOfRange);
  m.attr("REVERSED_PAIR") = static_cast<int>(kReversedPair);
  m.attr("STEP_NOT_ONE") = static_cast<int>(kStepNotOne);
  m.attr("PAIR_SIZE") = static_cast<int>(kPairSize);
}
