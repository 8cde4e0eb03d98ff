// SPDX-License-Identifier: MIT
// Whether a text is a result as the library writes it: items separated by
// single commas, numbers in plain decimal from 0 to 2147483647, ranges only
// for three or more values, runs maximal (no item continues the one before it,
// except the second value of a pair) and no value named twice.
#ifndef MIRDAL_FUZZ_RANGE_LIST_CHECK_H
#define MIRDAL_FUZZ_RANGE_LIST_CHECK_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Empty when the text is well formed, else what is wrong with it.
inline std::string RangeListProblem(std::string_view text) {
  struct Item {
    int64_t first, last;
  };
  std::vector<Item> items;
  size_t at = 0;
  auto number = [&](int64_t& value) -> bool {
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    const size_t n = at - start;
    if (n == 0 || n > 10 || (n > 1 && text[start] == '0')) return false;
    value = 0;
    for (size_t i = start; i < at; ++i) value = value * 10 + (text[i] - '0');
    return value <= INT32_MAX;
  };
  while (at < text.size()) {
    if (!items.empty()) {
      if (text[at] != ',') return "expected ',' at byte " + std::to_string(at);
      ++at;
    }
    Item item{};
    if (!number(item.first)) return "bad number before byte " + std::to_string(at);
    item.last = item.first;
    if (at < text.size() && text[at] == '-') {
      ++at;
      if (!number(item.last)) return "bad number before byte " + std::to_string(at);
      if (item.last < item.first + 2) return "range of fewer than three values before byte " + std::to_string(at);
    }
    items.push_back(item);
  }
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].first != items[i - 1].last + 1) continue;
    // Only a pair may continue the item before it: a,a+1 with neither end
    // joined to a further neighbour.
    const bool pair = items[i].first == items[i].last && items[i - 1].first == items[i - 1].last &&
                      (i < 2 || items[i - 2].last + 1 != items[i - 1].first) &&
                      (i + 1 >= items.size() || items[i + 1].first != items[i].last + 1);
    if (!pair) return "item " + std::to_string(i) + " continues the run before it";
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.first < b.first; });
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i].first <= items[i - 1].last) return "value " + std::to_string(items[i].first) + " named twice";
  return "";
}

// Empty when message is one of the library's three failures, else why not.
// A conversion failure quotes digits that the text holds, in order.
inline std::string MessageProblem(const std::string& message, std::string_view text) {
  if (message == "List index out of bounds (0)" || message == "List index out of bounds (1)") return "";
  if (message == "Out of memory") return "";
  const std::string tail = "' is not a valid integer value";
  if (message.size() < 1 + tail.size() || message[0] != '\'' ||
      message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
    return "unknown message";
  const std::string_view digits(message.data() + 1, message.size() - 1 - tail.size());
  size_t from = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return "non-digit in the quoted number";
    from = text.find(d, from);
    if (from == std::string_view::npos) return "quoted digits are not in the text";
    ++from;
  }
  return "";
}

}  // namespace fuzz

#endif
