// SPDX-License-Identifier: MIT
#ifndef MIRDAL_EXPORTS_SET_OPERATION_H
#define MIRDAL_EXPORTS_SET_OPERATION_H

#include <cstddef>
#include <cstdint>

#include "mirdal_errors.hpp"
#include "platform/platform.h"
#include "ranges/operation.h"

namespace mirdal {

// One whole call: divides the operand text, runs the operation on the two
// operands (see RunOnTexts) and copies the result into output (see
// TCopyToBuffer). Returns the length of the whole result text. Every failure
// leaves as an EMirdalError, memory running out as EOutOfMemory; output is
// written only once nothing can fail any more.
int64_t RunOperation(TOperation operation, const char* input, char* output, int64_t outputSize);

// The delivery of each kind of export. RaisingCall returns 1; on failure no
// C++ exception crosses the boundary on Windows, where the host receives a
// structured exception (see mirdal_error in mirdal.h), and elsewhere the
// EMirdalError itself leaves the call. ReportingCall never throws and returns
// the result's length, or -1 with the message copied into error.
// ReportingCall holds the whole call itself (a try costs nothing until
// something is thrown), so that its exports are only a jump to it;
// RaisingCall is inline around RunOperation.
inline int32_t RaisingCall(TOperation operation, const char* input, char* output, int32_t outputSize) {
  return platform::RaiseFailures([&] {
    RunOperation(operation, input, output, outputSize);
    return int32_t{1};
  });
}

// The operation comes last, so that an export passes its own arguments on
// where they arrived and adds one.
ptrdiff_t ReportingCall(const char* input, char* output, size_t outputSize, char* error, size_t errorSize,
                        TOperation operation) noexcept;

}  // namespace mirdal

#endif
