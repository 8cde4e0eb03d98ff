// SPDX-License-Identifier: MIT
// Texts no reasonable host would send: huge numbers, every byte value in every
// position, NUL bytes inside the text, quotes of both kinds inside each other,
// and buffer capacities at the limits of their type. The per-value model of
// the tests is the oracle wherever an answer is not written out.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "tests/model.h"
#include "tests/operations.h"

namespace {


const Operation& Named(const std::string& name) {
  for (const Operation& op : kOperations)
    if (name == op.name) return op;
  throw std::runtime_error("no operation " + name);
}

// The outcome of a raising call as the model states one: ok with the whole
// text, or the failure's message.
model::Outcome Raise(const Operation& op, const std::string& input, size_t capacity = 1 << 12) {
  model::Outcome out;
  std::vector<char> buffer(capacity + 8, '#');
  try {
    out.ok = op.raising(input.c_str(), buffer.data(), static_cast<int32_t>(capacity)) == 1;
    out.text = buffer.data();
  } catch (const mirdal::EMirdalError& e) {
    out.message = e.what();
    EXPECT_EQ(buffer, std::vector<char>(capacity + 8, '#')) << "buffer written by a failed call";
  }
  return out;
}

model::Outcome Report(const Operation& op, const std::string& input, size_t capacity = 1 << 12) {
  model::Outcome out;
  std::vector<char> buffer(capacity + 8, '#');
  std::vector<char> error(input.size() + 64, '#');
  const ptrdiff_t length = op.reporting(input.c_str(), buffer.data(), capacity, error.data(), error.size());
  out.ok = length >= 0;
  if (out.ok) {
    out.text = buffer.data();
    EXPECT_EQ(static_cast<size_t>(length), out.text.size());
  } else {
    out.message = error.data();
  }
  return out;
}

std::string Show(const model::Outcome& o) {
  return o.ok ? "ok \"" + o.text + "\"" : "fails \"" + o.message.substr(0, 120) + "\"";
}

// ---------------------------------------------------------------------------

TEST(HostileInput, MillionDigitNumbersAreQuotedWhole) {
  const std::string kMillionNines(1000000, '9');
  std::string pattern;
  while (pattern.size() < 1000000) pattern += "3141592653";
  std::string spaced;  // a million digits with a space after each: one number
  for (char d : pattern) spaced += {d, ' '};
  const std::string zeros(999990, '0');

  struct Case {
    const char* operation;
    std::string input;
    bool ok;
    std::string digitsOrResult;  // the quoted digits, or the result
  };
  const Case kCases[] = {
      {"union", kMillionNines + "|1", false, kMillionNines},
      {"union", "1|" + pattern, false, pattern},
      {"missing", "1|" + pattern, false, pattern},           // the second operand is read first
      {"exclude", "5-" + pattern + "|1", false, pattern},    // the end of a range
      {"intersect", pattern + "-5|1", false, pattern},       // the start of a range
      {"union", spaced + "|1", false, pattern},              // ignored bytes join the digits
      {"union", zeros + "2147483647|1", true, "2147483647,1"},  // leading zeros are allowed
      {"union", zeros + "2147483648|1", false, zeros + "2147483648"},
      {"exclude", zeros + "|1", true, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.input.substr(0, 20) + "... (" + std::to_string(c.input.size()) +
                 " bytes)");
    const std::string expected = c.ok ? c.digitsOrResult : "'" + c.digitsOrResult + "' is not a valid integer value";
    for (const model::Outcome& got : {Raise(Named(c.operation), c.input), Report(Named(c.operation), c.input)}) {
      EXPECT_EQ(got.ok, c.ok);
      EXPECT_EQ(c.ok ? got.text : got.message, expected);
    }
  }
}

// Each byte value, in each position of short texts, replacing the byte there
// and inserted before it: all four operations of both kinds of export agree
// with the model. Numbers in the texts have at most three digits, so that no
// change makes a range too wide for the model.
TEST(HostileInput, EveryByteValueInEveryPosition) {
  const std::string kTexts[] = {
      "1-3|2,4",
      "7|'5|6'",
      "10-12/3\r\n4,5",
      "\"8|9\",1|0",
      "1,,2|/3-",
  };
  int compared = 0;
  for (const std::string& text : kTexts) {
    for (size_t at = 0; at <= text.size(); ++at) {
      for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        std::vector<std::string> variants = {text.substr(0, at) + byte + text.substr(at)};
        if (at < text.size()) variants.push_back(text.substr(0, at) + byte + text.substr(at + 1));
        for (const std::string& input : variants) {
          for (const Operation& op : kOperations) {
            const model::Outcome want = model::Run(model::OpNamed(op.name), input);
            const model::Outcome raised = Raise(op, input, 64);
            const model::Outcome reported = Report(op, input, 64);
            for (const model::Outcome& got : {raised, reported}) {
              if (got.ok != want.ok || got.text != want.text || got.message != want.message) {
                ADD_FAILURE() << op.name << " on " << ::testing::PrintToString(input) << ": " << Show(got)
                              << ", the model " << Show(want);
                return;
              }
            }
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 5 * 256 * 4 * 8);
}

TEST(HostileInput, NulByteEndsTheText) {
  using namespace std::string_literals;
  struct Case {
    const char* operation;
    std::string input;
    model::Outcome want;
  };
  const Case kCases[] = {
      {"union", "1|2\0|3"s, {true, "1,2", ""}},
      {"union", "1|2\0,99999999999"s, {true, "1,2", ""}},  // a bad number after the NUL is never read
      {"union", "1-5\0|3"s, {false, "", "List index out of bounds (1)"}},
      {"union", "\0"s "1|2"s, {false, "", "List index out of bounds (0)"}},
      {"exclude", "'1\0|2'|3"s, {false, "", "List index out of bounds (1)"}},  // the NUL ends an open quote too
      {"missing", "1-3|4\0"s "5"s, {true, "4", ""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.operation) + " " + ::testing::PrintToString(c.input));
    const model::Outcome fromModel = model::Run(model::OpNamed(Named(c.operation).name), c.input);
    EXPECT_EQ(Show(fromModel), Show(c.want)) << "the model disagrees with the table";
    EXPECT_EQ(Show(Raise(Named(c.operation), c.input)), Show(c.want));
    EXPECT_EQ(Show(Report(Named(c.operation), c.input)), Show(c.want));
  }
}

// Inside a quoted stretch the other quote character is an ordinary byte, so
// quotes of the two kinds never nest: whichever opened first must close.
TEST(HostileInput, QuotesOfBothKindsInsideEachOther) {
  std::string deep;  // 'x"x'x"x'... thousands deep, then a bar inside and outside
  for (int i = 0; i < 5000; ++i) deep += i % 2 ? "\"1" : "'2";
  struct Case {
    std::string input;
    model::Outcome want;  // of union
  };
  const Case kCases[] = {
      {"'\"1|2\"'|3", {true, "12,3", ""}},
      {"\"'1|2'\"|3", {true, "12,3", ""}},
      {"'1\"|\"2'|3\"", {true, "12,3", ""}},
      {"\"1'|'2\"|'3|4'", {true, "12,34", ""}},
      {"'\"'1|2", {true, "1,2", ""}},
      {"\"'\"'\"|1|2", {false, "", "List index out of bounds (1)"}},
      {"'1\r\n\"2'\n\"3'|\"4", {true, "12,34", ""}},  // line breaks inside either kind
      {deep + "|3|" + deep, {false, "", ""}},  // answer from the model
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.input.substr(0, 40)));
    const model::Outcome fromModel = model::Run(model::Op::Union, c.input);
    const bool tabled = c.want.ok || !c.want.message.empty();
    if (tabled) {
      EXPECT_EQ(Show(fromModel), Show(c.want)) << "the model disagrees with the table";
    }
    const model::Outcome want = tabled ? c.want : fromModel;
    EXPECT_EQ(Show(Raise(Named("union"), c.input)), Show(want));
    EXPECT_EQ(Show(Report(Named("union"), c.input)), Show(want));
  }
}

// A buffer of room bytes, all '#', after text was delivered into it with the
// given capacity (nothing when deliver is false or the capacity is 0).
std::string Delivered(size_t room, size_t capacity, bool deliver, const std::string& text) {
  std::string buffer(room, '#');
  if (deliver && capacity > 0) {
    const size_t n = std::min(text.size(), capacity - 1);
    buffer.replace(0, n, text, 0, n);
    buffer[n] = '\0';
  }
  return buffer;
}

// The capacity at the limits of its type, for answers and failures alike.
// Only a positive capacity receives anything, and never more than the text,
// its NUL and nothing past them.
TEST(HostileInput, OutputSizeAtTheLimits) {
  const int32_t kSizes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 2, INT32_MAX};
  const char* const kInputs[] = {"1-10|20", "5,1|1-3", "1-3", "5-|1"};
  constexpr size_t kRoom = 64;  // real room behind the pointer, all sizes
  for (const Operation& op : kOperations) {
    for (const char* input : kInputs) {
      const model::Outcome want = model::Run(model::OpNamed(op.name), input);
      for (int32_t size : kSizes) {
        SCOPED_TRACE(std::string(op.name) + " " + input + " size " + std::to_string(size));
        // A capacity above the room is safe here only because every answer and
        // message is shorter than the room: a call may write it and its NUL.
        std::string buffer(kRoom, '#');
        std::string message;
        try {
          EXPECT_EQ(op.raising(input, buffer.data(), size), 1);
        } catch (const mirdal::EMirdalError& e) {
          message = e.what();
        }
        EXPECT_EQ(message, want.message);
        EXPECT_EQ(buffer, Delivered(kRoom, size > 0 ? static_cast<size_t>(size) : 0, want.ok, want.text));

        // The reporting functions take both capacities as size_t: a negative
        // int arriving there is a huge capacity.
        const size_t wide = static_cast<size_t>(static_cast<int64_t>(size));
        std::string reported(kRoom, '#');
        std::string error(kRoom, '#');
        const ptrdiff_t length = op.reporting(input, reported.data(), wide, error.data(), wide);
        EXPECT_EQ(length, want.ok ? static_cast<ptrdiff_t>(want.text.size()) : -1);
        EXPECT_EQ(reported, Delivered(kRoom, wide, want.ok, want.text));
        EXPECT_EQ(error, Delivered(kRoom, wide, !want.ok, want.message));
      }
    }
  }
}

}  // namespace
