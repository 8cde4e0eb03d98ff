// SPDX-License-Identifier: MIT
// Writing runs as range-list text (see TIntList::FormatRanges): items
// separated by ",", runs of three or more values as "first-last", a pair as
// two values.
#ifndef MIRDAL_RANGES_RANGE_WRITER_H
#define MIRDAL_RANGES_RANGE_WRITER_H

#include <cstddef>
#include <cstdint>

#include "fast_scan.h"
#include "runs.h"

namespace mirdal {

// Receives the text a batch at a time, in order.
class TTextSink {
 public:
  virtual void Take(const char* text, size_t length) = 0;

 protected:
  ~TTextSink() = default;
};

// A sink of runs that writes their text into a batch of its own and hands
// each full batch to a text sink. Runs that continue the run before them,
// within a batch or across two, join it. Cannot fail.
class TRunTextWriter final : public TRunSink {
 public:
  explicit TRunTextWriter(TTextSink& text) : FText(text) {}
  void Put(const TRun* begin, const TRun* end) override;
  // Writes the last run and hands over the rest of the text; returns the
  // length of the whole text.
  int64_t Finish();

 private:
  // The room one run may write into: ",", a value of up to 11 bytes, "-",
  // a sign and the room WriteDecimal may use.
  static constexpr size_t kRunRoom = 1 + 11 + 1 + 1 + kDecimalRoom;
  // Hands the text from the batch's start to out over; returns the start.
  char* HandOver(char* out);

  TTextSink& FText;
  char FBatch[16384];
  size_t FLength = 0;        // bytes in FBatch
  int64_t FHandedOver = 0;   // bytes handed to FText
  // The last run received waits: the next batch may continue it.
  bool FHolding = false;
  TRun FHeld{};
};

}  // namespace mirdal

#endif
