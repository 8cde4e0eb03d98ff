// SPDX-License-Identifier: MIT
#include "tool/reading_notes.h"

#include <cstdio>

namespace tool {

std::string Where(const TSources& sources, const mirdal::TPlace& place) {
  const size_t index = sources.Single ? 0 : place.List - 1;
  const TOperand* operand = index < sources.Operands.size() ? sources.Operands[index] : nullptr;
  if (operand && !operand->Literal)
    return operand->Name + ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column);
  const std::string what = place.List == 0 ? std::string("TEXT") : "list " + std::to_string(place.List);
  // A note on a whole list that holds nothing has no byte to name.
  if (place.End == place.Begin) return what;
  const bool one = place.End <= place.Begin + 1;
  return what + (one ? ", byte " : ", bytes ") + mirdal::ByteRange(place.Begin, place.End);
}

void TNotePrinter::Note(const mirdal::TNote& note) {
  if (FCounts.size() <= note.Place.List) FCounts.resize(note.Place.List + 1);
  if (++FCounts[note.Place.List] > kShown) return;
  std::string sentence = note.Sentence;
  // An item that names a file, where a list was expected: the file was
  // meant to be read (once a list is enough).
  const size_t index = FSources.Single ? 0 : note.Place.List - 1;
  const bool literal = index < FSources.Operands.size() && FSources.Operands[index]->Literal;
  if (FHinted.size() <= index) FHinted.resize(index + 1);
  if (literal && !FHinted[index] &&
      (note.Kind == mirdal::TNote::TKind::IgnoredBytes || note.Kind == mirdal::TNote::TKind::JoinedDigits) &&
      IsReadableFile(note.Item)) {
    sentence += " (to read the file, write @" + mirdal::Escape(note.Item, mirdal::TShown::Lookalikes) + ")";
    FHinted[index] = true;
  }
  // A '|' in one of several lists is a byte of that list: the TEXT, given
  // alone, is what it divides.
  if (literal && !FSources.Single && !FHinted[index] && note.Item.find('|') != std::string::npos) {
    sentence += " (a '|' divides two lists only in a TEXT given alone)";
    FHinted[index] = true;
  }
  // A column given as the one TEXT: how to give it as a list.
  if (note.Kind == mirdal::TNote::TKind::MoreLists) sentence += " (a list of one value a line is given as - or @FILE)";
  // As compilers and the GNU programs place what they say: where, then
  // what kind.
  std::fprintf(stderr, "mirdal: %s: %s%s\n", Where(FSources, note.Place).c_str(), FStrict ? "" : "warning: ",
               sentence.c_str());
}

void TNotePrinter::Finish() {
  for (size_t list = 0; list < FCounts.size(); ++list) {
    if (FCounts[list] <= kShown) continue;
    const size_t more = FCounts[list] - kShown;
    const size_t index = FSources.Single ? 0 : list - 1;
    const TOperand* operand = index < FSources.Operands.size() ? FSources.Operands[index] : nullptr;
    const std::string what = operand && !operand->Literal ? operand->Name
                             : list == 0 ? std::string("TEXT") : "list " + std::to_string(list);
    std::fprintf(stderr, "mirdal: %s: %s%zu more note%s like these ('mirdal explain' shows them all)\n",
                 what.c_str(), FStrict ? "" : "warning: ", more, more == 1 ? "" : "s");
  }
}

mirdal::TReading TNotePrinter::Reading() {
  mirdal::TReading reading;
  reading.Strict = FStrict;
  reading.Notes = [this](const mirdal::TNote& note) { Note(note); };
  return reading;
}

void PrintFailurePlace(const TSources& sources, const mirdal::TPlaced& failure) {
  if (failure.Sentence().empty()) return;
  std::fprintf(stderr, "mirdal: %s: %s\n", Where(sources, failure.Place()).c_str(), failure.Sentence().c_str());
}

}  // namespace tool
