#include "set_operation.h"

#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "copy_to_buffer.h"
#include "mirdal_errors.hpp"
#include "platform/platform.h"
#include "ranges/int_list.h"
#include "ranges/range_writer.h"
#include "split_operands.h"

namespace mirdal {

int64_t RunOperation(TOperation operation, const char* input, char* output, int64_t outputSize) {
  const std::string_view text = input ? std::string_view(input, platform::StrLen(input)) : std::string_view();
  const TOperands operands = SplitOperands(text);
  if (operands.Count < 2) throw EStringListError(operands.Count);

  // missing is the second operand minus the first: it reads the second one
  // first, so that is the failure reported when both are malformed.
  const bool swapped = operation == TOperation::Missing;
  // A list out of order is read with a sorted index. The first list's goes
  // at once, so that it never shares the memory with the reading of the
  // second (Union, the only operation that looks at it, sorts a copy again);
  // the second's is kept for the others, and goes too for Union, which never
  // looks at it.
  TIntList first;
  first.ParseRanges(operands.Pieces[swapped ? 1 : 0]);
  first.ReleaseIndex();
  TIntList second;
  second.ParseRanges(operands.Pieces[swapped ? 0 : 1]);
  if (operation == TOperation::Union) second.ReleaseIndex();

  // The result goes to the text as it is formed, in list order, and is never
  // made a list or held whole. The caller's buffer is written only after
  // everything that can fail: both operands are read, and each operation
  // makes all its room before it gives the first run.
  TCopyToBuffer buffer(output, outputSize);
  TRunTextWriter result(buffer);
  switch (operation) {
    case TOperation::Union:
      first.Union(second, result);
      break;
    case TOperation::Intersect:
      first.Intersection(second, result);
      break;
    case TOperation::Exclude:
    case TOperation::Missing:
      first.Difference(second, result);
      break;
  }
  return result.Finish();
}

namespace {

// A request too large for the allocator (bad_alloc) or for a container
// (length_error) is memory running out, whichever reports it.
std::exception_ptr CurrentFailure() {
  try {
    throw;
  } catch (const EMirdalError&) {
    return std::current_exception();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return std::make_exception_ptr(EOutOfMemory());
}

}  // namespace

int32_t RaisingCall(TOperation operation, const char* input, char* output, int32_t outputSize) {
  std::exception_ptr failure;
  try {
    RunOperation(operation, input, output, outputSize);
    return 1;
  } catch (...) {
    failure = CurrentFailure();
  }
  // Raised outside the handler: on Windows no C++ frame may be unwinding when
  // the structured exception leaves. Moved, because this frame is never
  // unwound there: the platform layer holds the only reference and drops it.
  platform::RaiseFailure(std::move(failure));
}

ptrdiff_t ReportingCall(TOperation operation, const char* input, char* output, size_t outputSize,
                        char* error, size_t errorSize) noexcept {
  auto report = [&](const char* message) {
    if (error && errorSize > 0) platform::StrCopyN(error, message, errorSize);
    return ptrdiff_t{-1};
  };
  try {
    const int64_t size = outputSize > static_cast<size_t>(std::numeric_limits<int64_t>::max())
                             ? std::numeric_limits<int64_t>::max()
                             : static_cast<int64_t>(outputSize);
    return static_cast<ptrdiff_t>(RunOperation(operation, input, output, size));
  } catch (const EMirdalError& e) {
    // The message lives only as long as the handler.
    return report(e.what());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return report(EOutOfMemory().what());
}

}  // namespace mirdal
