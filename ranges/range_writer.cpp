// SPDX-License-Identifier: MIT
#include "range_writer.h"

#include <algorithm>
#include <string>

#include "fast_scan.h"
#include "int_list.h"
#include "ranges/levels/levels.h"

namespace mirdal {

namespace {

// Lists made in code may hold values below 0, which no text gives.
char* WriteValue(char* out, int32_t value) {
  *out = '-';
  out += value < 0 ? 1 : 0;
  const auto magnitude = static_cast<uint32_t>(value);
  return WriteDecimal(out, value < 0 ? 0u - magnitude : magnitude);
}

// Writes run at out, after a "," unless it is the first of the text, each
// value by value(at, last), which writes the run's first (last false) or last
// value at at. Without a branch on what the run is: its values are as likely
// to be one, two or many, and a wrong guess costs more than writing what is
// dropped.
template <class Value>
char* WriteRunWith(char* out, const TRun run, bool first, Value value) {
  *out = ',';
  out += first ? 0 : 1;
  out = value(out, false);
  // A pair is written as two values; only three or more make a range.
  const uint32_t width = static_cast<uint32_t>(run.Last) - static_cast<uint32_t>(run.First);
  *out = width == 1 ? ',' : '-';
  char* const afterLast = value(out + 1, true);
  return width > 0 ? afterLast : out;
}

char* WriteRun(char* out, const TRun run, bool first) {
  return WriteRunWith(out, run, first, [run](char* at, bool last) { return WriteValue(at, last ? run.Last : run.First); });
}

// The runs whose digits the level's kernel forms at a time, a vector of
// values at once, before they are written (ranges/levels/levels.h).
constexpr size_t kDigitsAtOnce = 256;

}  // namespace

// The run being formed and where the text goes stay in registers for the
// whole batch, and go back to the writer only at its end. The digits of the
// values below 10^8, nearly all of every text, are formed by the level's
// kernel for a stretch of runs at once; a stretch with another value is
// written value by value.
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
  auto renew = [&] {
    FRoom.At = out;
    FRoom.Renew();
    out = FRoom.At;
    limit = FRoom.Limit;
  };
  const auto runDigits = ActiveKernels().RunDigits;
  uint64_t firsts[kDigitsAtOnce], lasts[kDigitsAtOnce];
  while (r != end) {
    const size_t count = std::min(kDigitsAtOnce, static_cast<size_t>(end - r));
    const TRun* const stretchEnd = r + count;
    if (runDigits(r, count, firsts, lasts) && static_cast<uint32_t>(held.First) <= 99999999u &&
        static_cast<uint32_t>(held.Last) <= 99999999u) {
      // The digits of the run held, whose values the kernel formed before,
      // formed again: two values a stretch.
      uint64_t heldFirst = EightDigits(static_cast<uint32_t>(held.First));
      uint64_t heldLast = EightDigits(static_cast<uint32_t>(held.Last));
      for (size_t i = 0; i < count; ++i) {
        const TRun run = r[i];
        if (Continues(held, run.First)) {
          held.Last = run.Last;
          heldLast = lasts[i];
          continue;
        }
        if (out > limit) renew();
        out = WriteRunWith(out, held, first, [heldFirst, heldLast](char* at, bool last) {
          return WriteEightDigits(at, last ? heldLast : heldFirst);
        });
        first = false;
        held = run;
        heldFirst = firsts[i];
        heldLast = lasts[i];
      }
    } else {
      for (; r != stretchEnd; ++r) {
        const TRun run = *r;
        if (Continues(held, run.First)) {
          held.Last = run.Last;
          continue;
        }
        if (out > limit) renew();
        out = WriteRun(out, held, first);
        first = false;
        held = run;
      }
    }
    r = stretchEnd;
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
