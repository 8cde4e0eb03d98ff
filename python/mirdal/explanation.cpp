// SPDX-License-Identifier: MIT
#include "explanation.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "characters.h"
#include "layer_call.h"

namespace mirdal_python {

namespace {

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
  // A batch whose rows could not all be made (memory ran out) is kept, and
  // the next call makes them again, so that no row is lost.
  py::list Take() {
    TakeThreadStorage();
    if (!FThread.joinable()) Start();
    if (FBatch.empty()) {
      {
        py::gil_scoped_release unlocked;
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return !FReady.empty() || FDone; });
        if (!FReady.empty()) {
          FBatch = std::move(FReady.front());
          FReady.pop_front();
        }
      }
      FChanged.notify_all();
    }
    if (FBatch.empty() && FOutOfMemory) {
      PyErr_SetString(PyExc_MemoryError, "Out of memory");
      throw py::error_already_set();
    }
    if (FBatch.empty() && FError) std::rethrow_exception(FError);
    py::object rows = Checked(PyList_New(static_cast<Py_ssize_t>(FBatch.size())));
    for (size_t i = 0; i < FBatch.size(); ++i) PyList_SET_ITEM(rows.ptr(), i, Made(FBatch[i]).release().ptr());
    FBatch.clear();
    return py::reinterpret_steal<py::list>(rows.release());
  }

 private:
  static constexpr size_t kBatch = 4096;

  // A thread that cannot be had for want of memory (its stack) is memory
  // running out, as it is everywhere else in a call.
  void Start() {
    try {
      FThread = std::thread([this] { Read(); });
      return;
    } catch (const std::system_error& e) {
      if (e.code() != std::errc::resource_unavailable_try_again && e.code() != std::errc::not_enough_memory) throw;
    } catch (const std::bad_alloc&) {
    }
    PyErr_SetString(PyExc_MemoryError, "Out of memory");
    throw py::error_already_set();
  }
  struct TStopped {};

  // On the reader's thread, without the lock: the call, its rows handed
  // over as they come.
  void Read() {
    TakeThreadStorage();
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
      return Checked(PyUnicode_Substring(FList.ptr(), start, stop));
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
  // The interpreter's own calls, each checked, so that memory running out
  // is its MemoryError.
  py::object MadeItem(const TRow& row) {
    const auto [start, stop] = Span(row.Place.Begin, row.Place.End);
    py::object values = py::none();
    if (row.Names) {
      py::object first = Checked(PyLong_FromLong(row.First));
      py::object last = row.Last == row.First ? first : Checked(PyLong_FromLong(row.Last));
      values = Checked(PyTuple_New(2));
      PyTuple_SET_ITEM(values.ptr(), 0, first.release().ptr());
      PyTuple_SET_ITEM(values.ptr(), 1, last.release().ptr());
    }
    py::object fields[] = {Checked(PyLong_FromSsize_t(start)), Checked(PyLong_FromSsize_t(stop)),
                           Slice(start, stop, row.Place), std::move(values)};
    auto* type = reinterpret_cast<PyTypeObject*>(FItemType.ptr());
    py::object made = Checked(type->tp_alloc(type, 4));
    for (Py_ssize_t i = 0; i < 4; ++i) PyTuple_SET_ITEM(made.ptr(), i, fields[i].release().ptr());
    return made;
  }

  static py::object Checked(PyObject* made) {
    if (!made) throw py::error_already_set();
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
  std::vector<TRow> FBatch;  // Python's own: the rows being made

};

}  // namespace

void DefineExplanation(py::module_& module) {
  py::class_<TExplanation>(module, "Explanation",
                           "The rows of a list as it is read, made as they are taken: items, the notes on "
                           "each, the failure last.")
      .def(py::init<py::object, py::object, py::object, py::object, py::dict, py::tuple>(), py::arg("list"),
           py::arg("item_type"), py::arg("note_type"), py::arg("failure_type"), py::arg("note_kinds"),
           py::arg("fault_kinds"))
      .def("take", &TExplanation::Take);
}

}  // namespace mirdal_python
