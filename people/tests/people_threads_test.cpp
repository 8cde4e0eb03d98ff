// SPDX-License-Identifier: MIT
// Calls of the layer from several threads at once give what each gives
// alone: a call keeps nothing, and shares nothing with another.
#include <gtest/gtest.h>

#include <mirdal.hpp>

#include <string>
#include <thread>
#include <vector>

namespace {

// One call's answer, notes included, as text.
std::string Answer(int which) {
  std::string notes;
  mirdal::TReading reading;
  reading.Notes = [&notes](const mirdal::TNote& note) {
    notes += std::to_string(note.Place.Line) + ":" + std::to_string(note.Place.Column) + " " + note.Sentence + "\n";
  };
  const std::string n = std::to_string(which);
  try {
    switch (which % 4) {
      case 0:
        return mirdal::Union({n + "\n1..5\n" + n + "0-" + n + "9", "1,000", "7 8 9"}, reading) + notes;
      case 1: {
        std::string table;
        mirdal::Explain(n + "," + n + "x\r\n5-1", [&table](std::string_view text) {
          table += text;
          return true;
        });
        return table;
      }
      case 2:
        return std::to_string(mirdal::Count("0-" + n + "000,\xef\xbb\xbf", reading)) + notes;
      default:
        return mirdal::Missing("1-" + n, n + "-99999999999", reading);
    }
  } catch (const mirdal::EMirdalError& e) {
    return std::string("!") + e.what() + notes;
  }
}

TEST(PeopleThreads, CallsAtOnceGiveWhatEachGivesAlone) {
  constexpr int kKinds = 64, kThreads = 4, kRounds = 50;
  std::vector<std::string> alone(kKinds);
  for (int k = 0; k < kKinds; ++k) alone[k] = Answer(k);
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r)
        for (int k = 0; k < kKinds; ++k)
          if (Answer((k + t * 7) % kKinds) != alone[(k + t * 7) % kKinds]) ++mismatches[t];
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  // The answers differ from one another, so a mix-up would show.
  EXPECT_NE(alone[0], alone[4]);
  EXPECT_EQ(alone[3][0], '!');
}

}  // namespace
