// SPDX-License-Identifier: MIT
// The four operations of the library on two operand texts: which list is
// read first, which is combined with which, and how each list is held for it.
#ifndef MIRDAL_RANGES_OPERATION_H
#define MIRDAL_RANGES_OPERATION_H

#include <string_view>

#include "runs.h"

namespace mirdal {

// union: the first operand's values, then the second's that the first lacks.
// intersect: the first's values that the second names. exclude: the first's
// values that the second lacks. missing: the second's values that the first
// lacks. Each result is in the order of the list its values come from.
enum class TOperation { Union, Intersect, Exclude, Missing };

// Reads both operand texts in full, the second one first for missing, then
// gives sink the runs of the result in order. A missing number or one above
// 2147483647 throws the EConvertError of the first such item of the list read
// first, else of the other; memory running out throws std::bad_alloc or
// std::length_error. Every failure comes before the first run goes to the
// sink, which may be writing to memory of the caller's.
//
// Two lists that ascend are walked as cursors over their texts and merged
// straight into sink: the call then holds nothing in proportion to them.
// Otherwise both are read into TIntList, each with the sorted index the
// operation needs of it.
void RunOnTexts(TOperation operation, std::string_view firstOperand, std::string_view secondOperand,
                TRunSink& sink);

// An operation and what its caller knows of the byte after each operand
// (Delimited only where each is a piece of a call's NUL-ended text): one
// argument, held in one register, for a seventh would go on the stack.
struct TOperationCall {
  TOperation Operation;
  TTextEnd After;
};
void RunOnTexts(TOperationCall call, std::string_view firstOperand, std::string_view secondOperand, TRunSink& sink);

}  // namespace mirdal

#endif
