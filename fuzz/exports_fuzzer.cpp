// Fuzz target on the exported functions alone, with no bound on the width of
// ranges (0-2147483647 included). Without an oracle it checks what holds for
// every call: the answer is a well-formed range list or one of the three
// failure messages; the size-0 query, a call with room for the whole text, the
// raising export and a call with the fuzzed capacities all tell the same
// story; and no buffer is written past its capacity nor, on failure, at all.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_call.h"
#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "range_list_check.h"

namespace {

std::string Show(const std::vector<char>& buffer) { return fuzz::Escaped(std::string(buffer.begin(), buffer.end())); }

void ExpectBuffer(const fuzz::TCall& call, const char* what, const std::vector<char>& got,
                  const std::vector<char>& want) {
  if (got != want) fuzz::Fault(call, std::string(what) + ": buffer \"" + Show(got) + "\", expected \"" + Show(want) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TCall call = fuzz::Decode(data, size);
  const Operation& op = ::kOperations[call.operation];
  const std::string seen = call.Seen();

  // A message quotes at most the digits of the text; the size leaves room.
  const size_t messageRoom = seen.size() + 64;
  std::vector<char> error(messageRoom + fuzz::kGuard, fuzz::kFill);
  const ptrdiff_t length = op.reporting(call.Input(), nullptr, 0, error.data(), messageRoom);
  if (length < -1) fuzz::Fault(call, "size query returned " + std::to_string(length));
  const bool ok = length >= 0;
  std::string answer;  // the whole result text, or the message
  if (ok) {
    if (error[0] != fuzz::kFill) fuzz::Fault(call, "error buffer written on success");
    std::vector<char> buffer(static_cast<size_t>(length) + 1 + fuzz::kGuard, fuzz::kFill);
    const ptrdiff_t again = op.reporting(call.Input(), buffer.data(), static_cast<size_t>(length) + 1, nullptr, 0);
    if (again != length)
      fuzz::Fault(call, "size query said " + std::to_string(length) + ", the full call " + std::to_string(again));
    answer.assign(buffer.data(), static_cast<size_t>(length));
    ExpectBuffer(call, "full call", buffer, fuzz::Delivered(static_cast<size_t>(length) + 1, true, answer));
    const std::string problem = fuzz::RangeListProblem(answer);
    if (!problem.empty()) fuzz::Fault(call, "result \"" + fuzz::Escaped(answer) + "\": " + problem);
  } else {
    const void* nul = std::memchr(error.data(), '\0', messageRoom);
    if (!nul) fuzz::Fault(call, "message not terminated within " + std::to_string(messageRoom) + " bytes");
    answer.assign(error.data(), static_cast<size_t>(static_cast<const char*>(nul) - error.data()));
    ExpectBuffer(call, "error buffer", error, fuzz::Delivered(messageRoom, true, answer));
    const std::string problem = fuzz::MessageProblem(answer, seen);
    if (!problem.empty()) fuzz::Fault(call, "message \"" + fuzz::Escaped(answer) + "\": " + problem);
    // A call needs memory in proportion to its text, never to the width of its
    // ranges; a fuzz input of a few kilobytes cannot exhaust it.
    if (answer == "Out of memory") fuzz::Fault(call, "out of memory on " + std::to_string(seen.size()) + " bytes");
  }

  // The raising export with the fuzzed capacity.
  {
    const int64_t capacity = fuzz::SizeFor(call.outputChoice, ok ? static_cast<size_t>(length) : 0);
    const size_t usable = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    std::vector<char> buffer(usable + fuzz::kGuard, fuzz::kFill);
    char* output = usable == 0 && call.nullOutput ? nullptr : buffer.data();
    try {
      const int32_t returned = op.raising(call.Input(), output, static_cast<int32_t>(capacity));
      if (!ok || returned != 1)
        fuzz::Fault(call, "raising export returned " + std::to_string(returned) +
                              (ok ? "" : " where the reporting one failed with \"" + fuzz::Escaped(answer) + "\""));
    } catch (const mirdal::EMirdalError& e) {
      if (ok || answer != e.what())
        fuzz::Fault(call, std::string("raising export failed with \"") + fuzz::Escaped(e.what()) +
                              "\", the reporting one " + (ok ? "succeeded" : "\"" + fuzz::Escaped(answer) + "\""));
    }
    ExpectBuffer(call, "raising export", buffer, fuzz::Delivered(usable, ok && output, answer));
  }

  // The reporting function with the fuzzed capacities.
  {
    const int64_t capacity = fuzz::SizeFor(call.outputChoice, ok ? static_cast<size_t>(length) : 0);
    const size_t usable = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    const int64_t errorCapacity = fuzz::SizeFor(call.errorChoice, ok ? 0 : answer.size());
    const size_t errorUsable = errorCapacity > 0 ? static_cast<size_t>(errorCapacity) : 0;
    std::vector<char> buffer(usable + fuzz::kGuard, fuzz::kFill);
    std::vector<char> errorBuffer(errorUsable + fuzz::kGuard, fuzz::kFill);
    char* output = usable == 0 && call.nullOutput ? nullptr : buffer.data();
    char* errorOutput = errorUsable == 0 && call.nullError ? nullptr : errorBuffer.data();
    const ptrdiff_t returned = op.reporting(call.Input(), output, usable, errorOutput, errorUsable);
    if (returned != length)
      fuzz::Fault(call, "returned " + std::to_string(returned) + " with capacity " + std::to_string(usable) +
                            ", " + std::to_string(length) + " to the size query");
    ExpectBuffer(call, "reporting function", buffer, fuzz::Delivered(usable, ok && output, answer));
    ExpectBuffer(call, "reporting function's error buffer", errorBuffer,
                 fuzz::Delivered(errorUsable, !ok && errorOutput, answer));
  }
  return 0;
}
