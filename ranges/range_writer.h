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

// The memory the writer writes its text into, a stretch at a time. The
// writer starts a run only at a byte at or before Limit, and writes at most
// kRunRoom bytes from where it starts, some of them beyond the run's text:
// from At to Limit + kRunRoom must be writable.
class TTextRoom {
 public:
  // The room one run may write into: ",", a value of up to 11 bytes, "-",
  // a sign and the room WriteDecimal may use.
  static constexpr size_t kRunRoom = 1 + 11 + 1 + 1 + kDecimalRoom;

  // The runs that begin anew (continue no run before them) which must follow
  // a run written straight: each adds "," and a digit at least, so that their
  // text covers all the run wrote beyond its own.
  static constexpr size_t kCoveringRuns = (kRunRoom + 1) / 2;

  char* At = nullptr;     // where the text goes on
  char* Limit = nullptr;  // the last byte a run may start at; below At for none
  // At is in memory where the text stays and past whose end no byte may
  // change (a caller's buffer): a run is written there only when the same
  // batch of runs gives kCoveringRuns runs that begin anew after it, and
  // Stage is called before any other.
  bool Straight = false;

  // Called when At has passed Limit: takes the text written since the last
  // call, and sets At and Limit anew so that a run fits.
  virtual void Renew() = 0;
  // Takes the text written since the last Renew, the end of the text;
  // returns the length of the whole text.
  virtual int64_t Close() = 0;
  // Where the room can take text straight into the memory where it stays:
  // called before a batch of runs that may be written so, it moves the text
  // held elsewhere there and sets At, Limit and Straight for it.
  virtual void Straighten() {}
  // Called while Straight, before a run that may not be written so: takes
  // the text written straight and sets At and Limit in memory of the room's
  // own.
  virtual void Stage() {}

 protected:
  ~TTextRoom() = default;
};

// A sink of runs that writes their text into a room. Runs that continue the
// run before them, within a batch or across two, join it. Cannot fail.
class TRunWriter final : public TRunSink {
 public:
  explicit TRunWriter(TTextRoom& room) : FRoom(room) {}
  void Put(const TRun* begin, const TRun* end) override;
  // Takes text that is already what Put would write for its runs, ending
  // with the run last, as the first of the text: copied as it is, but for
  // last, which is held as if Put had been given it, so that the runs after
  // it may continue it. Called before any run.
  void PutWritten(const char* text, size_t length, TRun last);
  TRunWriter* Writer() override { return this; }
  // Writes the last run and closes the room; returns the length of the
  // whole text.
  int64_t Finish();

 private:
  // Put for any batch, where the room may need renewing or may take text
  // straight.
  void PutSpread(const TRun* begin, const TRun* end);
  // Where the last run cannot go where the text goes on: in the room's own
  // memory, renewed if need be.
  void MakeRoomForLast();

  TTextRoom& FRoom;
  bool FFirst = true;  // no run written yet
  // The last run received waits: the next batch may continue it.
  bool FHolding = false;
  TRun FHeld{};
};

// Receives text a batch at a time, in order.
class TTextSink {
 public:
  virtual void Take(const char* text, size_t length) = 0;

 protected:
  ~TTextSink() = default;
};

// The writer for a sink of text: its text goes into a batch of its own and
// each full batch to the sink.
class TRunTextWriter final : public TRunSink {
 public:
  explicit TRunTextWriter(TTextSink& text) : FBatches(text), FWriter(FBatches) {}
  void Put(const TRun* begin, const TRun* end) override { FWriter.Put(begin, end); }
  TRunWriter* Writer() override { return &FWriter; }
  // Writes the last run and hands over the rest of the text; returns the
  // length of the whole text.
  int64_t Finish() { return FWriter.Finish(); }

 private:
  class TBatches final : public TTextRoom {
   public:
    explicit TBatches(TTextSink& text) : FText(text) { Reset(); }
    // Out of line, as the writer's calls of the room are: taken inline where
    // the compiler guesses the room is this one, they would cost every
    // other room's writer their frame.
    [[gnu::noinline]] void Renew() override {
      const auto length = static_cast<size_t>(At - FBatch);
      FText.Take(FBatch, length);
      FLength += static_cast<int64_t>(length);
      Reset();
    }
    [[gnu::noinline]] int64_t Close() override {
      Renew();
      return FLength;
    }

   private:
    void Reset() {
      At = FBatch;
      Limit = FBatch + sizeof FBatch - kRunRoom;
    }
    TTextSink& FText;
    int64_t FLength = 0;  // bytes handed over
    char FBatch[16384];
  };
  TBatches FBatches;
  TRunWriter FWriter;
};

}  // namespace mirdal

#endif
