// SPDX-License-Identifier: MIT
#include "workload.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <utility>

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace bench {

namespace {

// std::mt19937_64 gives the same numbers everywhere; the standard's
// distributions do not, so the mapping to a range is done here.
class Random {
 public:
  explicit Random(uint64_t seed) : FEngine(seed) {}
  int64_t Between(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(FEngine() % static_cast<uint64_t>(hi - lo + 1));
  }
  // Percent in [0, 100).
  int Percent() { return static_cast<int>(FEngine() % 100); }
  template <class T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(FEngine() % i)]);
  }

 private:
  std::mt19937_64 FEngine;
};

// Every number has nine digits, for every N up to 10^7: the bytes per item
// stay the same, so that only N changes along a series.
constexpr int64_t kBase = 100000000;
// The peer job: seven-digit numbers, about 1.1 MB per list at N = 10^5.
constexpr int64_t kPeerBase = 1000000;

// 60% single values, 20% pairs, 20% ranges of 3 to 40 values.
int64_t Width(Random& random) {
  const int p = random.Percent();
  if (p < 60) return 1;
  if (p < 80) return 2;
  return random.Between(3, 40);
}

// The short shape: 40% single values, 20% pairs, 40% ranges of 3 to 20 values.
int64_t ShortWidth(Random& random) {
  const int p = random.Percent();
  if (p < 40) return 1;
  if (p < 60) return 2;
  return random.Between(3, 20);
}

// Ascending items of the short shape from near 0, 2 to 9 apart: at 10^6 items
// the values reach about 1.1 * 10^7, most of them seven digits long.
std::vector<Item> ShortList(int64_t n, Random& random) {
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(n));
  int64_t lo = random.Between(0, 9);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t hi = lo + ShortWidth(random) - 1;
    items.push_back({static_cast<int32_t>(lo), static_cast<int32_t>(hi)});
    lo = hi + random.Between(2, 9);
  }
  return items;
}

// Ascending items, 2 to 60 apart (at least one missing value between two).
std::vector<Item> SortedA(int64_t n, Random& random, int64_t base = kBase) {
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(n));
  int64_t lo = base + random.Between(0, 50);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t hi = lo + Width(random) - 1;
    items.push_back({static_cast<int32_t>(lo), static_cast<int32_t>(hi)});
    lo = hi + random.Between(2, 60);
  }
  return items;
}

// One item near each of A's: half exact copies, a quarter moved by a few
// values (partial overlaps), a quarter new in the gap after A's item; kept
// ascending and apart.
std::vector<Item> SortedB(const std::vector<Item>& a, Random& random) {
  std::vector<Item> items;
  items.reserve(a.size());
  int64_t prevLast = a.empty() ? 0 : int64_t{a.front().first} - 60;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t lo = a[i].first, hi = a[i].last;
    const int p = random.Percent();
    if (p < 50) {
      // an exact copy
    } else if (p < 75) {
      if (lo == hi) {
        lo = hi = lo + random.Between(-3, 3);
      } else {
        lo += random.Between(-3, 3);
        hi += random.Between(-3, 3);
        if (hi < lo) std::swap(lo, hi);
      }
    } else {
      const int64_t next = i + 1 < a.size() ? a[i + 1].first : int64_t{a[i].last} + 60;
      const int64_t room = next - a[i].last - 1;
      lo = a[i].last + 1 + (room > 1 ? random.Between(0, room - 1) : 0);
      hi = lo + Width(random) - 1;
    }
    if (lo < prevLast + 2) {
      const int64_t shift = prevLast + 2 - lo;
      lo += shift;
      hi += shift;
    }
    items.push_back({static_cast<int32_t>(lo), static_cast<int32_t>(hi)});
    prevLast = hi;
  }
  return items;
}

// Groups of four single values followed by the range around them, e.g.
// "1,5,9,13,0-16": the range is read as the five stretches between the values,
// so five items make nine runs. B is the same pattern moved by two, so every
// operation cuts the runs again.
std::vector<Item> Fragmenting(int64_t n, int32_t shift, Random& random) {
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(n));
  int64_t start = kBase;
  while (static_cast<int64_t>(items.size()) < n) {
    for (int k = 0; k < 4 && static_cast<int64_t>(items.size()) < n; ++k) {
      const auto v = static_cast<int32_t>(start + shift + 1 + 4 * k);
      items.push_back({v, v});
    }
    if (static_cast<int64_t>(items.size()) < n)
      items.push_back({static_cast<int32_t>(start + shift), static_cast<int32_t>(start + shift + 16)});
    start += 17 + random.Between(3, 40);
  }
  return items;
}

void Append(std::string& text, int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// Writes the items as a range list; counts text items (a pair is two) and
// values.
std::string Format(const std::vector<Item>& items, int64_t& textItems, int64_t& values) {
  std::string text;
  text.reserve(items.size() * 12);
  for (const Item& item : items) {
    if (!text.empty()) text += ',';
    Append(text, item.first);
    if (item.last == item.first + 1) {
      text += ',';
      ++textItems;
    } else if (item.last != item.first) {
      text += '-';
    }
    if (item.last != item.first) Append(text, item.last);
    ++textItems;
    values += int64_t{item.last} - item.first + 1;
  }
  return text;
}

}  // namespace

Workload Make(Kind kind, int64_t n, uint64_t seed) {
  Random random(seed);
  std::vector<Item> a, b;
  switch (kind) {
    case Kind::Sorted:
    case Kind::Shuffled:
      a = SortedA(n, random);
      b = SortedB(a, random);
      if (kind == Kind::Shuffled) {
        random.Shuffle(a);
        random.Shuffle(b);
      }
      break;
    case Kind::Short:
    case Kind::ShortShuffled:
      // Two lists drawn alike and independently: they overlap everywhere,
      // each run of B cutting into runs of A at random.
      a = ShortList(n, random);
      b = ShortList(n, random);
      if (kind == Kind::ShortShuffled) {
        random.Shuffle(a);
        random.Shuffle(b);
      }
      break;
    case Kind::Peers:
      a = SortedA(n, random, kPeerBase);
      b = SortedB(a, random);
      break;
    case Kind::WideFirst:
      a = {{0, 2147483647}};
      b = SortedA(n, random);
      break;
    case Kind::WideSecond:
      a = SortedA(n, random);
      b = {{0, 2147483647}};
      break;
    case Kind::Fragmenting:
      a = Fragmenting(n, 0, random);
      b = Fragmenting(n, 2, random);
      break;
  }
  Workload w;
  w.a = Format(a, w.items, w.values);
  w.b = Format(b, w.items, w.values);
  w.text.reserve(w.a.size() + 1 + w.b.size());
  w.text.append(w.a).append(1, '|').append(w.b);
  return w;
}

Workload MakeOfSize(Kind kind, int64_t bytes, uint64_t seed) {
  // The text grows with n nearly in proportion, if not strictly (a larger n
  // draws B from other random numbers), so the search settles on a size just
  // past the target.
  int64_t lo = 1, hi = 1;
  while (static_cast<int64_t>(Make(kind, hi, seed).text.size()) < bytes) hi *= 2;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (static_cast<int64_t>(Make(kind, mid, seed).text.size()) < bytes)
      lo = mid + 1;
    else
      hi = mid;
  }
  return Make(kind, lo, seed);
}

// Out of line, so that no caller's loop is folded into it.
uint64_t ReadNumbers(const std::string& text) {
  uint64_t sum = 0, value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit < 10) {
      value = value * 10 + digit;
    } else {
      sum += value;
      value = 0;
    }
  }
  return sum + value;
}

namespace {
constexpr std::pair<Kind, const char*> kNames[] = {
    {Kind::Sorted, "sorted"},         {Kind::Shuffled, "shuffled"},   {Kind::Peers, "peers"},
    {Kind::WideFirst, "wide_first"},  {Kind::WideSecond, "wide_second"},
    {Kind::Fragmenting, "fragmenting"}, {Kind::Short, "short"},     {Kind::ShortShuffled, "short_shuffled"},
};
}  // namespace

const char* Name(Kind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return name;
  return "?";
}

bool KindFromName(const std::string& name, Kind* kind) {
  for (const auto& [k, n] : kNames)
    if (name == n) {
      *kind = k;
      return true;
    }
  return false;
}

int64_t MinorFaults() {
#if defined(__unix__)
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_minflt;
#endif
  return 0;
}

}  // namespace bench
