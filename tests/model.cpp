/*
 * Computes the expected text or failure message for one operation on one operand text. Run cuts
 * the text into pieces, parses the first two into lists, combines them and formats the result. The
 * lists keep values in order of first appearance, not sorted, and that order carries through to
 * the output. Bad input travels as a thrown Failure, which Run turns into the outcome's message.
 */
#include "model.h"

#include <stdexcept>

namespace model {

void IntList::Add(int32_t value) {
  if (Contains(value)) return;
  std::vector<int32_t> grown(items_.size() + 1);
  for (size_t i = 0; i < items_.size(); ++i) grown[i] = items_[i];
  grown[items_.size()] = value;
  items_.swap(grown);
}

bool IntList::Contains(int32_t value) const {
  for (int32_t item : items_)
    if (item == value) return true;
  return false;
}

IntList IntList::Union(const IntList& other) const {
  IntList result;
  for (int32_t v : items_) result.Add(v);
  for (int32_t v : other.items_) result.Add(v);
  return result;
}

IntList IntList::Intersection(const IntList& other) const {
  IntList result;
  for (int32_t v : items_)
    if (other.Contains(v)) result.Add(v);
  return result;
}

IntList IntList::Difference(const IntList& other) const {
  IntList result;
  for (int32_t v : items_)
    if (!other.Contains(v)) result.Add(v);
  return result;
}

// Leading zeros don't count towards the size limit but stay in the message. With ten significant
// digits, comparing as text matches comparing as numbers, so "2147483648" is refused before any
// narrowing. "000" gives 0, while an empty num fails.
static int32_t Convert(const std::string& num) {
  size_t first = 0;
  while (first < num.size() && num[first] == '0') ++first;
  const std::string significant = num.substr(first);
  if (num.empty() || significant.size() > 10 || (significant.size() == 10 && significant > "2147483647"))
    throw Failure{"'" + num + "' is not a valid integer value"};
  int64_t value = 0;
  for (char c : significant) value = value * 10 + (c - '0');
  return static_cast<int32_t>(value);
}

void IntList::ParseRanges(const std::string& text) {
  std::string num;
  bool haveDigits = false;
  bool inRange = false;
  int32_t rangeStart = 0;
  auto flushItem = [&] {
    if (haveDigits) {
      if (inRange) {
        const int32_t rangeEnd = Convert(num);
        // The 64-bit counter lets a range ending at 2147483647 finish instead of overflowing. A
        // descending range such as "7-5" adds nothing.
        for (int64_t v = rangeStart; v <= rangeEnd; ++v) Add(static_cast<int32_t>(v));
      } else {
        Add(Convert(num));
      }
    }
    haveDigits = false;
    inRange = false;
    num.clear();
  };
  for (char c : text) {
    if (c == ',' || c == '/') {
      flushItem();
    } else if (c == '-') {
      // A "-" with no digits before it fails here, as in "-5". haveDigits stays set, so "5-" fails
      // in flushItem on the empty end. In "1-3-5" the second dash replaces the start, leaving 3-5.
      rangeStart = Convert(num);
      num.clear();
      inRange = true;
    } else if (c >= '0' && c <= '9') {
      num += c;
      haveDigits = true;
    }
  }
  flushItem();
}

std::string IntList::FormatRanges() const {
  std::string text;
  if (items_.empty()) return text;
  int64_t runStart = items_[0];
  int64_t runLast = items_[0];
  auto emitRun = [&] {
    std::string run;
    if (runStart == runLast)
      run = std::to_string(runStart);
    else if (runLast == runStart + 1)
      run = std::to_string(runStart) + "," + std::to_string(runLast);
    else
      run = std::to_string(runStart) + "-" + std::to_string(runLast);
    if (!text.empty()) text += ",";
    text += run;
  };
  for (size_t i = 1; i < items_.size(); ++i) {
    const int64_t v = items_[i];
    // Only a step of exactly one up extends a run: 5,6,7,1,2 becomes "5-7,1,2", since a run of two
    // is written with a comma.
    if (v != runLast + 1) {
      emitRun();
      runStart = v;
    }
    runLast = v;
  }
  emitRun();
  return text;
}

std::vector<std::string> SplitOperands(const std::string& text) {
  std::vector<std::string> pieces;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
    std::string piece;
    char quote = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (quote == 0 && (c == '|' || c == '\r' || c == '\n')) break;
      if (quote != 0 && c == quote)
        quote = 0;
      else if (quote == 0 && (c == '\'' || c == '"'))
        quote = c;
      // Quotes stay in the piece, and ParseRanges ignores them. An unclosed quote hides every
      // later divider up to the end.
      piece += c;
    }
    if (!piece.empty()) pieces.push_back(piece);
    ++i;
  }
  return pieces;
}

Outcome Run(Op op, const std::string& input) {
  Outcome outcome;
  try {
    const std::string text = input.substr(0, input.find('\0'));
    const std::vector<std::string> pieces = SplitOperands(text);
    if (pieces.size() < 2)
      throw Failure{"List index out of bounds (" + std::to_string(pieces.size()) + ")"};
    const bool swapped = op == Op::Missing;
    IntList first;
    // For Missing the second piece is parsed first, so if both are bad, its message is the one
    // reported.
    first.ParseRanges(pieces[swapped ? 1 : 0]);
    IntList second;
    second.ParseRanges(pieces[swapped ? 0 : 1]);
    IntList result = op == Op::Union       ? first.Union(second)
                     : op == Op::Intersect ? first.Intersection(second)
                                           : first.Difference(second);
    outcome.ok = true;
    outcome.text = result.FormatRanges();
  } catch (const Failure& f) {
    outcome.message = f.message;
  }
  return outcome;
}

Op OpNamed(const std::string& name) {
  if (name == "union") return Op::Union;
  if (name == "intersect") return Op::Intersect;
  if (name == "exclude") return Op::Exclude;
  if (name == "missing") return Op::Missing;
  throw std::invalid_argument("no operation is named " + name);
}

}  // namespace model
