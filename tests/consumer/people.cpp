// SPDX-License-Identifier: MIT
// A C++ program using the layer for people through mirdal.hpp alone: lists
// as people write them, the notes with their places, strict reading, the
// commands on one list and on many, and the failures by their types.
#include <mirdal.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;
int passes = 0;

// A failed check is printed and counted, and the run goes on, so one run shows every mismatch that
// does not end in an uncaught exception.
void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passes;
  } else {
    std::printf("FAIL %s\n", what.c_str());
    ++failures;
  }
}

void CheckText(const std::string& got, const std::string& expected, const std::string& what) {
  Check(got == expected, what + ": '" + got + "', expected '" + expected + "'");
}

struct TTextCase {
  const char* Name;
  // Filled while the array of cases is built, so all the calls run before the first comparison. An
  // exception from one of them ends the program, as nothing here catches it.
  std::string Got;
  const char* Expected;
};

void TestReading() {
  const TTextCase cases[] = {
      {"a column", mirdal::Union("1\n2\n3", ""), "1-3"},
      {"CR LF lines", mirdal::Normalize("1\r\n2\r\n3\r\n"), "1-3"},
      {"white space between numbers", mirdal::Normalize("1 2\t3  7"), "1-3,7"},
      {"white space beside - and ,", mirdal::Normalize(" 1 - 5 , 8 "), "1-5,8"},
      {"a byte-order mark", mirdal::Normalize("\xef\xbb\xbf" "1-3"), "1-3"},
      {"dots still join", mirdal::Union("1..5", "2"), "15,2"},
      {"a bar is a byte of the list", mirdal::Union("1|2", "3"), "12,3"},
      {"union of three", mirdal::Union({"1-3", "2-5", "9"}), "1-5,9"},
      {"intersect of three", mirdal::Intersect({"1-10", "2-8", "5-20"}), "5-8"},
      {"union of one", mirdal::Union({"3,1,2,2"}), "3,1,2"},
      {"sorted", mirdal::Normalize("9,5,1-4", mirdal::TOrder::Ascending), "1-5,9"},
      {"format", mirdal::Format({{5, 7}, {1, 3}, {6, 9}}), "5-7,1-3,8,9"},
      {"format, ascending", mirdal::Format({{8, 9}, {1, 3}, {5, 7}}, mirdal::TOrder::Ascending), "1-3,5-9"},
      {"the one-text form", mirdal::OnText(mirdal::TCommand::Exclude, "1-10|4-6"), "1-3,7-10"},
      {"the one-text form, the library's reading", mirdal::OnText(mirdal::TCommand::Union, "1 2|3"), "12,3"},
      {"escape", mirdal::Escape("a\tb\xc2\xa0" "c\x01"), "a\\tb\xc2\xa0" "c\\x01"},
      {"escape, code points", mirdal::Escape("\xc2\xa0\xef\xbc\x91\xff", true), "<U+00A0><U+FF11>\\xff"},
  };
  for (const TTextCase& c : cases) CheckText(c.Got, c.Expected, c.Name);
  Check(mirdal::Count("0-9,100") == 11, "count");
  // One more than the largest 32-bit signed value, so the count has to be wider than the values it
  // counts.
  Check(mirdal::Count("0-2147483647") == 2147483648LL, "count of everything");
  Check(mirdal::Contains("1-10", 3) && !mirdal::Contains("1-10", 11), "contains a value");
  Check(mirdal::Contains("1-10", "3-4") && !mirdal::Contains("1-10", "3-11"), "contains a list");
  // Every value and every list must be held: the second call fails on "12" alone, though 3 and "4"
  // are in 1-10.
  Check(mirdal::Contains("1-10,20", {3, 20}, {"4\n5"}) && !mirdal::Contains("1-10", {3}, {"4", "12"}),
        "contains values and lists");
  const std::vector<mirdal::TRange> ranges = mirdal::Parse("8,1-5,6");
  // Ranges come in the order written, not sorted: 8 stays first, while 6 touches 1-5 and extends
  // it to 1-6.
  Check(ranges.size() == 2 && ranges[0].First == 8 && ranges[0].Last == 8 && ranges[1].First == 1 &&
            ranges[1].Last == 6,
        "parse");
  // The three bytes are U+FF11, a fullwidth digit that takes two columns; the plain 2 adds one.
  // The literal is split so that the 2 is not read as part of the hex escape.
  Check(mirdal::DisplayWidth("\xef\xbc\x91" "2") == 3, "display width");
}

void TestNotes() {
  std::vector<mirdal::TNote> notes;
  mirdal::TReading reading;
  // The receiver appends to the one vector that all the cases below share, so it is cleared before
  // each further call; otherwise the size checks would count older notes.
  reading.Notes = [&notes](const mirdal::TNote& note) { notes.push_back(note); };
  CheckText(mirdal::Union("7", "1\n2\n3.5", reading), "7,1,2,35", "a note on line 3");
  Check(notes.size() == 1 && notes[0].Kind == mirdal::TNote::TKind::JoinedDigits && notes[0].Place.List == 2 &&
            notes[0].Place.Begin == 4 && notes[0].Place.Line == 3 && notes[0].Place.Column == 1 &&
            notes[0].Item == "3.5" && notes[0].Sentence == "'3.5' read as 35: the digits join across '.'",
        "the note and its place");
  notes.clear();
  // The comma separates items, so this is 1 and 000, two values and not a thousand. The note
  // points at the zeros, which start at byte 2.
  Check(mirdal::Count("1,000", reading) == 2 && notes.size() == 1 &&
            notes[0].Kind == mirdal::TNote::TKind::ZerosOnly && notes[0].Place.Begin == 2,
        "1,000 is noted");
  notes.clear();
  CheckText(mirdal::Normalize("1\xc2\xa0" "2", mirdal::TOrder::AsGiven, reading), "12", "a no-break space");
  Check(notes.size() == 1 && notes[0].Sentence == "'1<U+00A0>2' read as 12: the digits join across '<U+00A0>'",
        "a character named by its code point");
  notes.clear();
  // The length is given because the text holds NUL bytes, at which a view made from the bare
  // literal would end. It counts the two-byte mark and three characters of two bytes each.
  CheckText(mirdal::Normalize(std::string_view("\xff\xfe" "1\0\n\0" "2\0", 8), mirdal::TOrder::AsGiven, reading),
            "1,2", "UTF-16 text");
  Check(notes.size() == 1 && notes[0].Kind == mirdal::TNote::TKind::Utf16, "UTF-16 named once");
  notes.clear();
  CheckText(mirdal::OnText(mirdal::TCommand::Union, "1|2|3", reading), "1,2", "the one-text form's third list");
  // In the one-text form the place belongs to the whole text: List is 0 and Begin counts from the
  // start of "1|2|3", where the third list is byte 4.
  Check(notes.size() == 1 && notes[0].Kind == mirdal::TNote::TKind::MoreLists && notes[0].Place.List == 0 &&
            notes[0].Place.Begin == 4,
        "the third list is noted");
  // What the receiver throws leaves the call as it is.
  mirdal::TReading throwing;
  throwing.Notes = [](const mirdal::TNote&) { throw std::runtime_error("enough"); };
  try {
    mirdal::Union("1..5", "2", throwing);
    Check(false, "a throwing receiver: no exception");
  } catch (const std::runtime_error& e) {
    CheckText(e.what(), "enough", "a throwing receiver");
  }
}

void TestFailures() {
  mirdal::TReading strict;
  strict.Strict = true;
  try {
    mirdal::Count("1-3,1..5", strict);
    Check(false, "strict: no exception");
  } catch (const mirdal::EReadingError& e) {
    // With Strict set, what would have been a note is thrown instead, with the same sentence and
    // place. IsNote tells it from text that cannot be read at all, such as the NUL below, which
    // fails without Strict.
    Check(e.IsNote() && e.Place().Begin == 4 && std::string(e.what()) == "'1..5' read as 15: the digits join across '..'",
          std::string("strict: ") + e.what());
  }
  try {
    mirdal::Union(std::string_view("1\0" "2", 3), "5");
    Check(false, "a NUL: no exception");
  } catch (const mirdal::EReadingError& e) {
    Check(!e.IsNote() && e.Place().List == 1 && e.Place().Begin == 1 && std::string(e.ClassName()) == "EReadingError",
          std::string("a NUL: ") + e.what());
  }
  try {
    mirdal::Missing("5-", "1\n99999999999");
    Check(false, "missing: no exception");
  } catch (const mirdal::EConvertError& e) {
    // EConvertError is caught by its own type, and the place is reached by a cast across to
    // TPlaced. The cast gives null if the thrown object has no such base, so placed is tested
    // before it is used.
    const auto* placed = dynamic_cast<const mirdal::TPlaced*>(&e);
    Check(std::string(e.what()) == "'99999999999' is not a valid integer value" && placed &&
              placed->Place().List == 2 && placed->Place().Line == 2 && placed->Place().Column == 1,
          std::string("missing reads its second list first: ") + e.what());
  }
  try {
    mirdal::OnText(mirdal::TCommand::Union, "1-3");
    Check(false, "one list in a text: no exception");
  } catch (const mirdal::EStringListError& e) {
    // The index counts from 0, so (1) is the absent second list.
    CheckText(e.what(), "List index out of bounds (1)", "one list in a text");
  }
  try {
    mirdal::TCall call;
    call.Command = mirdal::TCommand::Exclude;
    call.Lists = {"1", "2", "3"};
    mirdal::Run(call);
    // Too many lists for the command is expected as std::invalid_argument, an error of the call,
    // and not as one of the library's own classes, which the last handler counts as a failure.
    Check(false, "exclude of three: no exception");
  } catch (const std::invalid_argument&) {
    Check(true, "exclude of three");
  } catch (const mirdal::EMirdalError& e) {
    Check(false, std::string("exclude of three: ") + e.what());
  }
}

void TestStreams() {
  // expand hands its values over a block at a time, and stops when asked.
  size_t blocks = 0, bytes = 0;
  const bool whole = mirdal::Expand("0-2147483647", [&](std::string_view text) {
    bytes += text.size();
    // True asks for more. The third block makes this 3 < 3, so the receiver refuses, and Expand
    // must return false without calling it again.
    return ++blocks < 3;
  });
  // The bound on bytes shows that the values come in pieces: the full text would run to gigabytes,
  // and three blocks must stay under a mebibyte.
  Check(!whole && blocks == 3 && bytes < (size_t{1} << 20), "expand stops when asked");
  std::string table;
  mirdal::Explain("1-5,1..5", [&table](std::string_view text) {
    table += text;
    return true;
  });
  // The BYTES column counts from 1 and includes the last byte, unlike Place().Begin: 1..5 starts
  // at offset 4 and is shown as 5-8. The total of 6 is the five values of 1-5 plus 15.
  CheckText(table,
            "BYTES  ITEM  READ AS  VALUES\n"
            "1-3    1-5   1-5      5\n"
            "5-8    1..5  15       1\n"
            "       note: '1..5' read as 15: the digits join across '..'\n"
            "2 items; the list holds 6 values; 1 note\n",
            "explain");
}

}  // namespace

// The exit status is 1 if any check failed, and the summary line is printed only when none did.
int main() {
  TestReading();
  TestNotes();
  TestFailures();
  TestStreams();
  if (failures != 0) return 1;
  std::printf("mirdal.hpp, the layer for people: %d checks passed, mirdal %s\n", passes, MIRDAL_VERSION_STRING);
  return 0;
}
