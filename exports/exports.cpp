// SPDX-License-Identifier: MIT
// The library's exported functions: each names its operation and its kind of
// delivery, nothing more.
#include "mirdal.h"
#include "set_operation.h"

using mirdal::RaisingCall;
using mirdal::ReportingCall;
using mirdal::TOperation;

// The exported names are the operations' own (union, intersect, exclude,
// missing), which cannot name C or C++ functions here: union is a keyword of
// both, and the other three are words a host may well use for its own. On
// Windows the module definition file exports these functions under them,
// elsewhere the header binds the symbols.
extern "C" {

MIRDAL_API int32_t MIRDAL_CALL mirdal_op_union(const char* input, char* output, int32_t outputSize) {
  return RaisingCall(TOperation::Union, input, output, outputSize);
}
MIRDAL_API int32_t MIRDAL_CALL mirdal_op_intersect(const char* input, char* output, int32_t outputSize) {
  return RaisingCall(TOperation::Intersect, input, output, outputSize);
}
MIRDAL_API int32_t MIRDAL_CALL mirdal_op_exclude(const char* input, char* output, int32_t outputSize) {
  return RaisingCall(TOperation::Exclude, input, output, outputSize);
}
MIRDAL_API int32_t MIRDAL_CALL mirdal_op_missing(const char* input, char* output, int32_t outputSize) {
  return RaisingCall(TOperation::Missing, input, output, outputSize);
}

MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_union(const char* input, char* output, size_t outputSize, char* error,
                                              size_t errorSize) {
  return ReportingCall(input, output, outputSize, error, errorSize, TOperation::Union);
}
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_intersect(const char* input, char* output, size_t outputSize, char* error,
                                                  size_t errorSize) {
  return ReportingCall(input, output, outputSize, error, errorSize, TOperation::Intersect);
}
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_exclude(const char* input, char* output, size_t outputSize, char* error,
                                                size_t errorSize) {
  return ReportingCall(input, output, outputSize, error, errorSize, TOperation::Exclude);
}
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_missing(const char* input, char* output, size_t outputSize, char* error,
                                                size_t errorSize) {
  return ReportingCall(input, output, outputSize, error, errorSize, TOperation::Missing);
}

}  // extern "C"
