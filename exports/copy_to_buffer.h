#ifndef MIRDAL_EXPORTS_COPY_TO_BUFFER_H
#define MIRDAL_EXPORTS_COPY_TO_BUFFER_H

#include <cstdint>
#include <functional>
#include <string>

#include "ranges/int_list.h"

namespace mirdal {

// Copies as much of text as fits into a buffer of outputSize bytes, counting
// the terminating NUL, and terminates it; a text that does not fit is cut
// short. A null output, or a size below 1, receives nothing.
void CopyToBuffer(const std::string& text, char* output, int64_t outputSize);

// Gives a sink the runs of a result, in list order. It must not fail once it
// has given any: the buffer is written while it runs.
using TRunProducer = std::function<void(TRunSink&)>;

// Delivers the range-list text of the runs that produce gives, exactly as
// CopyToBuffer delivers a text, and returns the length of the whole text.
// Only the part that fits is ever formed, and where the platform allows it is
// formed in the buffer itself; the rest is only counted.
int64_t FormatToBuffer(const TRunProducer& produce, char* output, int64_t outputSize);

}  // namespace mirdal

#endif
