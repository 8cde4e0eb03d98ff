// SPDX-License-Identifier: MIT
#ifndef MIRDAL_EXPORTS_COPY_TO_BUFFER_H
#define MIRDAL_EXPORTS_COPY_TO_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "ranges/range_writer.h"

namespace mirdal {

// The last step of a call: the room the result text is written into, the
// caller's buffer of outputSize bytes (counting the terminating NUL), as far
// as the text fits; the buffer is terminated, and what does not fit is cut
// off and only counted. A null output, or a size below 1, receives nothing.
//
// The writer writes straight into the buffer, and a few bytes beyond each
// run's text that the next run overwrites (TTextRoom): before it may touch a
// stretch of the buffer, the stretch's bytes are kept, and those beyond the
// end of the text are put back when it closes, so that not a byte past the
// NUL changes. The last runs before the buffer's end go through a tail of
// its own and are copied exactly. Cannot fail.
class TCopyToBuffer final : public TTextRoom {
 public:
  TCopyToBuffer(char* output, int64_t outputSize);
  void Renew() override;
  int64_t Close() override;

 private:
  // Bytes kept at a time; the last two stretches kept are held.
  static constexpr size_t kStretch = 512;
  static constexpr size_t kTail = 256;

  // Sets Limit for a run in the buffer, keeping its next stretch where a run
  // needs it, or moves to the tail near the buffer's end.
  void Place();
  // The tail's text into the buffer as far as it fits.
  void CopyTail();
  // Puts back the buffer's bytes after end that the writer may have changed.
  void PutBack(char* end) const;

  char* const FBuffer;
  char* const FEnd;     // the last byte of the buffer, the NUL's when the text fills it
  char* FKeptEnd;       // the buffer's bytes before it are kept
  char* FDirty;         // the writer may have changed the bytes before it
  char* FOut = nullptr; // in the tail: where its text goes on in the buffer
  char* FTailFrom = nullptr;  // where the tail began in the buffer
  bool FInTail = false;
  int64_t FTailed = 0;  // bytes that went through the tail
  char FKept[2][kStretch];
  char FTailText[kTail];
};

}  // namespace mirdal

#endif
