#ifndef MIRDAL_EXPORTS_COPY_TO_BUFFER_H
#define MIRDAL_EXPORTS_COPY_TO_BUFFER_H

#include <cstdint>
#include <string>

namespace mirdal {

// Copies as much of text as fits into a buffer of outputSize bytes, counting
// the terminating NUL, and terminates it; a text that does not fit is cut
// short. A null output, or a size below 1, receives nothing.
void CopyToBuffer(const std::string& text, char* output, int64_t outputSize);

}  // namespace mirdal

#endif
