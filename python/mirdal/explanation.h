// SPDX-License-Identifier: MIT
// explain()'s rows, made as they are taken.
#ifndef MIRDAL_PYTHON_EXPLANATION_H
#define MIRDAL_PYTHON_EXPLANATION_H

#include <pybind11/pybind11.h>

namespace mirdal_python {

// Defines _native.Explanation(list, item_type, note_type, failure_type,
// note_kinds, fault_kinds), whose take() gives the next rows of the list's
// reading, a batch at a time, and an empty list at the end.
void DefineExplanation(pybind11::module_& module);

}  // namespace mirdal_python

#endif
