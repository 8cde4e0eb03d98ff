#ifndef MIRDAL_EXPORTS_COPY_TO_BUFFER_H
#define MIRDAL_EXPORTS_COPY_TO_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "ranges/range_writer.h"

namespace mirdal {

// The last step of a call: the result text, given in pieces, goes into the
// caller's buffer of outputSize bytes (counting the terminating NUL) as far as
// it fits, and the buffer is terminated; what does not fit is cut off. A null
// output, or a size below 1, receives nothing. Every byte is written by the
// platform's bounded copy, on Windows the system's own. Cannot fail.
class TCopyToBuffer final : public TTextSink {
 public:
  TCopyToBuffer(char* output, int64_t outputSize);
  void Take(const char* text, size_t length) override;

 private:
  char* FOut;
  size_t FRoom;  // bytes that may still be written, the NUL among them
};

}  // namespace mirdal

#endif
