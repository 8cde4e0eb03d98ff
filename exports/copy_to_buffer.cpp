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

int64_t FormatToBuffer(const TIntervals& runs, char* output, int64_t outputSize) {
  if (!output || outputSize < 1) return FormatRuns(runs, nullptr, 0);
  const auto fits = static_cast<size_t>(outputSize - 1);
#if defined(_WIN32)
  // On Windows only the system's bounded copy (StrCopyN) writes to the
  // host's memory: the part that fits is formed aside first.
  const int64_t length = FormatRuns(runs, nullptr, 0);
  std::string text(std::min(fits, static_cast<size_t>(length)), '\0');
  FormatRuns(runs, text.data(), text.size());
  CopyToBuffer(text, output, outputSize);
#else
  // Formatting cannot fail, so the buffer is written only after everything
  // that can.
  const int64_t length = FormatRuns(runs, output, fits);
  output[std::min(fits, static_cast<size_t>(length))] = '\0';
#endif
  return length;
}

}  // namespace mirdal
