// SPDX-License-Identifier: MIT
// TIntList: an ordered set of 32-bit signed integers. Members keep the order in
// which they were first added and no value is held twice; nothing ever sorts a
// list.
//
// Members are stored as runs of consecutive ascending values, in list order,
// so every operation costs in proportion to the number of runs it touches,
// never to the number of values: the range 0-2147483647 is one run. While the
// runs ascend, as they do for most texts, they are their own sorted index.
// Once they stop, reading gives the list a sorted index beside them, which
// it may release to hold only its runs (8 bytes each); an operation that
// needs them sorted then sorts a copy for the time of the call.
#ifndef MIRDAL_RANGES_INT_LIST_H
#define MIRDAL_RANGES_INT_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "members.h"
#include "runs.h"

namespace mirdal {

// Maximal runs in list order and the number of values they hold: the members
// of a list without its index.
struct TRunSequence final : TRunSink {
  TRuns Runs;
  int64_t Count = 0;
  void Put(const TRun* begin, const TRun* end) override;
};

// One list given as several texts in turn, as a long list read a piece at
// a time is.
class TTextPieces {
 public:
  virtual ~TTextPieces() = default;
  // Gives the next text, which stays valid until the next call; false after
  // the last.
  virtual bool Next(std::string_view& text) = 0;
};

class TIntList {
 public:
  TIntList() = default;
  // A list of the members that a sink collected.
  explicit TIntList(TRunSequence&& members);
  // The list that ranges make, added one at a time in their order: a value
  // added again keeps its first place, a range whose last value is below
  // its first adds nothing.
  static TIntList OfRanges(TRuns&& ranges);

  // Whether value is a member: a search, or a scan of runs out of order whose
  // index was released.
  bool Contains(int32_t value) const;
  // Frees the sorted index of runs out of order, or the bits of their values,
  // which only some operations use: Union looks at those of this list,
  // Intersection and Difference at those of the other. Changes no member.
  void ReleaseIndex() noexcept { TRuns().swap(FMembers.Index); }
  void ReleaseBits() noexcept { FMembers.Bits = TValueBits(); }

  // Gives sink the members of this list, then the members of other that this
  // list lacks, in other's order. Neither operand changes. Everything that
  // allocates comes before the first run goes to the sink.
  void Union(const TIntList& other, TRunSink& sink) const;
  // Gives sink the members of this list that other contains, in this list's
  // order; allocates only before the first run, as Union does.
  void Intersection(const TIntList& other, TRunSink& sink) const { Select(other, TKeep::Covered, sink); }
  // Gives sink the members of this list that other lacks, in this list's
  // order; allocates only before the first run, as Union does.
  void Difference(const TIntList& other, TRunSink& sink) const { Select(other, TKeep::Uncovered, sink); }

  // The same as new lists, which the caller owns.
  TIntList Union(const TIntList& other) const;
  TIntList Intersection(const TIntList& other) const;

  // Adds the values that a range-list text names, item by item, after the
  // members already held. Throws EConvertError for a missing number or one
  // above 2147483647; the items read before it stay added. Should memory run
  // out, the list may be left empty.
  void ParseRanges(std::string_view text);
  // The same, for a list whose index may be left unmade (its runs clipped by
  // bits, or the index released after): a list out of order then holds its
  // runs alone wherever settling them needs no sort.
  void ParseRanges(std::string_view text, TIndexNeed need);
  // The same for a list given as texts in turn, each of which ends an item:
  // every text goes to the one builder, so that a list out of order is
  // settled once, not once a text. bytes is their length together, for the
  // builder's forecast of room.
  void ParseRanges(TTextPieces& pieces, size_t bytes);
  // The members as range-list text: items separated by ",", runs of three or
  // more consecutive values as "first-last", a pair as "a,b".
  std::string FormatRanges() const;

  // The number of members (up to 2^32, hence 64 bits).
  int64_t Count() const { return FMembers.Count; }
  // The members as maximal runs, in list order.
  const TRuns& Runs() const { return FMembers.Runs; }
  // The members as maximal runs, ascending.
  TRuns AscendingRuns() const;

 private:
  // Gives sink the members of this list that other covers (kept = Covered) or
  // lacks, in this list's order.
  void Select(const TIntList& other, TKeep kept, TRunSink& sink) const;
  // The covered intervals in ascending order: the runs themselves while they
  // ascend, else the index, else a sorted copy made in scratch.
  TSortedSpan Sorted(TRuns& scratch) const;
  // ParseRanges of texts given in turn.
  void Read(TTextPieces& pieces, size_t bytes, TIndexNeed need);

  TMembers FMembers;
};

// Adds ranges, as a text names them, after the members of a list. Ranges that
// go on above every member are appended; so is each that reaches only the
// highest few intervals (values followed by a range around them, as in
// "5,1-10"), for which the builder keeps the intervals sorted. From the first
// that reaches further in, the ranges wait in the room of the runs and are
// settled all at once (AddOutOfOrder) when the text ends, or earlier when
// they come to four times the runs held: a text that names the same values
// again and again then costs memory for what it names, not for how often.
//
// Memory: the runs, held once in room forecast from the text read so far,
// and once they stop ascending their sorted index, made anew when waiting
// ranges are settled (ranges that overlap take more scratch while they are).
class TListBuilder {
 public:
  // Takes the members to add after; textSize is the length of the text.
  TListBuilder(TMembers&& members, size_t textSize, TIndexNeed need = TIndexNeed::Needed);
  // Adds ranges read with bytesLeft bytes of the text still to come.
  void Add(const TRun* r, const TRun* end, size_t bytesLeft);
  // The members with every range added; the builder is spent.
  TMembers Finish();

 private:
  bool Waiting() const { return FMembers.Runs.size() > FSettled; }
  // Whether the settled runs have their sorted intervals, which a range added
  // on its own is looked up in: runs settled by bits have none.
  bool Indexed() const { return FMembers.Ascending || !FIndex.empty(); }
  // Room for needed runs at least, forecast for the whole text.
  void MakeRoom(size_t needed);
  size_t RoomForecast(size_t needed) const;
  // Appends ranges from r on as long as each goes on above every member of
  // runs that ascend; returns the first that does not, or end. There must be
  // room for end - r more runs.
  const TRun* AppendAscending(const TRun* r, const TRun* end);
  // Adds [first, last] when it goes on above the list or reaches (overlaps or
  // touches) only its highest few intervals, and returns true; otherwise
  // changes nothing and returns false.
  bool AddAmongHighest(int32_t first, int32_t last);
  // Settles the ranges that wait.
  void Settle();

  // Ranges that may wait before they are settled, however few the runs.
  static constexpr size_t kWaitingAtLeast = size_t{1} << 18;
  // How many of the highest intervals a range may reach and still be added
  // on its own: enough for values followed by a range around them.
  static constexpr size_t kHighest = 16;

  TMembers FMembers;
  // Runs at the front that are settled; the ranges after them wait.
  size_t FSettled;
  // The sorted intervals of the settled runs once they stop ascending,
  // kept while no range waits.
  TRuns FIndex;
  const TIndexNeed FNeed;
  const size_t FTextSize;
  const size_t FRunsBefore;
  const size_t FMostRuns;
  size_t FLeftAfterHeld = 0;  // bytes of the text after the last run held
};

}  // namespace mirdal

#endif
