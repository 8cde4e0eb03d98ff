// A plain per-value model of the library, written the simple way: an array
// grown one element at a time and searched from the start. It is slow on
// purpose and serves only as the oracle that the real implementation is
// compared against.
#ifndef MIRDAL_TESTS_MODEL_H
#define MIRDAL_TESTS_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

namespace model {

struct Failure {
  std::string message;
};

class IntList {
 public:
  void Add(int32_t value);
  bool Contains(int32_t value) const;
  IntList Union(const IntList& other) const;
  IntList Intersection(const IntList& other) const;
  IntList Difference(const IntList& other) const;
  void ParseRanges(const std::string& text);  // throws Failure
  std::string FormatRanges() const;
  const std::vector<int32_t>& Items() const { return items_; }

 private:
  std::vector<int32_t> items_;
};

// Pieces of an operand text, stepped byte by byte.
std::vector<std::string> SplitOperands(const std::string& text);

enum class Op { Union, Intersect, Exclude, Missing };

struct Outcome {
  bool ok = false;
  std::string text;     // the whole result text, when ok
  std::string message;  // the failure's message, when not
};

Outcome Run(Op op, const std::string& input);

// The operation of an export's name ("union", "intersect", "exclude",
// "missing"), as tests/operations.h names them.
Op OpNamed(const std::string& name);

}  // namespace model

#endif
