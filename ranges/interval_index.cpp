/*
 * Keeps disjoint, non-touching intervals in a sorted vector or, once FInTree is set, in a map from
 * first to last value. SortedFrom and TreeFrom find the first interval ending at or after a value,
 * and lookups and merges start there. Cover stays in the vector while a change reaches its end,
 * else it calls MoveToTree and goes on in the map. Assign and Clear return to the vector.
 */
#include "interval_index.h"

#include <limits>
#include <utility>

namespace mirdal {

namespace {
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
}  // namespace

TIntervals::const_iterator TIntervalIndex::SortedFrom(int64_t value) const {
  return std::partition_point(FSorted.cbegin(), FSorted.cend(),
                              [&](const TInterval& i) { return i.Last < value; });
}

TIntervalIndex::TTree::const_iterator TIntervalIndex::TreeFrom(int64_t value) const {
  // Cover passes first - 1, which can lie below the 32-bit range; without this check the cast
  // below could wrap.
  if (value <= kMin) return FTree.cbegin();
  if (value > kMax) return FTree.cend();
  // The search sees first values only, so the interval before its result may still reach value:
  // with 1-3 and 8-9 held, 2 finds 8-9 and steps back to 1-3.
  auto it = FTree.upper_bound(static_cast<int32_t>(value));
  if (it != FTree.cbegin() && std::prev(it)->second >= value) --it;
  return it;
}

bool TIntervalIndex::Contains(int32_t value) const {
  if (FInTree) {
    auto it = TreeFrom(value);
    return it != FTree.cend() && it->first <= value;
  }
  auto it = SortedFrom(value);
  return it != FSorted.cend() && it->First <= value;
}

void TIntervalIndex::MoveToTree() {
  // Built aside, so that running out of memory leaves the vector as it was.
  TTree tree;
  for (const TInterval& i : FSorted) tree.emplace_hint(tree.end(), i.First, i.Last);
  FTree.swap(tree);
  TIntervals().swap(FSorted);
  FInTree = true;
}

void TIntervalIndex::Cover(int32_t first, int32_t last) {
  // Intervals touching [first, last] (overlapping or adjacent) merge with it.
  const int64_t lo = int64_t{first} - 1;
  const int64_t hi = int64_t{last} + 1;

  if (!FInTree) {
    // Ascending input ends up here almost every time: append or extend the
    // last interval without a search.
    if (FSorted.empty() || FSorted.back().Last < lo) {
      Append(FSorted, first, last);
      return;
    }
    if (FSorted.back().First <= first) {
      FSorted.back().Last = std::max(FSorted.back().Last, last);
      return;
    }
    auto from = SortedFrom(lo);
    if (from == FSorted.cend()) {
      Append(FSorted, first, last);
      return;
    }
    auto to = from;
    while (to != FSorted.cend() && to->First <= hi) ++to;
    if (to == FSorted.cend()) {
      // The merge reaches the end of the vector: fold the tail into one interval.
      TInterval merged{std::min(first, from->First), std::max(last, FSorted.back().Last)};
      auto at = FSorted.begin() + (from - FSorted.cbegin());
      *at = merged;
      FSorted.erase(at + 1, FSorted.end());
      return;
    }
    // With 1-3, 8-9 and 20-25 held, covering 4-7 gives lo 3 and hi 8: the merge stops before
    // 20-25, so the tree takes over and ends with 1-9 and 20-25.
    MoveToTree();
  }

  auto from = TreeFrom(lo);
  auto to = from;
  while (to != FTree.cend() && to->first <= hi) ++to;
  if (from == to) {
    FTree.emplace_hint(to, first, last);
    return;
  }
  const int32_t mergedFirst = std::min(first, from->first);
  const int32_t mergedLast = std::max(last, std::prev(to)->second);
  FTree.erase(std::next(from), to);
  // Re-key the surviving node instead of allocating a new one, so that a merge
  // cannot fail.
  auto node = FTree.extract(from);
  node.key() = mergedFirst;
  node.mapped() = mergedLast;
  FTree.insert(to, std::move(node));
}

void TIntervalIndex::Assign(TIntervals&& sorted) noexcept {
  FTree.clear();
  FSorted = std::move(sorted);
  FInTree = false;
}

void TIntervalIndex::Clear() noexcept {
  FTree.clear();
  // The swap also frees the vector's memory, which clear() would keep.
  TIntervals().swap(FSorted);
  FInTree = false;
}

// The span points into scratch or the index itself, so it is valid only until that one changes.
TSortedSpan TIntervalIndex::Sorted(TIntervals& scratch) const {
  if (FInTree) {
    scratch.clear();
    scratch.reserve(FTree.size());
    for (const auto& [first, last] : FTree) Append(scratch, first, last);
    return {scratch.data(), scratch.data() + scratch.size()};
  }
  return {FSorted.data(), FSorted.data() + FSorted.size()};
}

}  // namespace mirdal
