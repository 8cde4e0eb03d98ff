// SPDX-License-Identifier: MIT
// The Python module's native part: the layer for people called through
// mirdal.hpp, as C++ programs call it, with the interpreter's lock released;
// the rows of explain() made as they are taken; lists given as Python
// values made into the (first, last) pairs that the layer writes as a list.
//
// A call returns what the layer gave, the failure among it, instead of
// raising it, so that the package raises its own classes with the library's
// message and places counted in characters of the str given (in bytes of
// bytes given).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "mirdal.hpp"
#include "tool/run.h"

namespace py = pybind11;

namespace {

constexpr int64_t kHighest = 2147483647;

// The bytes of a list, kept readable without the lock for as long as this
// lives. An ASCII str is its own UTF-8, read where it lies; any other str is
// encoded (rather than into the UTF-8 the interpreter would keep with the
// str for its whole life), surrogateescape giving back the bytes of a file
// that is no UTF-8, as the interpreter decodes them. bytes and bytearray are
// read where they lie, the bytearray held by a buffer export, which keeps
// it from being resized under the call.
class TText {
 public:
  explicit TText(py::handle list) {
    if (PyUnicode_Check(list.ptr())) {
      Py_ssize_t size = 0;
      if (PyUnicode_IS_ASCII(list.ptr())) {
        const char* ascii = PyUnicode_AsUTF8AndSize(list.ptr(), &size);
        if (!ascii) throw py::error_already_set();
        FBytes = {ascii, static_cast<size_t>(size)};
        FKeep = py::reinterpret_borrow<py::object>(list);
        return;
      }
      FKeep = py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(list.ptr(), "utf-8", "surrogateescape"));
      if (!FKeep) throw py::error_already_set();
      char* data = nullptr;
      if (PyBytes_AsStringAndSize(FKeep.ptr(), &data, &size) != 0) throw py::error_already_set();
      FBytes = {data, static_cast<size_t>(size)};
      return;
    }
    if (PyObject_GetBuffer(list.ptr(), &FBuffer, PyBUF_SIMPLE) != 0) throw py::error_already_set();
    FHeld = true;
    FBytes = {static_cast<const char*>(FBuffer.buf), static_cast<size_t>(FBuffer.len)};
  }
  TText(const TText&) = delete;
  TText& operator=(const TText&) = delete;
  ~TText() {
    if (FHeld) PyBuffer_Release(&FBuffer);
  }
  std::string_view Bytes() const { return FBytes; }

 private:
  py::object FKeep;
  Py_buffer FBuffer{};
  bool FHeld = false;
  std::string_view FBytes;
};

py::tuple PlaceTuple(const mirdal::TPlace& place) {
  return py::make_tuple(place.List, place.Begin, place.End, place.Line, place.Column);
}

py::str Decoded(std::string_view text) {
  PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (!decoded) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

// A failure of the layer, as mirdal.hpp throws it, kept to be handed to
// Python once the lock is back.
struct TFailure {
  int Kind = MIRDAL_PEOPLE_OK;
  bool Placed = false;
  mirdal::TPlace Place, ItemPlace;
  int Fault = MIRDAL_PEOPLE_NO_FAULT;
  std::string Message, Sentence, Item;
};

TFailure PlacedFailure(int kind, const std::exception& e, const mirdal::TPlaced& placed) {
  return {kind, true, placed.Place(), placed.ItemPlace(), static_cast<int>(placed.Fault()), e.what(),
          placed.Sentence(), placed.Item()};
}

// Runs body (which calls mirdal.hpp) and gives back its failure, if any, as
// the layer's kind. Called without the lock: nothing here touches Python.
template <class TBody>
std::optional<TFailure> Failed(TBody&& body) {
  try {
    body();
    return std::nullopt;
  } catch (const mirdal::EListConvertError& e) {
    return PlacedFailure(MIRDAL_PEOPLE_FAILED_CONVERT, e, e);
  } catch (const mirdal::EReadingError& e) {
    return PlacedFailure(e.IsNote() ? MIRDAL_PEOPLE_FAILED_NOTE : MIRDAL_PEOPLE_FAILED_NUL, e, e);
  } catch (const mirdal::EConvertError& e) {
    return TFailure{MIRDAL_PEOPLE_FAILED_CONVERT, false, {}, {}, 0, e.what(), {}, {}};
  } catch (const mirdal::EStringListError& e) {
    return TFailure{MIRDAL_PEOPLE_FAILED_LIST_INDEX, false, {}, {}, 0, e.what(), {}, {}};
  } catch (const mirdal::EOutOfMemory& e) {
    return TFailure{MIRDAL_PEOPLE_FAILED_MEMORY, false, {}, {}, 0, e.what(), {}, {}};
  } catch (const std::invalid_argument& e) {
    return TFailure{MIRDAL_PEOPLE_FAILED_CALL, false, {}, {}, 0, e.what(), {}, {}};
  }
}

// (kind, placed, place, message, sentence, item, fault, item place)
py::object FailureTuple(const std::optional<TFailure>& failure) {
  if (!failure) return py::none();
  const TFailure& f = *failure;
  return py::make_tuple(f.Kind, f.Placed, PlaceTuple(f.Place), Decoded(f.Message), Decoded(f.Sentence),
                        py::bytes(f.Item), f.Fault, PlaceTuple(f.ItemPlace));
}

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
// values (native int32, for CONTAINS and FORMAT). Returns (kind, result,
// notes, number of notes, failure or None): result the text (str) of a set
// operation, NORMALIZE or FORMAT, the count, whether the list holds the
// values, or the runs of PARSE as native int32 pairs (bytes); a note (kind,
// place, sentence, item) for each of the first noteLimit notes (a text of a
// million odd items costs no more than the few a person will read); a
// failure (kind, placed, place, message, sentence, item, fault, item place);
// a place (list, begin, end, line, column) in bytes of the list as given.
py::tuple Call(int operation, unsigned flags, const py::sequence& lists, const py::bytes& values,
               size_t noteLimit) {
  std::vector<std::unique_ptr<TText>> texts;
  mirdal::TCall call;
  call.Command = static_cast<mirdal::TCommand>(operation);
  call.OneText = (flags & MIRDAL_PEOPLE_ONE_TEXT) != 0;
  call.Sort = (flags & MIRDAL_PEOPLE_SORT) != 0;
  for (py::handle list : lists) {
    texts.push_back(std::make_unique<TText>(list));
    call.Lists.push_back(texts.back()->Bytes());
  }
  const std::string_view packed = values;
  call.Values.resize(packed.size() / sizeof(int32_t));
  if (!call.Values.empty()) std::memcpy(call.Values.data(), packed.data(), call.Values.size() * sizeof(int32_t));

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

// ---- explain(): rows made as they are taken ---------------------------------

// Where a byte of the list's UTF-8 lies in the str it was encoded from, for
// places that come in the order of the text: a cursor that steps from the
// last place asked for, by the UTF-8 length of each character (a surrogate
// that stands for a byte of a file that is no UTF-8 is one byte).
class TCharacters {
 public:
  explicit TCharacters(py::handle str) {
    if (str && PyUnicode_Check(str.ptr()) && !PyUnicode_IS_ASCII(str.ptr())) {
      FKind = PyUnicode_KIND(str.ptr());
      FData = PyUnicode_DATA(str.ptr());
      FLength = PyUnicode_GET_LENGTH(str.ptr());
    }
  }
  // The index of the character that holds the byte at offset (or the
  // length at the end).
  Py_ssize_t Index(size_t offset) {
    if (!FData) return static_cast<Py_ssize_t>(offset);
    while (FChar > 0 && FByte > offset) FByte -= Width(--FChar);
    while (FChar < FLength && FByte + Width(FChar) <= offset) FByte += Width(FChar++);
    return FChar;
  }

 private:
  size_t Width(Py_ssize_t i) const {
    const Py_UCS4 code = PyUnicode_READ(FKind, FData, i);
    return code < 0x80 || (code >= 0xDC80 && code <= 0xDCFF) ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  int FKind = 0;
  const void* FData = nullptr;
  Py_ssize_t FLength = 0;
  Py_ssize_t FChar = 0;
  size_t FByte = 0;
};

// A row as the reading gives it, kept until Python takes it.
struct TRow {
  enum TType { kItem, kNote, kFailure } Type = kItem;
  mirdal::TPlace Place;
  bool Names = false;
  int32_t First = 0, Last = 0;
  int NoteKind = 0;
  std::string Sentence, Item;
  std::optional<TFailure> Failure;
};

// The reading of one list for explain(), run on a thread of its own from
// the first row asked for, handing its rows over a batch at a time; at
// most two batches wait, so that a list of any length is explained in the
// memory of a few thousand rows. Dropped before its end, it stops the
// reading.
class TExplanation {
 public:
  TExplanation(py::object list, py::object itemType, py::object noteType, py::object failureType,
               py::dict noteKinds, py::tuple faultKinds)
      : FList(std::move(list)),
        FText(FList),
        FCharacters(FList),
        FItemType(std::move(itemType)),
        FNoteType(std::move(noteType)),
        FFailureType(std::move(failureType)),
        FNoteKinds(std::move(noteKinds)),
        FFaultKinds(std::move(faultKinds)) {
    if (!PyType_Check(FItemType.ptr()) || !PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(FItemType.ptr()),
                                                            &PyTuple_Type))
      throw py::type_error("the item row type must be a tuple type");
  }
  TExplanation(const TExplanation&) = delete;
  TExplanation& operator=(const TExplanation&) = delete;
  ~TExplanation() {
    if (!FThread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FChanged.notify_all();
    // The reader takes no lock of Python's: it ends at its next row.
    FThread.join();
  }

  // The next rows, a batch of them, as they are read; an empty list at the
  // end. Rows are handed over a batch at a time, not one call a row, so
  // that a row costs what making it costs.
  py::list Take() {
    if (!FThread.joinable()) Start();
    std::vector<TRow> batch;
    {
      py::gil_scoped_release unlocked;
      std::unique_lock<std::mutex> lock(FMutex);
      FChanged.wait(lock, [this] { return !FReady.empty() || FDone; });
      if (!FReady.empty()) {
        batch = std::move(FReady.front());
        FReady.pop_front();
      }
    }
    FChanged.notify_all();
    if (batch.empty() && FOutOfMemory) {
      PyErr_SetString(PyExc_MemoryError, "Out of memory");
      throw py::error_already_set();
    }
    if (batch.empty() && FError) std::rethrow_exception(FError);
    py::list rows(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) PyList_SET_ITEM(rows.ptr(), i, Made(batch[i]).release().ptr());
    return rows;
  }

 private:
  static constexpr size_t kBatch = 4096;

  // A thread that cannot be had for want of memory (its stack) is memory
  // running out, as it is everywhere else in a call.
  void Start() {
    try {
      FThread = std::thread([this] { Read(); });
    } catch (const std::system_error& e) {
      if (e.code() != std::errc::resource_unavailable_try_again && e.code() != std::errc::not_enough_memory) throw;
      PyErr_SetString(PyExc_MemoryError, "Out of memory");
      throw py::error_already_set();
    }
  }
  struct TStopped {};

  // On the reader's thread, without the lock: the call, its rows handed
  // over as they come.
  void Read() {
    std::exception_ptr error;
    bool outOfMemory = false;
    try {
      mirdal::TCall call;
      call.Command = mirdal::TCommand::Count;
      call.Lists = {FText.Bytes()};
      call.Items = [this](const mirdal::TItem& item) {
        TRow row;
        row.Place = item.Place;
        row.Names = item.Names;
        row.First = item.First;
        row.Last = item.Last;
        return Put(std::move(row));
      };
      mirdal::TReading reading;
      reading.Notes = [this](const mirdal::TNote& note) {
        TRow row;
        row.Type = TRow::kNote;
        row.Place = note.Place;
        row.NoteKind = static_cast<int>(note.Kind);
        row.Sentence = note.Sentence;
        row.Item = note.Item;
        if (!Put(std::move(row))) throw TStopped();
      };
      std::optional<TFailure> failure = Failed([&] { mirdal::Run(call, reading); });
      if (failure && failure->Kind == MIRDAL_PEOPLE_FAILED_MEMORY) throw std::bad_alloc();
      if (failure && (failure->Kind == MIRDAL_PEOPLE_FAILED_CONVERT || failure->Kind == MIRDAL_PEOPLE_FAILED_NUL)) {
        TRow row;
        row.Type = TRow::kFailure;
        row.Failure = std::move(failure);
        Put(std::move(row));
      }
    } catch (const TStopped&) {
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (const std::length_error&) {
      outOfMemory = true;
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FFilling.empty() && !FStop) FReady.push_back(std::move(FFilling));
    FError = error;
    FOutOfMemory = outOfMemory;
    FDone = true;
    FChanged.notify_all();
  }

  // Adds a row to the batch being filled, handing the batch over when full;
  // false once the rows are no longer wanted.
  bool Put(TRow&& row) {
    FFilling.push_back(std::move(row));
    if (FFilling.size() < kBatch) return true;
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FReady.size() < 2 || FStop; });
    if (FStop) return false;
    FReady.push_back(std::move(FFilling));
    FFilling = {};
    FFilling.reserve(kBatch);
    lock.unlock();
    FChanged.notify_all();
    return true;
  }

  // text[start:stop] of the list as given: the str's characters, or the
  // bytes decoded as the interpreter decodes file names.
  py::object Slice(Py_ssize_t start, Py_ssize_t stop, const mirdal::TPlace& place) {
    if (PyUnicode_Check(FList.ptr()))
      return py::reinterpret_steal<py::object>(PyUnicode_Substring(FList.ptr(), start, stop));
    return Decoded(FText.Bytes().substr(place.Begin, place.End - place.Begin));
  }

  std::pair<Py_ssize_t, Py_ssize_t> Span(size_t begin, size_t end) {
    const Py_ssize_t start = FCharacters.Index(begin);
    return {start, end <= begin ? start : FCharacters.Index(end - 1) + 1};
  }

  py::object Made(const TRow& row) {
    if (row.Type == TRow::kItem) return MadeItem(row);
    if (row.Type == TRow::kNote) {
      const auto [start, stop] = Span(row.Place.Begin, row.Place.End);
      py::object kind = FNoteKinds.contains(row.NoteKind) ? py::object(FNoteKinds[py::int_(row.NoteKind)])
                                                          : py::object(py::str(""));
      return FNoteType(kind, start, stop, Decoded(row.Item), Decoded(row.Sentence), row.Place.Line,
                       row.Place.Column);
    }
    const TFailure& f = *row.Failure;
    if (f.Kind == MIRDAL_PEOPLE_FAILED_CONVERT) {
      const Py_ssize_t offset = FCharacters.Index(f.Place.Begin);
      const auto [start, stop] = Span(f.ItemPlace.Begin, f.ItemPlace.End);
      return FFailureType(Decoded(f.Message), FFaultKinds[static_cast<size_t>(f.Fault)], offset, start, stop,
                          Slice(start, stop, f.ItemPlace), Decoded(f.Sentence));
    }
    const auto [start, stop] = Span(f.Place.Begin, f.Place.End);
    return FFailureType(Decoded(f.Message), "nul", start, start, stop, Slice(start, stop, f.Place),
                        Decoded(f.Sentence));
  }

  // A ReportedItem(start, end, text, values): millions of them for a column
  // of numbers, so each is made here as tuple.__new__ makes an instance of
  // a tuple's subclass, not by calling the class.
  py::object MadeItem(const TRow& row) {
    const auto [start, stop] = Span(row.Place.Begin, row.Place.End);
    py::object values = py::none();
    if (row.Names) {
      py::int_ first(row.First);
      values = py::make_tuple(first, row.Last == row.First ? first : py::int_(row.Last));
    }
    py::object fields[] = {py::int_(start), py::int_(stop), Slice(start, stop, row.Place), std::move(values)};
    auto* type = reinterpret_cast<PyTypeObject*>(FItemType.ptr());
    PyObject* made = type->tp_alloc(type, 4);
    if (!made) throw py::error_already_set();
    for (Py_ssize_t i = 0; i < 4; ++i) PyTuple_SET_ITEM(made, i, fields[i].release().ptr());
    return py::reinterpret_steal<py::object>(made);
  }

  py::object FList;
  TText FText;
  TCharacters FCharacters;
  py::object FItemType, FNoteType, FFailureType;
  py::dict FNoteKinds;
  py::tuple FFaultKinds;

  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::vector<TRow> FFilling;  // the reader's own
  std::deque<std::vector<TRow>> FReady;
  bool FStop = false, FDone = false, FOutOfMemory = false;
  std::exception_ptr FError;

};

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
  m.doc() = "The mirdal layer for people, and lists given as Python values";
  m.def("call", &Call, py::arg("operation"), py::arg("flags"), py::arg("lists"), py::arg("values"),
        py::arg("note_limit"),
        "Runs one call of the layer: (kind, result, notes, number of notes, failure), places in bytes.");
  m.def("value_pairs", &ValuePairs, py::arg("values"),
        "(native int32 (first, last) pairs, None) of an iterable of ints, pairs and ranges, or (None, "
        "(position, element, problem)).");
  py::class_<TExplanation>(m, "Explanation",
                           "The rows of a list as it is read, made as they are taken: items, the notes on "
                           "each, the failure last.")
      .def(py::init<py::object, py::object, py::object, py::object, py::dict, py::tuple>(), py::arg("list"),
           py::arg("item_type"), py::arg("note_type"), py::arg("failure_type"), py::arg("note_kinds"),
           py::arg("fault_kinds"))
      .def("take", &TExplanation::Take);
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
