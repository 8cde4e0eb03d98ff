// SPDX-License-Identifier: MIT
// The operations of mirdal.hpp: lists as people write them in, the whole
// result out, the notes on what was read otherwise than it looks, failures
// as exceptions.
#include <mirdal.hpp>

#include <iostream>

int main() {
  std::cout << mirdal::Exclude("1-10", "4-6") << '\n';        // 1-3,7-10
  std::cout << mirdal::Union({"1 2 3", "2-5", "9"}) << '\n';  // 1-5,9
  mirdal::TReading sorted;
  sorted.Sort = true;
  std::cout << mirdal::Union({"9", "5", "1-3"}, sorted) << '\n';  // 1-3,5,9
  mirdal::TReading reading;
  reading.Notes = [](const mirdal::TNote& note) { std::cout << note.Sentence << '\n'; };
  std::cout << mirdal::Count("1,000", reading) << '\n';       // the note on 1,000, then 2
  try {
    mirdal::Union("1-5", "2147483648");
  } catch (const mirdal::EConvertError& e) {
    std::cout << e.what() << '\n';  // '2147483648' is not a valid integer value
  }
}
