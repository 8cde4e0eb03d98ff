// SPDX-License-Identifier: MIT
#ifndef MIRDAL_EXPORTS_COPY_TO_BUFFER_H
#define MIRDAL_EXPORTS_COPY_TO_BUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ranges/range_writer.h"

namespace mirdal {

// The last step of a call: the room the result text is written into, which
// goes into the caller's buffer of outputSize bytes (counting the
// terminating NUL) as far as it fits; the buffer is terminated, and what does
// not fit is cut off and only counted. A null output, or a size below 1,
// receives nothing.
//
// The writer writes a few bytes beyond each run's text (TTextRoom), which a
// buffer whose capacity is given larger than it is could not take, and a
// caller's bytes past the NUL stay as they were. So the text goes straight
// into the buffer only where the writer knows more text follows that covers
// those bytes, and only while it stays kRunRoom bytes short of the NUL's
// last place; the rest (a short text, the last runs of each batch, what
// reaches the end of the buffer) is written into a batch of this room's own
// and copied from there exactly, text and NUL only. Cannot fail.
class TCopyToBuffer final : public TTextRoom {
 public:
  TCopyToBuffer(char* output, int64_t outputSize);
  void Renew() override;
  int64_t Close() override;
  void Straighten() override;
  void Stage() override;

 private:
  // The batch's text into the buffer, as far as it fits.
  void CopyBatch();
  // Close for any text: the batch's into the buffer, as far as it fits, and
  // the NUL. Out of line, so that Close's path for a short text makes no
  // call and keeps nothing for one.
  [[gnu::noinline]] int64_t CloseAny();

  // The most bytes written straight before the room takes stock.
  static constexpr size_t kStretch = size_t{1} << 20;

  char* FOut;         // where the text goes on in the buffer, null for none
  size_t FRoom;       // bytes the buffer may still take, the NUL among them
  int64_t FLength = 0;  // bytes of text written
  char FBatch[4096];
};

// Inline: the call that makes the room would cost more than its few stores.
inline TCopyToBuffer::TCopyToBuffer(char* output, int64_t outputSize)
    : FOut(output && outputSize > 0 ? output : nullptr),
      FRoom(FOut ? static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(outputSize), SIZE_MAX)) : 0) {
  At = FBatch;
  Limit = FBatch + sizeof FBatch - kRunRoom - 1;
}

}  // namespace mirdal

#endif
