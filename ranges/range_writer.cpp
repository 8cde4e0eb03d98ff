// SPDX-License-Identifier: MIT
#include "range_writer.h"

#include <string>

#include "fast_scan.h"
#include "int_list.h"

namespace mirdal {

namespace {

// Lists made in code may hold values below 0, which no text gives.
char* WriteValue(char* out, int32_t value) {
  *out = '-';
  out += value < 0 ? 1 : 0;
  const auto magnitude = static_cast<uint32_t>(value);
  return WriteDecimal(out, value < 0 ? 0u - magnitude : magnitude);
}

// Writes run at out, after a "," unless it is the first of the text. Without
// a branch on what the run is: its values are as likely to be one, two or
// many, and a wrong guess costs more than writing what is dropped.
char* WriteRun(char* out, const TRun run, bool first) {
  *out = ',';
  out += first ? 0 : 1;
  out = WriteValue(out, run.First);
  // A pair is written as two values; only three or more make a range.
  const uint32_t width = static_cast<uint32_t>(run.Last) - static_cast<uint32_t>(run.First);
  *out = width == 1 ? ',' : '-';
  char* const afterLast = WriteValue(out + 1, run.Last);
  return width > 0 ? afterLast : out;
}

}  // namespace

char* TRunTextWriter::HandOver(char* out) {
  const auto length = static_cast<size_t>(out - FBatch);
  FText.Take(FBatch, length);
  FHandedOver += static_cast<int64_t>(length);
  return FBatch;
}

// The run being formed and where the text goes stay in registers for the
// whole batch, and go back to the writer only at its end.
void TRunTextWriter::Put(const TRun* r, const TRun* const end) {
  if (r == end) return;
  if (!FHolding) {
    FHeld = *r++;
    FHolding = true;
  }
  TRun held = FHeld;
  char* out = FBatch + FLength;
  for (; r != end; ++r) {
    const TRun run = *r;
    if (Continues(held, run.First)) {
      held.Last = run.Last;
      continue;
    }
    if (static_cast<size_t>(FBatch + sizeof FBatch - out) < kRunRoom) out = HandOver(out);
    out = WriteRun(out, held, out == FBatch && FHandedOver == 0);
    held = run;
  }
  FHeld = held;
  FLength = static_cast<size_t>(out - FBatch);
}

int64_t TRunTextWriter::Finish() {
  char* out = FBatch + FLength;
  if (FHolding) {
    if (static_cast<size_t>(FBatch + sizeof FBatch - out) < kRunRoom) out = HandOver(out);
    out = WriteRun(out, FHeld, out == FBatch && FHandedOver == 0);
  }
  FHolding = false;
  HandOver(out);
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
