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

}  // namespace mirdal
