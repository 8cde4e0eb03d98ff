// SPDX-License-Identifier: MIT
// The Python module's native part: one call of a reporting function, with the
// interpreter's lock released while the library works.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "mirdal.hpp"

namespace py = pybind11;

namespace {

constexpr mirdal::TReportingFunction kOperations[] = {mirdal_union, mirdal_intersect, mirdal_exclude,
                                                     mirdal_missing};

// (0, result) on success, else (mirdal_error_kind, message). Memory running
// out here is reported as the library reports it.
std::pair<int, std::string> Run(mirdal::TReportingFunction run, const std::string& input) {
  try {
    mirdal::TReported reported = mirdal::CallReporting(run, input);
    if (!reported.Ok) return {static_cast<int>(mirdal_error_kind_of(reported.Text.c_str())), std::move(reported.Text)};
    return {0, std::move(reported.Text)};
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return {MIRDAL_ERROR_OUT_OF_MEMORY, "Out of memory"};
}

py::tuple Call(int operation, const py::bytes& first, const std::optional<py::bytes>& second) {
  if (operation < 0 || operation > 3) throw py::value_error("no such operation");
  std::pair<int, std::string> outcome;
  try {
    // Copied while the lock is held; the library then works on the copies.
    std::string firstText = first;
    std::optional<std::string> secondText;
    if (second) secondText = std::string(*second);
    py::gil_scoped_release unlocked;
    const std::string input = secondText ? mirdal::JoinLists(firstText, *secondText) : std::move(firstText);
    outcome = Run(kOperations[operation], input);
  } catch (const std::bad_alloc&) {
    outcome = {MIRDAL_ERROR_OUT_OF_MEMORY, "Out of memory"};
  }
  return py::make_tuple(outcome.first, py::str(outcome.second));
}

}  // namespace

PYBIND11_MODULE(_native, m) {
  m.doc() = "The mirdal library's reporting functions";
  m.def("run", &Call, py::arg("operation"), py::arg("first"), py::arg("second") = py::none(),
        "Runs operation 0-3 (union, intersect, exclude, missing); returns (0, result) or "
        "(error kind, message).");
  m.attr("VERSION") = MIRDAL_VERSION_STRING;
  m.attr("ERROR_CONVERT") = static_cast<int>(MIRDAL_ERROR_CONVERT);
  m.attr("ERROR_LIST_INDEX") = static_cast<int>(MIRDAL_ERROR_LIST_INDEX);
  m.attr("ERROR_OUT_OF_MEMORY") = static_cast<int>(MIRDAL_ERROR_OUT_OF_MEMORY);
}
