// SPDX-License-Identifier: MIT
#include "range_writer.h"

#include <algorithm>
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

// The run held is written when the loop reaches the next run that begins
// anew: where that run is before the result, kCoveringRuns runs that begin
// anew follow it (itself among them) in [begin, end). begin when none does.
// Compared in 32 bits, where 2147483647 + 1 wraps: a run taken to continue
// that does not is only a run less counted.
const TRun* CoveredUntil(const TRun* const begin, const TRun* const end) {
  size_t after = 0;  // runs that begin anew in (r, end)
  for (const TRun* r = end - 1; r != begin; --r) {
    after += static_cast<uint32_t>(r[-1].Last) + 1 != static_cast<uint32_t>(r->First) ? 1 : 0;
    if (after == TTextRoom::kCoveringRuns - 1) return r;
  }
  return begin;
}

}  // namespace

// The run being formed and where the text goes stay in registers for the
// whole batch, and go back to the writer only at its end.
void TRunWriter::Put(const TRun* r, const TRun* const end) {
  if (r == end) return;
  // Written straight up to the run after which too little text may follow
  // in this batch: only a batch of some length is worth it.
  const TRun* stageAt = end;
  if (static_cast<size_t>(end - r) > 2 * TTextRoom::kCoveringRuns) {
    const TRun* const covered = CoveredUntil(r, end);
    if (covered != r && !FRoom.Straight) FRoom.Straighten();
    if (FRoom.Straight) stageAt = covered;
  } else if (FRoom.Straight) {
    stageAt = r;
  }
  if (!FHolding) {
    FHeld = *r++;
    FHolding = true;
  }
  TRun held = FHeld;
  char* out = FRoom.At;
  const char* limit = FRoom.Limit;
  bool first = FFirst;
  // The runs written before stageAt, then the rest, once the room has its
  // own memory under them: the test is made once a batch, not once a run.
  for (const TRun* until = std::max(stageAt, r);; until = end) {
    for (; r != until; ++r) {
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
    if (until == end) break;
    if (FRoom.Straight) {
      FRoom.At = out;
      FRoom.Stage();
      out = FRoom.At;
      limit = FRoom.Limit;
    }
  }
  FHeld = held;
  FFirst = first;
  FRoom.At = out;
}

int64_t TRunWriter::Finish() {
  if (FHolding) {
    // Nothing follows the last run.
    if (FRoom.Straight) FRoom.Stage();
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
