// SPDX-License-Identifier: MIT
#include "set_operation.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include "copy_to_buffer.h"
#include "mirdal_errors.hpp"
#include "platform/platform.h"
#include "ranges/range_writer.h"
#include "split_operands.h"

namespace mirdal {

namespace {

// The whole call, inlined into RunOperation and into ReportingCall: a frame
// and a call less on every call of an export (GCC left it apart, for its
// frame of some 4 KiB).
#if defined(__GNUC__) || defined(__clang__)
#define MIRDAL_WHOLE_CALL __attribute__((always_inline)) inline
#else
#define MIRDAL_WHOLE_CALL inline
#endif

MIRDAL_WHOLE_CALL int64_t Run(TOperation operation, const char* input, char* output, int64_t outputSize) {
  // The one place where failures change kind: a request too large for the
  // allocator (bad_alloc) or for a container (length_error) is memory running
  // out, whichever reports it. Thrown here, in the call, so that on Linux it
  // binds to the host's C++ run-time (see RaiseFailures).
  try {
    const TOperands operands = SplitOperandText(input);
    if (operands.Count < 2) throw EStringListError(operands.Count);
    // The result goes to the text as it is formed, in list order, and is
    // never made a list or held whole; nothing fails once its first run is
    // given.
    TCopyToBuffer buffer(output, outputSize);
    TRunWriter result(buffer);
    // Each piece of the call's text ends at the "|", CR, LF or NUL after it.
    RunOnTexts(TOperationCall{operation, TTextEnd::Delimited}, operands.Pieces[0], operands.Pieces[1], result);
    return result.Finish();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  throw EOutOfMemory();
}

}  // namespace

int64_t RunOperation(TOperation operation, const char* input, char* output, int64_t outputSize) {
  return Run(operation, input, output, outputSize);
}

ptrdiff_t ReportingCall(const char* input, char* output, size_t outputSize, char* error, size_t errorSize,
                        TOperation operation) noexcept {
  try {
    const int64_t size = outputSize > static_cast<size_t>(std::numeric_limits<int64_t>::max())
                             ? std::numeric_limits<int64_t>::max()
                             : static_cast<int64_t>(outputSize);
    return static_cast<ptrdiff_t>(Run(operation, input, output, size));
  } catch (const EMirdalError& e) {
    // The message lives only as long as the handler.
    if (error && errorSize > 0) platform::StrCopyN(error, e.what(), errorSize);
  }
  return -1;
}

}  // namespace mirdal
