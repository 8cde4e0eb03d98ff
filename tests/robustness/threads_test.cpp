// SPDX-License-Identifier: MIT
// All eight entry points called from eight threads at once on shared inputs
// must give exactly the answers of single-threaded calls. Run under
// ThreadSanitizer it also shows that the calls share no data.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mirdal.h"
#include "mirdal_errors.hpp"
#include "../tests/operations.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 10;

// Shared by every thread and never written once the threads start.
std::vector<std::string> Inputs() {
  std::vector<std::string> inputs = {
      "1-10|4-6",
      "5-7|1-3",
      "3,1,2|2,3",
      "'1|2'|3",
      "1 2\r\n3x4,5-9",
      "0-2147483647|1000-2000,5",
      "2147483647|0-2147483647",
      "1-3",
      "",
      "1,2,-5|7",
      "1|99999999999",
      "\"1|2'3\"|4",
  };
  // Long operands out of order, so that every thread builds large indexes.
  std::string a, b;
  for (int i = 0; i < 1500; ++i) {
    a += std::to_string((i * 7919) % 100000) + "-" + std::to_string((i * 7919) % 100000 + i % 5) + ",";
    b += std::to_string((i * 104729) % 100000) + ",";
  }
  inputs.push_back(a + "|" + b);
  inputs.push_back(b + "|" + a);
  return inputs;
}

// Everything a caller sees of one call of both kinds of export.
std::string Answer(const Operation& op, const std::string& input) {
  std::string seen;
  std::vector<char> buffer(1 << 16, '#');
  try {
    const int32_t r = op.raising(input.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()));
    seen = "returned " + std::to_string(r) + ": " + buffer.data();
  } catch (const mirdal::EMirdalError& e) {
    seen = std::string(e.ClassName()) + ": " + e.what() + (buffer[0] == '#' ? "" : " (buffer written)");
  }
  char error[64];
  std::memset(error, '#', sizeof error);
  std::vector<char> reported(1 << 16, '#');
  const ptrdiff_t length = op.reporting(input.c_str(), reported.data(), reported.size(), error, sizeof error);
  seen += " | " + std::to_string(length) + ": " + (length >= 0 ? reported.data() : error);
  return seen;
}

TEST(Threads, ConcurrentCallsGiveTheSingleThreadedAnswers) {
  const std::vector<std::string> inputs = Inputs();
  std::vector<std::string> expected;
  for (const std::string& input : inputs)
    for (const Operation& op : kOperations) expected.push_back(Answer(op, input));

  std::mutex mutex;
  std::condition_variable start;
  bool go = false;
  std::atomic<int> calls{0};
  std::vector<std::string> mismatches;

  auto work = [&](int id) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      start.wait(lock, [&] { return go; });
    }
    for (int round = 0; round < kRounds; ++round) {
      // Each thread walks the inputs from its own starting point, so that
      // different calls overlap.
      for (size_t n = 0; n < inputs.size(); ++n) {
        const size_t i = (n + static_cast<size_t>(id) * 3) % inputs.size();
        for (size_t o = 0; o < 4; ++o) {
          const std::string got = Answer(kOperations[o], inputs[i]);
          calls.fetch_add(1, std::memory_order_relaxed);
          if (got != expected[i * 4 + o]) {
            std::lock_guard<std::mutex> lock(mutex);
            mismatches.push_back(std::string(kOperations[o].name) + " on input " + std::to_string(i) + " in thread " +
                                 std::to_string(id) + ": " + got.substr(0, 200));
          }
        }
      }
    }
  };

  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) threads.emplace_back(work, id);
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  start.notify_all();
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(calls.load(), kThreads * kRounds * static_cast<int>(inputs.size()) * 4);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " answers differ, the first: " << mismatches.front();
}

}  // namespace
