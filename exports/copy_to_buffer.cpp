#include "copy_to_buffer.h"

#include <algorithm>

#include "platform/platform.h"

namespace mirdal {

void CopyToBuffer(const std::string& text, char* output, int64_t outputSize) {
  if (!output) return;
  const int64_t n = std::min(static_cast<int64_t>(text.size()) + 1, outputSize);
  if (n < 1) return;
  platform::StrCopyN(output, text.c_str(), static_cast<size_t>(n));
}

int64_t FormatToBuffer(const TRunProducer& produce, char* output, int64_t outputSize) {
  const bool none = !output || outputSize < 1;
  const auto fits = none ? size_t{0} : static_cast<size_t>(outputSize - 1);
#if defined(_WIN32)
  // On Windows only the system's bounded copy (StrCopyN) writes to the
  // host's memory: the runs are kept and the part that fits is formed aside.
  TRunSequence runs;
  produce(runs);
  const int64_t length = FormatRuns(runs.Runs, nullptr, 0);
  if (none) return length;
  std::string text(std::min(fits, static_cast<size_t>(length)), '\0');
  FormatRuns(runs.Runs, text.data(), text.size());
  CopyToBuffer(text, output, outputSize);
  return length;
#else
  // The text is formed as the runs come, straight into the buffer; no result
  // is held whole.
  TRunTextWriter writer(none ? nullptr : output, fits);
  produce(writer);
  const int64_t length = writer.Finish();
  if (!none) output[std::min(fits, static_cast<size_t>(length))] = '\0';
  return length;
#endif
}

}  // namespace mirdal
