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

// The run being formed and where the text goes stay in registers for the
// whole batch, and go back to the writer only at its end.
void TRunWriter::Put(const TRun* r, const TRun* const end) {
  if (r == end) return;
  if (!FHolding) {
    FHeld = *r++;
    FHolding = true;
  }
  TRun held = FHeld;
  char* out = FRoom.At;
  const char* limit = FRoom.Limit;
  bool first = FFirst;
  for (; r != end; ++r) {
    const TRun run = *r;
    if (Continues(held, run.First)) {
      held.Last = run.Last;
      continue;
    }
    if (out > limit) {
      FRoom.At = out;
      FRoom.Renew();
      out = FRoom.At;
      limit = FRoom.Limit;
    }
    out = WriteRun(out, held, first);
    first = false;
    held = run;
  }
  FHeld = held;
  FFirst = first;
  FRoom.At = out;
}

int64_t TRunWriter::Finish() {
  if (FHolding) {
    if (FRoom.At > FRoom.Limit) FRoom.Renew();
    FRoom.At = WriteRun(FRoom.At, FHeld, FFirst);
    FFirst = false;
  }
  FHolding = false;
  return FRoom.Close();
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
