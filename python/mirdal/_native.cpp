// SPDX-License-Identifier: MIT
// The Python module's native part: the layer for people called through
// mirdal_people.hpp, the one adaptor of the C call that every C++ surface
// shares, with the interpreter's lock released;
// the rows of explain() made as they are taken; lists given as Python
// values made into the (first, last) pairs that the layer writes as a list;
// the tool.
//
// A call returns what the layer gave, the failure among it, instead of
// raising it, so that the package raises its own classes with the library's
// message and places counted in characters of the str given (in bytes of
// bytes given).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "characters.h"
#include "explanation.h"
#include "layer_call.h"
#include "mirdal_people.hpp"
#include "tool/run.h"

namespace py = pybind11;

namespace {

using namespace mirdal_python;

constexpr int64_t kHighest = 2147483647;

// The result's text as a str, copied once from the blocks it was written
// in: ASCII, as the lists written are, straight into the str's own storage;
// else decoded as UTF-8.
py::str Joined(const std::vector<std::string>& blocks, size_t size) {
  bool ascii = true;
  for (const std::string& block : blocks)
    for (const char c : block) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    std::string text;
    text.reserve(size);
    for (const std::string& block : blocks) text += block;
    return Decoded(text);
  }
  PyObject* joined = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
  if (!joined) throw py::error_already_set();
  char* into = static_cast<char*>(PyUnicode_DATA(joined));
  for (const std::string& block : blocks) {
    std::memcpy(into, block.data(), block.size());
    into += block.size();
  }
  return py::reinterpret_steal<py::str>(joined);
}

// Runs one call of the layer on lists (each a str, bytes or bytearray) and
// values (native int32: the values CONTAINS tests, FORMAT's (first, last)
// pairs). Returns (kind, result,
// notes, number of notes, failure or None): result the text (str) of a set
// operation, NORMALIZE or FORMAT, the count, whether the list holds the
// values, or the runs of PARSE as native int32 pairs (bytes); a note (kind,
// place, sentence, item) for each of the first noteLimit notes (a text of a
// million odd items costs no more than the few a person will read); a
// failure (kind, placed, place, message, sentence, item, fault, item place);
// a place (list, begin, end, line, column) in bytes of the list as given.
py::tuple Call(int operation, unsigned flags, const py::sequence& lists, const py::bytes& values,
               size_t noteLimit) {
  TakeThreadStorage();
  std::vector<std::unique_ptr<TText>> texts;
  mirdal::TCall call;
  call.Command = static_cast<mirdal::TCommand>(operation);
  call.OneText = (flags & MIRDAL_PEOPLE_ONE_TEXT) != 0;
  call.OneArgument = (flags & MIRDAL_PEOPLE_ONE_ARGUMENT) != 0;
  call.Sort = (flags & MIRDAL_PEOPLE_SORT) != 0;
  for (py::handle list : lists) {
    texts.push_back(std::make_unique<TText>(list));
    call.Lists.push_back(texts.back()->Bytes());
  }
  const std::string_view packed = values;
  std::vector<int32_t> numbers(packed.size() / sizeof(int32_t));
  if (!numbers.empty()) std::memcpy(numbers.data(), packed.data(), numbers.size() * sizeof(int32_t));
  if (operation == MIRDAL_PEOPLE_FORMAT) {
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) call.FormatRanges.push_back({numbers[i], numbers[i + 1]});
  } else {
    call.Values = std::move(numbers);
  }

  // The result's text as the blocks it was written in: a long result is
  // copied once, into the str, never moved as a string grows.
  std::vector<std::string> blocks;
  size_t size = 0;
  std::vector<int32_t> runs;
  struct TNote {
    int Kind;
    mirdal::TPlace Place;
    std::string Sentence, Item;
  };
  std::vector<TNote> notes;
  size_t noteCount = 0;
  call.Write = [&](std::string_view text) {
    blocks.emplace_back(text);
    size += text.size();
    return true;
  };
  call.Ranges = [&](const mirdal::TRange* ranges, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      runs.push_back(ranges[i].First);
      runs.push_back(ranges[i].Last);
    }
    return true;
  };
  mirdal::TReading reading;
  reading.Strict = (flags & MIRDAL_PEOPLE_STRICT) != 0;
  reading.Notes = [&](const mirdal::TNote& note) {
    if (noteCount++ < noteLimit) notes.push_back({static_cast<int>(note.Kind), note.Place, note.Sentence, note.Item});
  };
  mirdal::TAnswer answer;
  std::optional<TFailure> failure;
  {
    py::gil_scoped_release unlocked;
    failure = Failed([&] { answer = mirdal::Run(call, reading); });
  }
  const int kind = failure ? failure->Kind : MIRDAL_PEOPLE_OK;
  py::object result = py::none();
  if (failure) {
  } else if (operation == MIRDAL_PEOPLE_COUNT) {
    result = py::int_(answer.Count);
  } else if (operation == MIRDAL_PEOPLE_CONTAINS) {
    result = py::bool_(answer.Holds);
  } else if (operation == MIRDAL_PEOPLE_PARSE) {
    result = py::bytes(reinterpret_cast<const char*>(runs.data()), runs.size() * sizeof(int32_t));
  } else {
    result = Joined(blocks, size);
  }
  py::list given;
  for (const TNote& note : notes)
    given.append(py::make_tuple(note.Kind, PlaceTuple(note.Place), Decoded(note.Sentence), py::bytes(note.Item)));
  return py::make_tuple(kind, result, given, noteCount, FailureTuple(failure));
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

EValueProblem AddElement(PyObject* element, std::vector<int32_t>& pairs) {
  auto add = [&pairs](int64_t first, int64_t last) {
    pairs.push_back(static_cast<int32_t>(first));
    pairs.push_back(static_cast<int32_t>(last));
  };
  if (IsInteger(element)) {
    const int64_t value = ValueOf(element);
    if (value < 0) return kOutOfRange;
    add(value, value);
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
    add(first, last);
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
    add(low, high);
    return kNoProblem;
  }
  return kNotAnItem;
}

// (pairs as native int32, None) for an iterable of ints, (first, last) pairs
// and ranges of step 1, one pair an element (the layer joins those that
// follow each other as it writes them); else (None, (position, element,
// problem)) for the first element that is none of them or names a value
// outside 0-2147483647.
py::tuple ValuePairs(const py::iterable& values) {
  std::vector<int32_t> pairs;
  Py_ssize_t position = 0;
  for (py::handle element : values) {
    const EValueProblem problem = AddElement(element.ptr(), pairs);
    if (problem != kNoProblem)
      return py::make_tuple(py::none(), py::make_tuple(position, py::reinterpret_borrow<py::object>(element),
                                                       static_cast<int>(problem)));
    ++position;
  }
  return py::make_tuple(py::bytes(reinterpret_cast<const char*>(pairs.data()), pairs.size() * sizeof(int32_t)),
                        py::none());
}

// The tool run on arguments (argv[0] first) with the process's streams; its
// exit status.
int Tool(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  py::gil_scoped_release unlocked;
  return tool::RunTool(static_cast<int>(arguments.size()), argv.data());
}

}  // namespace

PYBIND11_MODULE(_native, m) {
  TakeThreadStorage();
  // Memory running out in the module itself (a vector of rows, or pybind11
  // keeping the interpreter's MemoryError) says what the layer says.
  py::register_local_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      PyErr_SetString(PyExc_MemoryError, "Out of memory");
    }
  });
  m.doc() = "The mirdal layer for people, and lists given as Python values";
  m.def("call", &Call, py::arg("operation"), py::arg("flags"), py::arg("lists"), py::arg("values"),
        py::arg("note_limit"),
        "Runs one call of the layer: (kind, result, notes, number of notes, failure), places in bytes.");
  m.def("value_pairs", &ValuePairs, py::arg("values"),
        "(native int32 (first, last) pairs, None) of an iterable of ints, pairs and ranges, or (None, "
        "(position, element, problem)).");
  mirdal_python::DefineExplanation(m);
  py::class_<TCharacters>(m, "Characters", "Character indexes of a str from byte offsets of its UTF-8.")
      .def(py::init<py::object>(), py::arg("text"))
      .def("index", &TCharacters::Index, py::arg("offset"),
           "The index of the character that holds the byte at offset (the length at the end).");
  m.def("tool", &Tool, py::arg("arguments"),
        "Runs the command-line tool on arguments (bytes, the program's name first) with the process's standard "
        "streams; returns its exit status.");
  m.attr("VERSION") = MIRDAL_VERSION_STRING;
  m.attr("HIGHEST") = kHighest;
  // The layer's names, as the package uses them.
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, int>>{
           {"UNION", MIRDAL_PEOPLE_UNION},
           {"INTERSECT", MIRDAL_PEOPLE_INTERSECT},
           {"EXCLUDE", MIRDAL_PEOPLE_EXCLUDE},
           {"MISSING", MIRDAL_PEOPLE_MISSING},
           {"NORMALIZE", MIRDAL_PEOPLE_NORMALIZE},
           {"COUNT", MIRDAL_PEOPLE_COUNT},
           {"CONTAINS", MIRDAL_PEOPLE_CONTAINS},
           {"PARSE", MIRDAL_PEOPLE_PARSE},
           {"FORMAT", MIRDAL_PEOPLE_FORMAT},
           {"STRICT", MIRDAL_PEOPLE_STRICT},
           {"SORT", MIRDAL_PEOPLE_SORT},
           {"ONE_TEXT", MIRDAL_PEOPLE_ONE_TEXT},
           {"ONE_ARGUMENT", MIRDAL_PEOPLE_ONE_ARGUMENT},
           {"OK", MIRDAL_PEOPLE_OK},
           {"FAILED_CONVERT", MIRDAL_PEOPLE_FAILED_CONVERT},
           {"FAILED_LIST_INDEX", MIRDAL_PEOPLE_FAILED_LIST_INDEX},
           {"FAILED_MEMORY", MIRDAL_PEOPLE_FAILED_MEMORY},
           {"FAILED_NUL", MIRDAL_PEOPLE_FAILED_NUL},
           {"FAILED_NOTE", MIRDAL_PEOPLE_FAILED_NOTE},
           {"JOINED_DIGITS", MIRDAL_PEOPLE_JOINED_DIGITS},
           {"EMPTY_RANGE", MIRDAL_PEOPLE_EMPTY_RANGE},
           {"SEVERAL_DASHES", MIRDAL_PEOPLE_SEVERAL_DASHES},
           {"IGNORED_BYTES", MIRDAL_PEOPLE_IGNORED_BYTES},
           {"ZEROS_ONLY", MIRDAL_PEOPLE_ZEROS_ONLY},
           {"UTF16", MIRDAL_PEOPLE_UTF16},
           {"MORE_LISTS", MIRDAL_PEOPLE_MORE_LISTS},
           {"NUL_ENDS_TEXT", MIRDAL_PEOPLE_NUL_ENDS_TEXT},
           {"NO_VALUES", MIRDAL_PEOPLE_NO_VALUES},
           {"FORM_CHANGED", MIRDAL_PEOPLE_FORM_CHANGED},
           {"NOT_AN_ITEM", kNotAnItem},
           {"OUT_OF_RANGE", kOutOfRange},
           {"REVERSED_PAIR", kReversedPair},
           {"STEP_NOT_ONE", kStepNotOne},
           {"PAIR_SIZE", kPairSize},
       })
    m.attr(name) = value;
}
