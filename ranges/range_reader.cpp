// SPDX-License-Identifier: MIT
// Reading range-list text into a TIntList: the grammar, item by item.
#include <string>
#include <string_view>
#include <utility>

#include "grammar_bytes.h"
#include "int_list.h"
#include "mirdal_errors.hpp"
#include "range_reader.h"

namespace mirdal {

namespace {


// The number being read. Bytes other than digits and separators do not end a
// number, so "1 2" reads as 12. Its value is formed as the digits come, so
// that reading never allocates: the digits are gathered into text only for
// the message of a number that fails.
class TNum {
 public:
  void Append(const char* digits, const char* end) {
    if (!FStart) FStart = digits;
    FEnd = end;
    for (; digits != end && FValue <= kLargest; ++digits) FValue = FValue * 10 + (*digits - '0');
  }
  void Clear() { *this = TNum(); }

  // Any count of leading zeros is allowed; no digits or a value above
  // 2147483647 is not.
  int32_t Convert() const {
    if (!FStart || FValue > kLargest) throw EConvertError(Digits());
    return static_cast<int32_t>(FValue);
  }

 private:
  static constexpr int64_t kLargest = 2147483647;

  std::string Digits() const {
    std::string digits;
    for (const char* p = FStart; p != FEnd; ++p)
      if (IsDigit(*p)) digits += *p;
    return digits;
  }

  const char* FStart = nullptr;  // the first digit, or null before it
  const char* FEnd = nullptr;    // after the last digit
  int64_t FValue = 0;            // up to one digit past kLargest
};

}  // namespace

TItem ReadItem(const char* p, const char* const end) {
  TNum Num;
  bool HaveDigits = false;
  bool InRange = false;
  int32_t RangeStart = 0;

  auto FlushItem = [&](const char* next) -> TItem {
    if (!HaveDigits) return {next, false, 0, 0};  // an empty item names nothing
    if (InRange) {
      const int32_t RangeEnd = Num.Convert();
      return {next, RangeStart <= RangeEnd, RangeStart, RangeEnd};
    }
    const int32_t value = Num.Convert();
    return {next, true, value, value};
  };

  while (p != end) {
    if (IsDigit(*p)) {
      const char* digitsEnd = p;
      while (digitsEnd != end && IsDigit(*digitsEnd)) ++digitsEnd;
      Num.Append(p, digitsEnd);
      HaveDigits = true;
      p = digitsEnd;
      continue;
    }
    switch (*p) {
      case ',':
      case '/':
        return FlushItem(p + 1);
      case '-':
        // Every "-" converts the digits since the item began or since the
        // previous "-", so "1-2-3" is the range 2-3 and "-5" fails.
        RangeStart = Num.Convert();
        Num.Clear();
        InRange = true;
        break;
      default:
        break;
    }
    ++p;
  }
  return FlushItem(p);
}

void ReadRangesFromOther(const char*& p, const char* const end, TRangeBatch& batch) {
  struct TFill {
    TRangeBatch& Batch;
    const char*& At;  // the item being read, for the failure
    const char* const End;
    size_t Room() const { return Batch.Room - Batch.Count; }
    TRun* Runs() const { return Batch.Runs + Batch.Count; }
    void Plain(const char*, size_t count, const char*) { Batch.Count += count; }
    const char* Other(const char* at) {
      At = at;
      const TItem item = ReadItem(at, End);
      if (item.Names) Batch.Runs[Batch.Count++] = TRun{item.First, item.Last};
      return item.Next;
    }
  } fill{batch, p, end};
  p = fill.Other(p);
  p = ReadItems(p, end, fill);
}

namespace {

class TOneText final : public TTextPieces {
 public:
  explicit TOneText(std::string_view text) : FText(text) {}
  bool Next(std::string_view& text) override {
    if (FGiven) return false;
    FGiven = true;
    text = FText;
    return true;
  }

 private:
  const std::string_view FText;
  bool FGiven = false;
};

}  // namespace

void TIntList::ParseRanges(std::string_view text) { ParseRanges(text, TIndexNeed::Needed); }

void TIntList::ParseRanges(std::string_view text, TIndexNeed need) {
  TOneText one(text);
  Read(one, text.size(), need);
}

void TIntList::ParseRanges(TTextPieces& pieces, size_t bytes) { Read(pieces, bytes, TIndexNeed::Needed); }

void TIntList::Read(TTextPieces& pieces, size_t bytes, TIndexNeed need) {
  TListBuilder builder(std::exchange(FMembers, TMembers()), bytes, need);
  // A batch small enough to stay in the nearest cache.
  constexpr size_t kBatch = 1024;
  TRun runs[kBatch];
  TRangeBatch batch{runs, kBatch};
  size_t given = 0;  // bytes of the texts so far, the one being read among them
  const char* p = nullptr;
  const char* end = nullptr;
  auto bytesLeft = [&] { return static_cast<size_t>(end - p) + (bytes > given ? bytes - given : 0); };
  try {
    std::string_view text;
    while (pieces.Next(text)) {
      p = text.data();
      end = p + text.size();
      given += text.size();
      while (p != end) {
        ReadRanges(p, end, batch);
        builder.Add(runs, runs + batch.Count, bytesLeft());
        batch.Count = 0;
      }
    }
  } catch (const EConvertError&) {
    // The items before the failing one stay added.
    builder.Add(runs, runs + batch.Count, bytesLeft());
    FMembers = builder.Finish();
    throw;
  }
  FMembers = builder.Finish();
}

}  // namespace mirdal
