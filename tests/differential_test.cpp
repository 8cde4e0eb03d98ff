// Thousands of generated operand texts, each run through all four operations
// of the library and of the per-value model; any difference is a fault. The
// seed comes from MIRDAL_SEED when set, so a failing run can be repeated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "ranges/int_list.h"
#include "tests/model.h"
#include "tests/operations.h"

namespace {

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  std::string OperandText() {
    std::string text;
    const int pieces = Pick(5);
    for (int i = 0; i < pieces; ++i) {
      if (i > 0 || Chance(10)) text += Separator();
      text += RangeList();
    }
    if (Chance(10)) text += Separator();
    return text;
  }

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

 private:
  std::string Separator() {
    static const char* const kSeparators[] = {"|", "|", "|", "\r\n", "\n", "\r", "||", "\n\r|"};
    return kSeparators[Pick(8)];
  }

  std::string RangeList() {
    std::string text;
    const int items = Pick(7);
    for (int i = 0; i < items; ++i) {
      if (i > 0) text += Chance(85) ? "," : Chance(50) ? "/" : ",,";
      text += Item();
      if (Chance(8)) text += Noise();
    }
    if (Chance(8)) text.insert(static_cast<size_t>(Pick(static_cast<int>(text.size()) + 1)), Quoted());
    return text;
  }

  std::string Item() {
    const int kind = Pick(100);
    int64_t first = Number();
    if (kind < 45) return Digits(first);
    if (kind < 85) {
      // Mostly narrow, sometimes descending; near 2147483647 it may overflow.
      const int64_t last = first + Pick(25) - 4;
      return Digits(first) + Noise(5) + "-" + Noise(5) + Digits(last);
    }
    if (kind < 90) return Digits(first) + "-" + Digits(first + Pick(4)) + "-" + Digits(first + Pick(9));
    if (kind < 94) return "-" + Digits(first);
    if (kind < 97) return Digits(first) + "-";
    return Noise();
  }

  int64_t Number() {
    const int kind = Pick(100);
    if (kind < 70) return Pick(64);
    if (kind < 85) return 2147483600 + Pick(48);
    if (kind < 90) return 2147483648LL + Pick(10);
    if (kind < 93) return 4294967296LL + Pick(3);
    return Pick(4000);
  }

  std::string Digits(int64_t value) {
    std::string digits = std::to_string(value < 0 ? 0 : value);
    if (Chance(8)) digits.insert(0, static_cast<size_t>(Pick(12)), '0');
    if (Chance(3)) digits = std::string(static_cast<size_t>(11 + Pick(20)), static_cast<char>('1' + Pick(9)));
    // Ignored bytes inside a number join its digits.
    if (Chance(6) && digits.size() > 1) digits.insert(static_cast<size_t>(1 + Pick(static_cast<int>(digits.size()) - 1)), Noise(1));
    return digits;
  }

  std::string Noise(int percentOfNothing = 0) {
    if (Pick(100) < percentOfNothing * 10) return "";
    static const char kBytes[] = {' ', 'x', '\t', '\x83', '\xff', '\x80', '\'', '"', 'a', '|', '\r', '\n', '+', '.'};
    std::string noise;
    for (int n = 1 + Pick(3); n > 0; --n) noise += kBytes[Pick(sizeof kBytes)];
    return noise;
  }

  std::string Quoted() {
    const char quote = Chance(50) ? '\'' : '"';
    std::string text(1, quote);
    text += Digits(Pick(64)) + Separator() + Digits(Pick(64));
    if (Chance(60)) text += quote;  // otherwise left open to the end
    return text;
  }

  std::mt19937 rng_;
};

// The model adds every value of a range one by one; texts naming too many
// values for it are skipped, never clipped.
bool SmallEnoughForTheModel(const std::string& text, int64_t limit = 3000) {
  for (const std::string& piece : model::SplitOperands(text.substr(0, text.find('\0')))) {
    mirdal::TIntList list;
    try {
      list.ParseRanges(piece);
    } catch (const mirdal::EConvertError&) {
    }
    if (list.Count() > limit) return false;
  }
  return true;
}


// Runs input through all four operations, raising and reporting, with a
// random capacity, and compares buffers and lengths with the model. Returns
// the number of disagreements, each reported as a test failure.
// With anySize, a quarter of the capacities cut the text anywhere.
int CompareWithModel(const std::string& input, Generator& gen, uint32_t seed, bool anySize = false) {
  int failures = 0;
  for (const Operation& op : kOperations) {
    const model::Outcome expected = model::Run(model::OpNamed(op.name), input);
    const auto whole = static_cast<int32_t>(expected.text.size());
    // A random capacity, with guard bytes behind it.
    int32_t size = gen.Pick(4) == 0 ? gen.Pick(5) - 2 : whole + gen.Pick(4) - 1;
    if (anySize && gen.Pick(4) == 0) size = gen.Pick(whole + 2);
    const size_t usable = size > 0 ? static_cast<size_t>(size) : 0;
    std::string want(usable + 8, '#');
    if (expected.ok && usable > 0) {
      const size_t n = std::min(expected.text.size(), usable - 1);
      std::memcpy(want.data(), expected.text.data(), n);
      want[n] = '\0';
    }

    std::string buffer(usable + 8, '#');
    std::string message;
    bool ok = false;
    try {
      ok = op.raising(input.c_str(), buffer.data(), size) == 1;
    } catch (const mirdal::EMirdalError& e) {
      message = e.what();
    }

    std::string reported(usable + 8, '#');
    char error[256] = "";
    const ptrdiff_t length = op.reporting(input.c_str(), reported.data(), usable, error, sizeof error);

    const bool same = ok == expected.ok && buffer == want && reported == want &&
                      (expected.ok ? length == static_cast<ptrdiff_t>(expected.text.size()) && message.empty()
                                   : length == -1 && message == expected.message &&
                                         expected.message.compare(0, sizeof error - 1, error) == 0);
    if (!same) {
      ++failures;
      ADD_FAILURE() << op.name << " on " << ::testing::PrintToString(input)
                    << " (seed " << seed << ", size " << size << ")\n  model:   "
                    << (expected.ok ? "ok " + ::testing::PrintToString(expected.text) : expected.message)
                    << "\n  library: " << (ok ? "ok " + ::testing::PrintToString(buffer) : message)
                    << "\n  reported length " << length;
    }
  }
  return failures;
}

TEST(Differential, LibraryAgreesWithThePerValueModel) {
  const char* seedText = std::getenv("MIRDAL_SEED");
  const uint32_t seed = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 20261214u;
  const char* countText = std::getenv("MIRDAL_TEXTS");
  const int wanted = countText ? std::atoi(countText) : 12000;
  Generator gen(seed);
  int compared = 0, skipped = 0, failures = 0;
  while (compared < wanted && failures < 5) {
    const std::string input = gen.OperandText();
    if (!SmallEnoughForTheModel(input)) {
      ++skipped;
      continue;
    }
    ++compared;
    failures += CompareWithModel(input, gen, seed);
  }
  std::printf("compared %d texts, skipped %d too wide for the model (seed %u)\n", compared, skipped, seed);
  EXPECT_GE(compared, wanted);
}

// Long range lists, the kind that the word-at-a-time reader and the
// batch paths of the list handle (sorting out-of-order items, clipping runs
// given in any order): hundreds of items in every order, overlapping, with
// values of every length, now and then an odd byte or a bad number.
class LongTexts {
 public:
  explicit LongTexts(uint32_t seed) : gen_(seed) {}
  Generator& gen() { return gen_; }

  std::string OperandText() {
    std::string text = List();
    text += gen_.Chance(85) ? "|" : gen_.Chance(50) ? "\r\n" : "|'|'";
    text += List();
    if (gen_.Chance(10)) text += "|" + List();
    return text;
  }

 private:
  struct Item {
    int64_t first, last;
  };

  std::string List() {
    const int count = gen_.Pick(400);
    // Mostly a small stretch of values, so that items overlap; sometimes the
    // top of the range, so that numbers have ten digits.
    const int64_t base = gen_.Chance(60) ? 0 : gen_.Chance(50) ? 1000000 + gen_.Pick(1 << 30) : 2147483647 - 3005;
    std::vector<Item> items;
    int64_t next = base;
    const int order = gen_.Pick(5);
    for (int i = 0; i < count; ++i) {
      const int64_t width = gen_.Chance(60) ? 1 : gen_.Chance(50) ? 2 : 3 + gen_.Pick(12);
      if (order <= 1) {
        next += gen_.Pick(5) - 1;  // sometimes touching, sometimes overlapping the previous item
        items.push_back({next, next + width - 1});
        next += width;
      } else {
        const int64_t first = base + gen_.Pick(3000);
        items.push_back({first, first + width - 1});
      }
    }
    if (order == 1) std::reverse(items.begin(), items.end());
    if (order == 3) {
      // Values first, then a range around them: "5,1-10".
      for (size_t i = 0; i + 1 < items.size(); i += 4) items[i + 1] = {items[i].first - 3, items[i].last + 9};
    }
    std::string text;
    for (const Item& item : items) {
      if (!text.empty()) text += gen_.Chance(90) ? "," : gen_.Chance(50) ? "/" : ",,";
      text += Number(item.first);
      if (item.last != item.first) {
        text += gen_.Chance(97) ? "-" : " -";
        text += Number(gen_.Chance(3) ? item.first - 1 : item.last);  // now and then descending
      }
      if (gen_.Chance(1)) text += gen_.Chance(50) ? " " : "\xe9";
    }
    if (gen_.Chance(3)) text.insert(static_cast<size_t>(gen_.Pick(static_cast<int>(text.size()) + 1)), Trouble());
    return text;
  }

  std::string Number(int64_t value) {
    std::string digits = std::to_string(value);
    if (gen_.Chance(2)) digits.insert(0, static_cast<size_t>(1 + gen_.Pick(6)), '0');
    return digits;
  }

  std::string Trouble() {
    static const char* const kTrouble[] = {"-5,", "5-,", "2147483648,", "99999999999,", "1--2,", "'", "\"", "\n"};
    return kTrouble[gen_.Pick(8)];
  }

  Generator gen_;
};

TEST(Differential, LongTextsAgreeWithThePerValueModel) {
  const char* seedText = std::getenv("MIRDAL_SEED");
  const uint32_t seed = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 20260105u;
  LongTexts texts(seed);
  int compared = 0, skipped = 0, failures = 0;
  while (compared < 150 && failures < 5) {
    const std::string input = texts.OperandText();
    if (!SmallEnoughForTheModel(input, 2500)) {
      ++skipped;
      continue;
    }
    ++compared;
    failures += CompareWithModel(input, texts.gen(), seed, true);
  }
  std::printf("compared %d long texts, skipped %d (seed %u)\n", compared, skipped, seed);
  EXPECT_GE(compared, 150);
}

}  // namespace
