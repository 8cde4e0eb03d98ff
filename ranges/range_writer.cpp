// SPDX-License-Identifier: MIT
#include "range_writer.h"

#include <charconv>
#include <string>

#include "int_list.h"

namespace mirdal {

void TRunTextWriter::Write(const TRun& run) {
  if (sizeof FBatch - FLength < kRunText) {
    FText.Take(FBatch, FLength);
    FHandedOver += static_cast<int64_t>(FLength);
    FLength = 0;
  }
  char* out = FBatch + FLength;
  char* const end = FBatch + sizeof FBatch;
  if (FHandedOver + static_cast<int64_t>(FLength) > 0) *out++ = ',';
  out = std::to_chars(out, end, run.First).ptr;
  const int64_t width = int64_t{run.Last} - run.First;
  if (width > 0) {
    // A pair is written as two values; only three or more make a range.
    *out++ = width == 1 ? ',' : '-';
    out = std::to_chars(out, end, run.Last).ptr;
  }
  FLength = static_cast<size_t>(out - FBatch);
}

void TRunTextWriter::Put(const TRun* begin, const TRun* end) {
  for (const TRun* r = begin; r != end; ++r) {
    if (FHolding && Continues(FHeld, r->First)) {
      FHeld.Last = r->Last;
      continue;
    }
    if (FHolding) Write(FHeld);
    FHeld = *r;
    FHolding = true;
  }
}

int64_t TRunTextWriter::Finish() {
  if (FHolding) Write(FHeld);
  FHolding = false;
  FText.Take(FBatch, FLength);
  FHandedOver += static_cast<int64_t>(FLength);
  FLength = 0;
  return FHandedOver;
}

std::string TIntList::FormatRanges() const {
  struct TAppend final : TTextSink {
    std::string Text;
    void Take(const char* text, size_t length) override { Text.append(text, length); }
  } text;
  TRunTextWriter writer(text);
  writer.Put(Runs().data(), Runs().data() + Runs().size());
  writer.Finish();
  return std::move(text.Text);
}

}  // namespace mirdal
