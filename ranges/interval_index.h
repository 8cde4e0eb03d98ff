// The ordered index of the values a list covers, kept as disjoint intervals
// that never touch (adjacent intervals are merged). It answers membership and
// enumerates the covered and uncovered stretches of a range, in time
// proportional to the intervals involved, not to the values.
//
// The index is a sorted vector as long as intervals arrive at its end, or are
// given all at once (Assign). The first single interval that lands anywhere
// else moves the index into a balanced tree for good: a vector would have to
// shift its tail on every such insertion.
#ifndef MIRDAL_RANGES_INTERVAL_INDEX_H
#define MIRDAL_RANGES_INTERVAL_INDEX_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace mirdal {

struct TInterval {
  int32_t First;
  int32_t Last;
};

// An allocator that leaves elements made by resize or emplace_back()
// uninitialized: the lists fill the room they make themselves, so zeroing it
// first would only cost time. Everything else is std::allocator's.
template <class T>
struct TNoInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TNoInitAllocator<U>;
  };
  TNoInitAllocator() = default;
  template <class U>
  TNoInitAllocator(const TNoInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using TIntervals = std::vector<TInterval, TNoInitAllocator<TInterval>>;

// Appends [first, last] to intervals. Written field by field: a braced
// temporary is passed by address, and loading it whole right after its two
// halves were stored stalls the processor.
inline void Append(TIntervals& intervals, int32_t first, int32_t last) {
  TInterval& added = intervals.emplace_back();
  added.First = first;
  added.Last = last;
}

// Intervals in ascending order, disjoint and never touching, viewed in place.
struct TSortedSpan {
  const TInterval* Begin = nullptr;
  const TInterval* End = nullptr;
};

class TIntervalIndex {
 public:
  bool Empty() const { return FTree.empty() && FSorted.empty(); }
  bool Contains(int32_t value) const;

  // Calls emit(first, last) for every maximal stretch of [first, last] that the
  // index does not cover, in ascending order.
  template <class Emit>
  void ForEachGap(int32_t first, int32_t last, Emit&& emit) const {
    Visit(first, [&](auto from, auto end) { Gaps(from, end, first, last, emit); });
  }

  // Calls emit(first, last) for every maximal stretch of [first, last] that the
  // index covers, in ascending order.
  template <class Emit>
  void ForEachCovered(int32_t first, int32_t last, Emit&& emit) const {
    Visit(first, [&](auto from, auto end) { Covered(from, end, first, last, emit); });
  }

  // Marks [first, last] as covered. On failure (out of memory) the index is
  // unchanged.
  void Cover(int32_t first, int32_t last);

  // For a range that reaches (overlaps or touches) only intervals among the
  // last reach of a vector index: calls emit(first, last) for each stretch of
  // it not covered yet, ascending, then covers it and returns true. Returns
  // false, doing nothing, for a tree or a range that reaches further in; the
  // work is then in proportion to reach, never to the whole index. If emit
  // throws, the index is unchanged.
  template <class Emit>
  bool CoverNearEnd(int32_t first, int32_t last, size_t reach, Emit&& emit) {
    if (FInTree) return false;
    const int64_t lo = int64_t{first} - 1;
    const int64_t hi = int64_t{last} + 1;
    // Last values ascend too: the intervals that reach lo form a suffix.
    size_t from = FSorted.size();
    while (from > 0 && FSorted[from - 1].Last >= lo) {
      if (FSorted.size() - from == reach) return false;
      --from;
    }
    size_t to = from;
    while (to < FSorted.size() && FSorted[to].First <= hi) ++to;
    if (from == to && FSorted.size() == FSorted.capacity()) FSorted.reserve(std::max<size_t>(16, 2 * FSorted.size()));
    Gaps(FSorted.cbegin() + static_cast<ptrdiff_t>(from), FSorted.cbegin() + static_cast<ptrdiff_t>(to), first, last, emit);
    // Nothing below can fail: there is room for one more interval.
    const auto at = FSorted.begin() + static_cast<ptrdiff_t>(from);
    if (from == to) {
      FSorted.insert(at, TInterval{first, last});
    } else {
      at->First = std::min(first, at->First);
      at->Last = std::max(last, FSorted[to - 1].Last);
      FSorted.erase(at + 1, FSorted.begin() + static_cast<ptrdiff_t>(to));
    }
    return true;
  }

  // Replaces the whole index by intervals already sorted, disjoint and not
  // touching. Cannot fail.
  void Assign(TIntervals&& sorted) noexcept;
  void Clear() noexcept;

  // The intervals in ascending order. A tree is copied into scratch; a vector
  // is viewed in place.
  TSortedSpan Sorted(TIntervals& scratch) const;

 private:
  using TTree = std::map<int32_t, int32_t>;  // First -> Last

  static int32_t FirstOf(const TInterval& i) { return i.First; }
  static int32_t LastOf(const TInterval& i) { return i.Last; }
  static int32_t FirstOf(const TTree::value_type& i) { return i.first; }
  static int32_t LastOf(const TTree::value_type& i) { return i.second; }

  // Calls f(from, end) where from is the first interval whose last value is
  // at least value.
  template <class F>
  void Visit(int64_t value, F&& f) const {
    if (FInTree)
      f(TreeFrom(value), FTree.cend());
    else
      f(SortedFrom(value), FSorted.cend());
  }
  TIntervals::const_iterator SortedFrom(int64_t value) const;
  TTree::const_iterator TreeFrom(int64_t value) const;

  template <class It, class Emit>
  static void Gaps(It from, It end, int32_t first, int32_t last, Emit& emit) {
    int64_t cursor = first;
    for (It it = from; it != end && FirstOf(*it) <= last; ++it) {
      if (FirstOf(*it) > cursor) emit(static_cast<int32_t>(cursor), FirstOf(*it) - 1);
      cursor = int64_t{LastOf(*it)} + 1;
    }
    if (cursor <= last) emit(static_cast<int32_t>(cursor), last);
  }

  template <class It, class Emit>
  static void Covered(It from, It end, int32_t first, int32_t last, Emit& emit) {
    for (It it = from; it != end && FirstOf(*it) <= last; ++it)
      emit(std::max(first, FirstOf(*it)), std::min(last, LastOf(*it)));
  }

  void MoveToTree();

  TIntervals FSorted;
  TTree FTree;
  bool FInTree = false;
};

}  // namespace mirdal

#endif
