// Differential fuzz target: the library against the per-value model of the
// tests. For each input both kinds of export are called (the raising one and
// the reporting one) and must agree with the model on everything a caller can
// see: the return value, every byte of the output buffer including those past
// the NUL and past its capacity, the failure and its message, and the error
// buffer.
//
// The model adds every value of a range one at a time into an array it copies
// on each addition, so inputs naming more values than kModelWidth are skipped
// (and kept out of the corpus) rather than clipped: clipping would change what
// the text means.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_call.h"
#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "range_list_check.h"
#include "ranges/range_reader.h"
#include "tests/model.h"

namespace {

constexpr uint64_t kModelWidth = 1000;

// How many values reading piece names (duplicates included), counted item by
// item with the library's reader of one item, without adding any; counting
// stops where reading stops, at the first number that fails to convert.
uint64_t NamedValues(const std::string& piece) {
  uint64_t named = 0;
  const char* p = piece.data();
  const char* const end = p + piece.size();
  try {
    while (p != end) {
      const mirdal::TItem item = mirdal::ReadItem(p, end);
      p = item.Next;
      if (item.Names) named += static_cast<uint64_t>(int64_t{item.Last} - item.First + 1);
    }
  } catch (const mirdal::EConvertError&) {
  }
  return named;
}

bool FitsTheModel(const std::string& seen) {
  const std::vector<std::string> pieces = model::SplitOperands(seen);
  for (size_t i = 0; i < pieces.size() && i < 2; ++i)
    if (NamedValues(pieces[i]) > kModelWidth) return false;
  return true;
}

const char* ClassFor(const std::string& message) {
  if (message.rfind("List index", 0) == 0) return "EStringListError";
  if (message.rfind("'", 0) == 0) return "EConvertError";
  return "EOutOfMemory";
}

std::string Show(const std::vector<char>& buffer) { return fuzz::Escaped(std::string(buffer.begin(), buffer.end())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TCall call = fuzz::Decode(data, size);
  if (!FitsTheModel(call.Seen())) return -1;
  const Operation& op = ::kOperations[call.operation];
  const model::Outcome expected = model::Run(model::OpNamed(op.name), call.text);
  const std::string& answer = expected.ok ? expected.text : expected.message;
  const std::string modelSays = expected.ok ? "result \"" + fuzz::Escaped(expected.text) + "\""
                                            : "failure \"" + fuzz::Escaped(expected.message) + "\"";
  if (expected.ok) {
    const std::string problem = fuzz::RangeListProblem(expected.text);
    if (!problem.empty()) fuzz::Fault(call, "the model's own result is malformed: " + problem);
  }

  // The raising export, with a 32-bit capacity.
  {
    const int64_t capacity = fuzz::SizeFor(call.outputChoice, expected.text.size());
    const size_t usable = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    std::vector<char> buffer(usable + fuzz::kGuard, fuzz::kFill);
    char* output = usable == 0 && call.nullOutput ? nullptr : buffer.data();
    int32_t returned = 0;
    std::string message;
    const char* className = nullptr;
    try {
      returned = op.raising(call.Input(), output, static_cast<int32_t>(capacity));
    } catch (const mirdal::EMirdalError& e) {
      message = e.what();
      className = e.ClassName();
    }
    if (expected.ok && (className || returned != 1))
      fuzz::Fault(call, "raising export: " + (className ? "failed \"" + fuzz::Escaped(message) + "\""
                                                           : "returned " + std::to_string(returned)) +
                            ", model " + modelSays);
    if (!expected.ok && (!className || message != expected.message || std::strcmp(className, ClassFor(message)) != 0))
      fuzz::Fault(call, "raising export: " +
                            (className ? std::string(className) + " \"" + fuzz::Escaped(message) + "\""
                                       : "returned " + std::to_string(returned)) +
                            ", model " + modelSays);
    const std::vector<char> want = fuzz::Delivered(usable, expected.ok && output, expected.text);
    if (buffer != want)
      fuzz::Fault(call, "raising export, capacity " + std::to_string(capacity) + ": buffer \"" + Show(buffer) +
                            "\", expected \"" + Show(want) + "\"");
  }

  // The reporting function, with a size_t capacity and an error buffer.
  {
    const int64_t capacity = fuzz::SizeFor(call.outputChoice, expected.text.size());
    const size_t usable = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    const int64_t errorCapacity = fuzz::SizeFor(call.errorChoice, expected.message.size());
    const size_t errorUsable = errorCapacity > 0 ? static_cast<size_t>(errorCapacity) : 0;
    std::vector<char> buffer(usable + fuzz::kGuard, fuzz::kFill);
    std::vector<char> error(errorUsable + fuzz::kGuard, fuzz::kFill);
    char* output = usable == 0 && call.nullOutput ? nullptr : buffer.data();
    char* errorOutput = errorUsable == 0 && call.nullError ? nullptr : error.data();
    const ptrdiff_t returned = op.reporting(call.Input(), output, usable, errorOutput, errorUsable);
    const ptrdiff_t wantReturned = expected.ok ? static_cast<ptrdiff_t>(expected.text.size()) : -1;
    if (returned != wantReturned)
      fuzz::Fault(call, "reporting function returned " + std::to_string(returned) + ", model " + modelSays);
    const std::vector<char> want = fuzz::Delivered(usable, expected.ok && output, expected.text);
    if (buffer != want)
      fuzz::Fault(call, "reporting function, capacity " + std::to_string(usable) + ": buffer \"" + Show(buffer) +
                            "\", expected \"" + Show(want) + "\"");
    const std::vector<char> wantError = fuzz::Delivered(errorUsable, !expected.ok && errorOutput, answer);
    if (error != wantError)
      fuzz::Fault(call, "reporting function, error capacity " + std::to_string(errorUsable) + ": error buffer \"" +
                            Show(error) + "\", expected \"" + Show(wantError) + "\"");
  }
  return 0;
}
