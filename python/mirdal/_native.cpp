// SPDX-License-Identifier: MIT
// The Python module's native part: the layer for people, called with the
// interpreter's lock released, and lists given as Python values made into
// the (first, last) pairs that the layer writes as a list.
//
// A call returns what the layer gave, the failure among it, instead of
// raising it, so that the package raises its own classes with the library's
// message and places counted in characters of the str given.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirdal_people.h"
#include "tool/run.h"

namespace py = pybind11;

namespace {

constexpr int64_t kHighest = 2147483647;

// The bytes of a list given as str or bytes, read without the lock while
// the caller's arguments keep the objects alive. An ASCII str is its own
// UTF-8, read where it lies; any other is encoded into keep for the call
// (rather than into the UTF-8 the interpreter would keep with the str for
// its whole life), surrogateescape giving back the bytes of a file that is
// no UTF-8, as the interpreter decodes them.
std::string_view View(py::handle list, std::vector<py::object>& keep) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyUnicode_Check(list.ptr())) {
    if (PyUnicode_IS_ASCII(list.ptr())) {
      const char* ascii = PyUnicode_AsUTF8AndSize(list.ptr(), &size);
      if (!ascii) throw py::error_already_set();
      return {ascii, static_cast<size_t>(size)};
    }
    py::object encoded =
        py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(list.ptr(), "utf-8", "surrogateescape"));
    if (!encoded) throw py::error_already_set();
    keep.push_back(encoded);
    list = encoded;
  }
  if (PyBytes_AsStringAndSize(list.ptr(), &data, &size) != 0) throw py::error_already_set();
  return {data, static_cast<size_t>(size)};
}

struct TPlace {
  size_t List = 0, Begin = 0, End = 0, Line = 0, Column = 0;
};

TPlace PlaceOf(const mirdal_people_place& place) {
  return {place.list, place.begin, place.end, place.line, place.column};
}

struct TNote {
  int Kind = 0;
  TPlace Place;
  std::string Sentence, Item;
};

struct TFailure {
  int Kind = 0;
  bool Placed = false;
  TPlace Place;
  std::string Message, Sentence, Item;
};

// What a call gives back, gathered without the lock: the result's text
// (or the runs of PARSE), the first noteLimit notes (a text of a million odd
// items costs no more than the few a person will read) and the failure.
struct TGathered {
  explicit TGathered(size_t noteLimit) : NoteLimit(noteLimit) {}
  size_t NoteLimit;
  // The result's text as the blocks it was written in: a long result is
  // copied once, into the str, never moved as a string grows.
  std::vector<std::string> Blocks;
  size_t Size = 0;
  std::vector<int32_t> Runs;
  std::vector<TNote> Notes;
  std::optional<TFailure> Failure;
  // Memory ran out in a callback here: the call was stopped for it.
  bool OutOfMemory = false;
};

template <class TBody>
int Gather(void* context, TBody&& body) {
  auto* gathered = static_cast<TGathered*>(context);
  try {
    body(*gathered);
    return 1;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  gathered->OutOfMemory = true;
  return 0;
}

int Write(void* context, const char* bytes, size_t size) {
  return Gather(context, [&](TGathered& g) {
    g.Blocks.emplace_back(bytes, size);
    g.Size += size;
  });
}

int Runs(void* context, const int32_t* pairs, size_t count) {
  return Gather(context, [&](TGathered& g) { g.Runs.insert(g.Runs.end(), pairs, pairs + 2 * count); });
}

int Note(void* context, const mirdal_people_note* note) {
  return Gather(context, [&](TGathered& g) {
    if (g.Notes.size() >= g.NoteLimit) return;
    g.Notes.push_back({note->kind, PlaceOf(note->place), std::string(note->sentence, note->sentence_size),
                       std::string(note->item, note->item_size)});
  });
}

void Failure(void* context, const mirdal_people_failure* failure) {
  Gather(context, [&](TGathered& g) {
    g.Failure = TFailure{failure->kind,
                         failure->placed != 0,
                         PlaceOf(failure->place),
                         std::string(failure->message, failure->message_size),
                         std::string(failure->sentence, failure->sentence_size),
                         std::string(failure->item, failure->item_size)};
  });
}

py::tuple PlaceTuple(const TPlace& place) {
  return py::make_tuple(place.List, place.Begin, place.End, place.Line, place.Column);
}

py::str Decoded(const std::string& text) {
  PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (!decoded) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

// The result's text as a str: ASCII, as the lists written are, straight
// into the str's own storage; else decoded as UTF-8.
py::str Joined(const TGathered& gathered) {
  bool ascii = true;
  for (const std::string& block : gathered.Blocks)
    for (const char c : block) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    std::string text;
    text.reserve(gathered.Size);
    for (const std::string& block : gathered.Blocks) text += block;
    return Decoded(text);
  }
  PyObject* joined = PyUnicode_New(static_cast<Py_ssize_t>(gathered.Size), 127);
  if (!joined) throw py::error_already_set();
  char* into = static_cast<char*>(PyUnicode_DATA(joined));
  for (const std::string& block : gathered.Blocks) {
    std::memcpy(into, block.data(), block.size());
    into += block.size();
  }
  return py::reinterpret_steal<py::str>(joined);
}

// Runs one call of the layer on lists (each a str or bytes) and values
// (native int32, for CONTAINS and FORMAT). Returns (kind, result, notes,
// number of notes, failure or None): result the text (str) of a set
// operation, NORMALIZE, FORMAT, EXPLAIN or ESCAPE, the count, whether the
// list holds the values, or the runs of PARSE as native int32 pairs (bytes);
// a note (kind, place, sentence, item), a failure (kind, placed, place,
// message, sentence, item), a place (list, begin, end, line, column) in
// bytes of the list as given.
py::tuple Call(int operation, unsigned flags, const py::sequence& lists, const py::bytes& values,
               size_t noteLimit) {
  std::vector<py::object> keep;
  std::vector<mirdal_people_list> given;
  for (py::handle list : lists) {
    const std::string_view bytes = View(list, keep);
    given.push_back({bytes.data(), bytes.size()});
  }
  const std::string_view packed = values;
  std::vector<int32_t> numbers(packed.size() / sizeof(int32_t));
  if (!numbers.empty()) std::memcpy(numbers.data(), packed.data(), numbers.size() * sizeof(int32_t));

  TGathered gathered(noteLimit);
  mirdal_people_call call{};
  call.size = sizeof call;
  call.operation = operation;
  call.flags = flags;
  call.lists = given.data();
  call.list_count = given.size();
  // Each field of the call has one meaning: format takes its ranges, not
  // values.
  std::vector<mirdal_people_range> ranges;
  if (operation == MIRDAL_PEOPLE_FORMAT) {
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) ranges.push_back({numbers[i], numbers[i + 1]});
    numbers.clear();
  }
  call.values = numbers.data();
  call.value_count = numbers.size();
  call.ranges = ranges.data();
  call.range_count = ranges.size();
  call.context = &gathered;
  call.write = Write;
  call.note = Note;
  call.failure = Failure;
  call.runs = Runs;
  int kind = MIRDAL_PEOPLE_OK;
  {
    py::gil_scoped_release unlocked;
    kind = mirdal_people_run(&call);
  }
  if (gathered.OutOfMemory) kind = MIRDAL_PEOPLE_FAILED_MEMORY;

  py::object result;
  if (kind != MIRDAL_PEOPLE_OK) {
    result = py::none();
  } else if (operation == MIRDAL_PEOPLE_COUNT) {
    result = py::int_(call.count);
  } else if (operation == MIRDAL_PEOPLE_CONTAINS) {
    result = py::bool_(call.holds != 0);
  } else if (operation == MIRDAL_PEOPLE_PARSE) {
    result = py::bytes(reinterpret_cast<const char*>(gathered.Runs.data()), gathered.Runs.size() * sizeof(int32_t));
  } else {
    result = Joined(gathered);
  }
  py::list notes;
  for (const TNote& note : gathered.Notes)
    notes.append(py::make_tuple(note.Kind, PlaceTuple(note.Place), Decoded(note.Sentence), py::bytes(note.Item)));
  py::object failure = py::none();
  if (gathered.Failure && !gathered.OutOfMemory) {
    const TFailure& f = *gathered.Failure;
    failure = py::make_tuple(f.Kind, f.Placed, PlaceTuple(f.Place), Decoded(f.Message), Decoded(f.Sentence),
                             py::bytes(f.Item));
  }
  return py::make_tuple(kind, result, notes, call.notes, failure);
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

// The elements as (first, last) pairs, those that follow each other joined,
// so that a million ints in order are one pair, not a million.
class TPairs {
 public:
  void Add(int64_t first, int64_t last) {
    if (!FPairs.empty() && FPairs.back() + 1 == first) {
      FPairs.back() = static_cast<int32_t>(last);
      return;
    }
    FPairs.push_back(static_cast<int32_t>(first));
    FPairs.push_back(static_cast<int32_t>(last));
  }
  const std::vector<int32_t>& Pairs() const { return FPairs; }

 private:
  std::vector<int32_t> FPairs;
};

EValueProblem AddElement(PyObject* element, TPairs& pairs) {
  if (IsInteger(element)) {
    const int64_t value = ValueOf(element);
    if (value < 0) return kOutOfRange;
    pairs.Add(value, value);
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
    pairs.Add(first, last);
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
    pairs.Add(low, high);
    return kNoProblem;
  }
  return kNotAnItem;
}

// (pairs as native int32, None) for an iterable of ints, (first, last) pairs
// and ranges of step 1; else (None, (position, element, problem)) for the
// first element that is none of them or names a value outside 0-2147483647.
py::tuple ValuePairs(const py::iterable& values) {
  TPairs pairs;
  Py_ssize_t position = 0;
  for (py::handle element : values) {
    const EValueProblem problem = AddElement(element.ptr(), pairs);
    if (problem != kNoProblem)
      return py::make_tuple(py::none(), py::make_tuple(position, py::reinterpret_borrow<py::object>(element),
                                                       static_cast<int>(problem)));
    ++position;
  }
  const std::vector<int32_t>& found = pairs.Pairs();
  return py::make_tuple(py::bytes(reinterpret_cast<const char*>(found.data()), found.size() * sizeof(int32_t)),
                        py::none());
}

}  // namespace

namespace {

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

namespace {

// ([(begin, end, names, first, last)], fault) of the items of a list (a
// str or bytes) as the layer reads it, spans in its bytes, fault (kind,
// begin, end) of the failing item, kind 0 for none; None when memory ran out.
py::object Items(py::handle list) {
  std::vector<py::object> keep;
  const std::string_view bytes = View(list, keep);
  struct TItems {
    std::vector<mirdal_people_item> Items;
    int Fault = 0;
    size_t Begin = 0, End = 0;
    bool OutOfMemory = false;
  } found;
  const mirdal_people_list given = {bytes.data(), bytes.size()};
  mirdal_people_call call{};
  call.size = sizeof call;
  call.operation = MIRDAL_PEOPLE_COUNT;
  call.lists = &given;
  call.list_count = 1;
  call.context = &found;
  call.item = [](void* context, const mirdal_people_item* item) {
    auto& f = *static_cast<TItems*>(context);
    try {
      f.Items.push_back(*item);
      return 1;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    f.OutOfMemory = true;
    return 0;
  };
  call.failure = [](void* context, const mirdal_people_failure* failure) {
    auto& f = *static_cast<TItems*>(context);
    f.Fault = failure->fault;
    f.Begin = failure->item_place.begin;
    f.End = failure->item_place.end;
  };
  int kind = MIRDAL_PEOPLE_OK;
  {
    py::gil_scoped_release unlocked;
    kind = mirdal_people_run(&call);
  }
  if (found.OutOfMemory || kind == MIRDAL_PEOPLE_FAILED_MEMORY) return py::none();
  py::list items;
  for (const mirdal_people_item& item : found.Items)
    items.append(py::make_tuple(item.place.begin, item.place.end, item.names != 0, item.first, item.last));
  return py::make_tuple(items, py::make_tuple(found.Fault, found.Begin, found.End));
}

}  // namespace

PYBIND11_MODULE(_native, m) {
  m.doc() = "The mirdal layer for people, and lists given as Python values";
  m.def("call", &Call, py::arg("operation"), py::arg("flags"), py::arg("lists"), py::arg("values"),
        py::arg("note_limit"),
        "Runs one call of the layer: (kind, result, notes, number of notes, failure), places in bytes.");
  m.def("value_pairs", &ValuePairs, py::arg("values"),
        "(native int32 (first, last) pairs, None) of an iterable of ints, pairs and ranges, or (None, "
        "(position, element, problem)).");
  m.def("items", &Items, py::arg("list"),
        "[(begin, end, names, first, last)] of the items of a list as read, spans in bytes; None when memory ran "
        "out.");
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
           {"EXPLAIN", MIRDAL_PEOPLE_EXPLAIN},
           {"PARSE", MIRDAL_PEOPLE_PARSE},
           {"FORMAT", MIRDAL_PEOPLE_FORMAT},
           {"STRICT", MIRDAL_PEOPLE_STRICT},
           {"SORT", MIRDAL_PEOPLE_SORT},
           {"ONE_TEXT", MIRDAL_PEOPLE_ONE_TEXT},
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
           {"NOT_AN_ITEM", kNotAnItem},
           {"OUT_OF_RANGE", kOutOfRange},
           {"REVERSED_PAIR", kReversedPair},
           {"STEP_NOT_ONE", kStepNotOne},
           {"PAIR_SIZE", kPairSize},
       })
    m.attr(name) = value;
}
