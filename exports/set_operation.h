// SPDX-License-Identifier: MIT
#ifndef MIRDAL_EXPORTS_SET_OPERATION_H
#define MIRDAL_EXPORTS_SET_OPERATION_H

#include <cstddef>
#include <cstdint>

namespace mirdal {

enum class TOperation { Union, Intersect, Exclude, Missing };

// One whole call: divides the operand text, reads both lists, combines them
// and copies the result into output (see CopyToBuffer). Returns the length of
// the whole result text. Throws an EMirdalError on failure, out of memory
// included; output is written only once nothing can fail any more.
int64_t RunOperation(TOperation operation, const char* input, char* output, int64_t outputSize);

// The delivery of each kind of export. RaisingCall returns 1 or carries the
// failure out through the platform; ReportingCall never throws and returns the
// result's length, or -1 with the message copied into error.
int32_t RaisingCall(TOperation operation, const char* input, char* output, int32_t outputSize);
ptrdiff_t ReportingCall(TOperation operation, const char* input, char* output, size_t outputSize,
                        char* error, size_t errorSize) noexcept;

}  // namespace mirdal

#endif
