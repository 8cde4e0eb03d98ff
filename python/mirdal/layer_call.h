// SPDX-License-Identifier: MIT
// What the module's calls of the layer share: a list's bytes, read without
// the interpreter's lock, and the failures that mirdal_people.hpp throws, kept until the
// lock is back to be handed to Python.
#ifndef MIRDAL_PYTHON_LAYER_CALL_H
#define MIRDAL_PYTHON_LAYER_CALL_H

#include <pybind11/pybind11.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "mirdal_people.hpp"

namespace mirdal_python {

namespace py = pybind11;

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

inline py::tuple PlaceTuple(const mirdal::TPlace& place) {
  return py::make_tuple(place.List, place.Begin, place.End, place.Line, place.Column);
}

inline py::str Decoded(std::string_view text) {
  PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (!decoded) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

// Takes the C++ run-time's storage of this thread (its exceptions in
// flight) if it has none yet. glibc allocates the thread-local storage of a
// library loaded at run time, as the run-time is loaded with this module, on
// its first use, and ends the process when memory for it runs out: every
// entry from Python takes it first, before the call takes any memory, so
// that memory running out later is thrown as any failure is.
inline void TakeThreadStorage() {
  // Kept: the run-time declares the function pure, whose unused result a
  // compiler may leave uncalled.
  volatile int inFlight = std::uncaught_exceptions();
  static_cast<void>(inFlight);
}

// A failure of the layer, as mirdal_people.hpp throws it, kept to be handed to
// Python once the lock is back.
struct TFailure {
  int Kind = MIRDAL_PEOPLE_OK;
  bool Placed = false;
  mirdal::TPlace Place, ItemPlace;
  int Fault = MIRDAL_PEOPLE_NO_FAULT;
  std::string Message, Sentence, Item;
};

inline TFailure PlacedFailure(int kind, const std::exception& e, const mirdal::TPlaced& placed) {
  return {kind, true, placed.Place(), placed.ItemPlace(), static_cast<int>(placed.Fault()), e.what(),
          placed.Sentence(), placed.Item()};
}

// Runs body (which calls the layer) and gives back its failure, if any, as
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
inline py::object FailureTuple(const std::optional<TFailure>& failure) {
  if (!failure) return py::none();
  const TFailure& f = *failure;
  return py::make_tuple(f.Kind, f.Placed, PlaceTuple(f.Place), Decoded(f.Message), Decoded(f.Sentence),
                        py::bytes(f.Item), f.Fault, PlaceTuple(f.ItemPlace));
}

}  // namespace mirdal_python

#endif
