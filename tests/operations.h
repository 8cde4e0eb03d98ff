// SPDX-License-Identifier: MIT
// The four operations as a host reaches them: by name, through the raising
// export and through the reporting function. Shared by the tests that call
// all of them alike.
#ifndef MIRDAL_TESTS_OPERATIONS_H
#define MIRDAL_TESTS_OPERATIONS_H

#include <cstddef>

#include "mirdal.h"

struct Operation {
  const char* name;
  mirdal_set_operation raising;
  ptrdiff_t (*reporting)(const char*, char*, size_t, char*, size_t);
};

inline const Operation kOperations[] = {
    {"union", mirdal_op_union, mirdal_union},
    {"intersect", mirdal_op_intersect, mirdal_intersect},
    {"exclude", mirdal_op_exclude, mirdal_exclude},
    {"missing", mirdal_op_missing, mirdal_missing},
};

#endif
