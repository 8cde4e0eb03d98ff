// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "mirdal_errors.hpp"
#include "ranges/fast_scan.h"
#include "ranges/levels/levels.h"
#include "ranges/range_reader.h"
#include "ranges/scan_level_testing.h"

namespace mirdal::words {
namespace {

// The word's lowest byte is the text's first on either byte order, so that
// the lowest marked byte is the first match in the text: on a big-endian
// machine Load reverses what memcpy gives.
TEST(ByteWords, LoadGivesTheFirstByteLowest) {
  const char text[9] = "\x01\x02\x03\x04\x05\x06\x07\x08";
  ASSERT_EQ(Load(text), uint64_t{0x0807060504030201});
  for (int at = 0; at < 8; ++at) {
    std::string word = "aaaaaaaa";
    word[static_cast<size_t>(at)] = ',';
    if (at < 7) word[7] = ',';  // a later match must not hide the first
    SCOPED_TRACE(word);
    ASSERT_EQ(LowestMarkedByte(MarkEqual(Load(word.data()), ',')), at);
    word[static_cast<size_t>(at)] = '7';
    ASSERT_EQ(LowestMarkedByte(MarkOutside(Load(word.data()), '0', '9') ^ kHighBits), at);
  }
}

// The bit of every byte, found one byte at a time.
uint64_t NonDigitBitsByByte(const char* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i)
    if (p[i] < '0' || p[i] > '9') bits |= uint64_t{1} << i;
  return bits;
}

// The classifier of the level under test.
uint64_t NonDigitBitsAt(TScanLevel level, const char* p) { return KernelsOf(level)->NonDigitBits(p); }

class NonDigitBitsOf : public TOnEveryScanLevel {};

// Each level's way of finding the bits against a byte loop, over every byte
// value in every position and over random blocks rich in digits.
TEST_P(NonDigitBitsOf, MarksExactlyTheBytesThatAreNotDigits) {
  std::string block(64, '5');
  for (int value = 0; value < 256; ++value) {
    for (int at = 0; at < 64; ++at) {
      block.assign(64, '5');
      block[static_cast<size_t>(at)] = static_cast<char>(value);
      SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at);
      ASSERT_EQ(NonDigitBitsAt(GetParam(), block.data()), NonDigitBitsByByte(block.data()));
    }
  }
  std::mt19937 random(7);
  const std::string alphabet = "0123456789,-/|'\"\r\n \x80\xff/:";
  for (int round = 0; round < 2000; ++round) {
    for (char& c : block) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(NonDigitBitsAt(GetParam(), block.data()), NonDigitBitsByByte(block.data())) << block;
  }
}
MIRDAL_ON_EVERY_SCAN_LEVEL(NonDigitBitsOf);

}  // namespace
}  // namespace mirdal::words

namespace mirdal {
namespace {

#if __has_include(<sys/mman.h>)
// Three pages, the outer two unreadable: a read that crosses out of the
// middle one (Pages + Page to Pages + 2 * Page) faults. Given back however
// the test ends.
struct TGuardedPages {
  const size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* const Pages = Map(Page);
  bool Protected = Pages && mprotect(Pages, Page, PROT_NONE) == 0 &&
                   mprotect(Pages + 2 * Page, Page, PROT_NONE) == 0;

  TGuardedPages() = default;
  TGuardedPages(const TGuardedPages&) = delete;
  TGuardedPages& operator=(const TGuardedPages&) = delete;
  ~TGuardedPages() {
    if (Pages) munmap(Pages, 3 * Page);
  }
  bool Ready() const { return Protected; }

 private:
  static char* Map(size_t page) {
    void* const map = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return map == MAP_FAILED ? nullptr : static_cast<char*>(map);
  }
};
#endif


// Reads text with ScanPlainItems in batches of random room, handing each
// item it stops at to ReadItem: every item it reads must be what ReadItem
// reads from the same place, and it must stop only where ReadItem has to
// take over, the batch is full or the text ends. Counts the items it read
// and those it handed on.
void ScanAsReadItemReads(const std::string& text, std::mt19937& rng, size_t& items, size_t& handed) {
  SCOPED_TRACE(text);
  const char* p = text.data();
  const char* const end = p + text.size();
  TRun batch[64];
  while (p != end) {
    const size_t room = 1 + rng() % 64;
    const TPlainScan scan = ScanPlainItems(p, end, batch, room);
    ASSERT_LE(scan.Count, room);
    for (size_t i = 0; i < scan.Count; ++i) {
      const TItem item = ReadItem(p, end);
      ASSERT_EQ(batch[i].First, item.First) << "item " << i;
      ASSERT_EQ(batch[i].Last, item.Last) << "item " << i;
      p = item.Next;
      ++items;
    }
    ASSERT_EQ(scan.Stop, p);
    if (!scan.AtOtherItem) {
      // Stopped for want of room, or at the end.
      ASSERT_TRUE(p == end || scan.Count == room);
      continue;
    }
    ++handed;
    try {
      p = ReadItem(p, end).Next;
    } catch (const EConvertError&) {
      return;
    }
  }
}

// Random texts rich in what the scanner must stop at (other bytes, empty
// items, second dashes, long and too large numbers, a NUL), long enough for
// its word path.
class ScanPlainItemsOn : public TOnEveryScanLevel {};

TEST_P(ScanPlainItemsOn, ReadsExactlyWhatReadItemReads) {
  std::mt19937 rng(31337);
  const std::string kPieces[] = {"0", "7", "42", "1234567", "12345678", "123456789", "2147483647", "2147483648",
                                 "0002147483647", "99999999999", ",", ",", ",", "-", "-", "/", " ", "x", "'", "|",
                                 std::string(1, '\0')};
  size_t items = 0, handed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t length = rng() % 400;
    while (text.size() < length) {
      // Mostly plain items, now and then anything.
      if (rng() % 4 != 0) {
        text += std::to_string(rng() % 100000000);
        if (rng() % 3 == 0) text += "-" + std::to_string(rng() % 100000000);
        text += rng() % 8 == 0 ? "/" : ",";
      } else {
        text += kPieces[rng() % std::size(kPieces)];
      }
    }
    ScanAsReadItemReads(text, rng, items, handed);
    if (HasFatalFailure()) return;
  }
  // The texts exercised both sides.
  EXPECT_GT(items, size_t{10000});
  EXPECT_GT(handed, size_t{1000});
}

// A run of digits longer than a block ends a long text's blocks with the
// number being read far back, before the last bytes: the scanner of the
// last bytes, which reads a bounded copy, must still stop at that number
// (it is not plain) and read every plain item after it. Runs of every
// length from one block to several, each after plain items and as a
// range's last number, with plain items or nothing after it.
TEST_P(ScanPlainItemsOn, StopsAtADigitRunLongerThanABlock) {
  std::mt19937 rng(5);
  size_t items = 0, handed = 0;
  for (size_t run = 60; run <= 300; run += 7) {
    for (const char* before : {"", "1,2,3,", "1,2-", "10,20,30,40,50,60,70,80,90-"}) {
      for (const char* after : {"", ",5", ",5,6-7,8", ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"}) {
        const std::string text = std::string(before) + std::string(run, '7') + after;
        ScanAsReadItemReads(text, rng, items, handed);
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_GT(handed, size_t{500});
}

// A number's value is made from whole words, one way for up to eight digits,
// another for nine and ten: the numbers on both sides of every digit count
// and of the largest value, with leading zeros too, at every offset against
// the 64-byte blocks and in the last bytes, where the byte loop reads them.
TEST_P(ScanPlainItemsOn, ReadsNumbersOfEveryLengthAtEveryOffset) {
  std::vector<std::string> numbers = {"0", "2147483646", "2147483647", "2147483648", "4294967295",
                                      "4294967296", "9999999999", "0002147483647", "00000000001", "12345678901"};
  for (uint64_t power = 10; power <= 1000000000; power *= 10) {
    numbers.push_back(std::to_string(power - 1));
    numbers.push_back(std::to_string(power));
    numbers.push_back("0" + std::to_string(power - 1));
  }
  for (const std::string& number : numbers) {
    // Plain: at most ten digits and no more than the largest value.
    const bool plain = number.size() <= 10 && std::stoull(number) <= 2147483647;
    for (size_t offset = 0; offset < 96; ++offset) {
      for (const bool last : {false, true}) {
        // Items "1," (and one "11," for an odd offset) up to the offset, the
        // number as a single value and in a range after "5-", then plain
        // items enough for the word path, or nothing.
        if (offset == 1) continue;  // no item is one byte with its separator
        std::string text = offset % 2 ? "11," : "";
        while (text.size() < offset) text += "1,";
        const auto before = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
        const size_t at = text.size();
        text += number + ",5-" + number;
        const size_t after = last ? 0 : 60;
        for (size_t i = 0; i < after; ++i) text += i ? ",7" : "/7";
        SCOPED_TRACE(testing::Message() << text);
        TRun runs[128];
        const TPlainScan scan = ScanPlainItems(text.data(), text.data() + text.size(), runs, std::size(runs));
        if (!plain) {
          ASSERT_EQ(scan.Count, before);
          ASSERT_EQ(scan.Stop, text.data() + at);
          ASSERT_TRUE(scan.AtOtherItem);
          continue;
        }
        const auto value = static_cast<int32_t>(std::stoll(number));
        ASSERT_EQ(scan.Count, before + 2 + after);
        ASSERT_EQ(runs[before].First, value);
        ASSERT_EQ(runs[before].Last, value);
        ASSERT_EQ(runs[before + 1].First, 5);
        ASSERT_EQ(runs[before + 1].Last, value);
        for (size_t i = 0; i < after; ++i) ASSERT_EQ(runs[before + 2 + i].First, 7);
        ASSERT_EQ(scan.Stop, text.data() + text.size());
      }
    }
  }
}

#if __has_include(<sys/mman.h>)
// Plain texts against pages that cannot be read, one before and one after:
// every length up to several blocks, each ending at the last byte of its page
// (with no NUL after it) and starting at the first, and the last number of
// every width from one digit to ten, so that each way a number is converted
// and each block is read meets the end of a page. A read crossing into
// either page faults.
TEST_P(ScanPlainItemsOn, NeverReadsOutsideTheTextsPages) {
  const TGuardedPages guarded;
  ASSERT_TRUE(guarded.Ready());
  const size_t page = guarded.Page;
  char* const pages = guarded.Pages;
  const std::string widest = "2147483647";
  for (size_t length = 1; length < 300; ++length) {
    for (size_t width = 1; width <= widest.size() && width <= length; ++width) {
      // Items "1," (and one "11," where the length is odd) before the last
      // number, which is the first width digits of the largest value.
      const size_t before = length - width;
      if (before == 1) continue;  // no item is one byte with its separator
      std::string text = before % 2 ? "11," : "";
      while (text.size() < before) text += "1,";
      const std::string number = widest.substr(0, width);
      text += number;
      const size_t items = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
      for (char* const at : {pages + 2 * page - length, pages + page}) {
        std::copy(text.begin(), text.end(), at);
        SCOPED_TRACE(testing::Message() << (at == pages + page ? "from the page's start: " : "to the page's end: ")
                                        << text);
        TRun runs[256];
        const TPlainScan scan = ScanPlainItems(at, at + length, runs, std::size(runs));
        ASSERT_EQ(scan.Count, items);
        ASSERT_EQ(scan.Stop, at + length);
        ASSERT_FALSE(scan.AtOtherItem);
        ASSERT_EQ(runs[0].First, before % 2 ? 11 : items > 1 ? 1 : std::stoi(number));
        ASSERT_EQ(runs[items - 1].First, std::stoi(number));
        ASSERT_EQ(runs[items - 1].Last, std::stoi(number));
      }
    }
  }
}
#endif

MIRDAL_ON_EVERY_SCAN_LEVEL(ScanPlainItemsOn);

// The division of operand texts looks closer only at the bytes this loop
// stops at.
const char* SkipOrdinaryBytesByByte(const char* p, const char* end) {
  const std::string special = "|\r\n'\"";
  while (p != end && static_cast<unsigned char>(*p) < 0x80 && special.find(*p) == std::string::npos) ++p;
  return p;
}

// Every byte value at every position of texts of every length up to three
// vectors (so in the vector, the word and the byte loop alike), and random
// texts of digits, separators and the bytes that matter, from every start.
class SkipOrdinaryBytesOn : public TOnEveryScanLevel {};

TEST_P(SkipOrdinaryBytesOn, StopsWhereTheByteLoopStops) {
  for (size_t length = 0; length <= 48; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text(length, '5');
        text[at] = static_cast<char>(value);
        const char* const end = text.data() + text.size();
        ASSERT_EQ(SkipOrdinaryBytes(text.data(), end), SkipOrdinaryBytesByByte(text.data(), end))
            << "length " << length << ", byte " << value << " at " << at;
      }
    }
  }
  std::mt19937 rng(4242);
  const std::string alphabet = "0123456789,,,,-----/.+ x|\r\n'\"\x7f\x80\x83\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string text(rng() % 200, '0');
    // Mostly ordinary bytes, so that stretches long enough for the vectors
    // lie between the ones that matter.
    for (char& c : text) c = rng() % 16 ? "0123456789,-/."[rng() % 14] : alphabet[rng() % alphabet.size()];
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end; ++p)
      ASSERT_EQ(SkipOrdinaryBytes(p, end), SkipOrdinaryBytesByByte(p, end))
          << testing::PrintToString(text) << " from " << (p - text.data());
  }
}

MIRDAL_ON_EVERY_SCAN_LEVEL(SkipOrdinaryBytesOn);

// The same search on NUL-terminated texts, by byte.
const char* FindOperandStopByByte(const char* p) {
  while (*p != 0 && !IsOperandSpecial(*p)) ++p;
  return p;
}

// The first stop FindOperandStops gives from p, once the rest of what it
// gives is held to a byte loop: a block at a multiple of 64 whose bits are
// exactly its NULs and special bytes from that stop on (none before it).
const char* FirstOperandStop(const char* p) {
  const TOperandStops stops = FindOperandStops(p);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(stops.Block) % 64, 0u);
  if (stops.Bits == 0) {
    ADD_FAILURE() << "no stop in the block";
    return nullptr;
  }
  const int first = words::LowestSetBit(stops.Bits);
  uint64_t bytes = 0;
  for (int i = first; i < 64; ++i)
    if (stops.Block[i] == 0 || IsOperandSpecial(stops.Block[i])) bytes |= uint64_t{1} << i;
  EXPECT_EQ(stops.Bits, bytes) << "block from " << first;
  return stops.Block + first;
}

// Every byte value at every position of texts of every length up to two of
// the widest blocks, each text at every offset from a multiple of 64, and the
// bytes before the text and after its NUL special or NUL themselves, so that
// a block read whole must ignore them.
class FindOperandStopsOn : public TOnEveryScanLevel {};

TEST_P(FindOperandStopsOn, StopsWhereTheByteLoopStops) {
  alignas(64) char buffer[320];
  const std::string fills = std::string("|\0\x80\"", 4);
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t length = 0; length <= 130; ++length) {
      char* const text = buffer + 64 + offset;
      for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = fills[(i + length) % fills.size()];
      for (size_t i = 0; i < length; ++i) text[i] = "0123456789,-/."[(i * 7 + offset) % 14];
      text[length] = 0;
      ASSERT_EQ(FirstOperandStop(text), text + length) << "offset " << offset << ", length " << length;
      // A byte that matters, or not, at the last position and at one more.
      for (const size_t at : {length ? length - 1 : 0, (offset * 31 + length * 17) % (length + 1)}) {
        if (at >= length) continue;
        for (int value = 1; value < 256; ++value) {
          const char kept = text[at];
          text[at] = static_cast<char>(value);
          ASSERT_EQ(FirstOperandStop(text), FindOperandStopByByte(text))
              << "offset " << offset << ", length " << length << ", byte " << value << " at " << at;
          text[at] = kept;
        }
      }
    }
  }
}

#if __has_include(<sys/mman.h>)
// Texts against pages that cannot be read, one before and one after: a read
// of the search crossing into either faults.
TEST_P(FindOperandStopsOn, NeverReadsOutsideTheTextsPages) {
  const TGuardedPages guarded;
  ASSERT_TRUE(guarded.Ready());
  const size_t page = guarded.Page;
  char* const pages = guarded.Pages;
  char* const first = pages + page;
  char* const last = pages + 2 * page - 1;
  for (size_t length = 0; length < 300; ++length) {
    // Ending at the last byte of the page, the NUL there.
    char* text = last - length;
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('0' + i % 10);
    *last = 0;
    ASSERT_EQ(FirstOperandStop(text), last) << length;
    // Starting at the first byte of the page.
    for (size_t i = 0; i < length; ++i) first[i] = static_cast<char>('0' + i % 10);
    first[length] = 0;
    ASSERT_EQ(FirstOperandStop(first), first + length) << length;
    if (length) {
      first[length - 1] = '|';
      ASSERT_EQ(FirstOperandStop(first), first + length - 1) << length;
    }
  }
}
#endif

MIRDAL_ON_EVERY_SCAN_LEVEL(FindOperandStopsOn);

// Every value next to a change in the number of digits, a spread of others and
// random ones: the same digits as std::to_chars and nothing past them but the
// room it may use, whatever the bytes after them held before.
TEST(WriteDecimal, WritesWhatToCharsWrites) {
  std::vector<uint32_t> values = {0, 2147483647, 4294967295u};
  for (uint64_t power = 1; power <= 1000000000; power *= 10)
    for (uint64_t v : {power - 1, power, power + 1, 2 * power - 1, 9 * power, 10 * power - 1})
      if (v <= 4294967295u) values.push_back(static_cast<uint32_t>(v));
  std::mt19937 rng(99);
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<uint32_t>(rng() >> (rng() % 32)));
  for (const uint32_t value : values) {
    char expected[16];
    const char* const expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
    std::string written(kDecimalRoom + 4, '#');
    const char* const end = WriteDecimal(&written[2], value);
    ASSERT_EQ(std::string_view(written.data() + 2, static_cast<size_t>(end - written.data() - 2)),
              std::string_view(expected, static_cast<size_t>(expectedEnd - expected)))
        << value;
    ASSERT_EQ(written.substr(0, 2), "##");
    ASSERT_EQ(written.substr(kDecimalRoom + 2), "##") << value;
  }
}

class RunDigitsOn : public TOnEveryScanLevel {};

// The digits of each value as EightDigits forms them, for any number of runs
// from any place (the vector kernels' ends among them); false where some
// value is below 0 or above 99999999, wherever it is. The plain and simd128
// levels form none ahead; every x86 vector level does, and a build whose
// writer leaves out the path for formed digits has none that does.
TEST_P(RunDigitsOn, FormsWhatEightDigitsFormsOrRefusesValuesItCannot) {
  const auto runDigits = KernelsOf(GetParam())->RunDigits;
  if (runDigits) EXPECT_TRUE(kSomeLevelFormsDigits) << "the writer would never call this level's kernel";
  if (GetParam() == TScanLevel::Plain || GetParam() == TScanLevel::Simd128) {
    EXPECT_EQ(runDigits, nullptr);
    return;
  }
  ASSERT_NE(runDigits, nullptr);
  std::mt19937 rng(3);
  std::vector<int32_t> inside = {0, 1, 9, 10, 99, 100, 9999, 10000, 99999999, 12345678, 10000000};
  for (int i = 0; i < 200; ++i) inside.push_back(static_cast<int32_t>(rng() % 100000000 >> (rng() % 27)));
  const int32_t outside[] = {100000000, 2147483647, -1, -2147483647 - 1, 999999999};
  std::vector<TRun> runs(300);
  std::vector<uint64_t> firsts(300), lasts(300);
  std::vector<size_t> counts = {63, 256};
  for (size_t count = 0; count <= 40; ++count) counts.push_back(count);
  for (const size_t count : counts) {
    for (size_t from = 0; from < 3; ++from) {
      SCOPED_TRACE(testing::Message() << count << " runs from " << from);
      for (size_t i = 0; i < count; ++i)
        runs[from + i] = {inside[rng() % inside.size()], inside[rng() % inside.size()]};
      ASSERT_TRUE(runDigits(runs.data() + from, count, firsts.data(), lasts.data()));
      for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(firsts[i], EightDigits(static_cast<uint32_t>(runs[from + i].First))) << i;
        ASSERT_EQ(lasts[i], EightDigits(static_cast<uint32_t>(runs[from + i].Last))) << i;
      }
      // One value it cannot form, at each place, first or last of its run.
      for (size_t at = 0; at < 2 * count; ++at) {
        TRun& run = runs[from + at / 2];
        const TRun was = run;
        (at % 2 ? run.Last : run.First) = outside[at % std::size(outside)];
        ASSERT_FALSE(runDigits(runs.data() + from, count, firsts.data(), lasts.data())) << at;
        run = was;
      }
    }
  }
}

MIRDAL_ON_EVERY_SCAN_LEVEL(RunDigitsOn);

// EightDigits holds each digit of a value below 10^8 in its byte, the first
// lowest.
TEST(EightDigits, HoldsEachDigitInItsByte) {
  for (const uint32_t value : {0u, 7u, 42u, 1234u, 10000u, 12345678u, 99999999u, 90000009u}) {
    const std::string text = std::to_string(value + 100000000).substr(1);  // eight digits, leading zeros
    uint64_t expected = 0;
    for (int i = 0; i < 8; ++i) expected |= uint64_t(text[i] - '0') << (8 * i);
    EXPECT_EQ(EightDigits(value), expected) << value;
  }
}

}  // namespace
}  // namespace mirdal
