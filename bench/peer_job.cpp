// SPDX-License-Identifier: MIT
// mirdal_peer_job OPERATION A_FILE B_FILE OUT_FILE [REPEATS]: the job the
// peers of bench/peers are timed on, done by the library in the same way:
// read both files, combine the lists with mirdal_<OPERATION>, write the result
// and a line break to OUT_FILE. The job runs REPEATS times (default 1) in this
// process; one line of JSON goes to stdout with the seconds of every job.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/operations.h"

namespace {

// The whole file without its trailing line breaks: a line break would
// separate operands.
bool ReadList(const char* path, std::string& text) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  text.clear();
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return ok;
}

// One job; false with a message on stderr when it fails.
bool Job(const Operation& op, const char* aPath, const char* bPath, const char* outPath) {
  std::string a, b;
  if (!ReadList(aPath, a) || !ReadList(bPath, b)) {
    std::perror("mirdal_peer_job: read");
    return false;
  }
  const std::string text = a + '|' + b;
  // As the tool does: room for a result up to twice the operands, once more
  // with the exact size should it be longer.
  size_t capacity = 2 * text.size() + 64;
  std::unique_ptr<char[]> output(new char[capacity]);
  char error[256];
  ptrdiff_t length = op.reporting(text.c_str(), output.get(), capacity, error, sizeof error);
  if (length >= 0 && static_cast<size_t>(length) >= capacity) {
    capacity = static_cast<size_t>(length) + 1;
    output.reset(new char[capacity]);
    length = op.reporting(text.c_str(), output.get(), capacity, error, sizeof error);
  }
  if (length < 0) {
    std::fprintf(stderr, "mirdal_peer_job: %s\n", error);
    return false;
  }
  output[static_cast<size_t>(length)] = '\n';
  std::FILE* out = std::fopen(outPath, "wb");
  const size_t size = static_cast<size_t>(length) + 1;
  const bool written = out && std::fwrite(output.get(), 1, size, out) == size;
  if (!out || std::fclose(out) != 0 || !written) {
    std::perror("mirdal_peer_job: write");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const Operation* op = nullptr;
  for (const Operation& candidate : kOperations)
    if (argc > 1 && std::strcmp(argv[1], candidate.name) == 0) op = &candidate;
  const long repeats = argc > 5 ? std::atol(argv[5]) : 1;
  if (!op || argc < 5 || argc > 6 || repeats < 1) {
    std::fputs("usage: mirdal_peer_job OPERATION A_FILE B_FILE OUT_FILE [REPEATS]\n", stderr);
    return 2;
  }
  std::string seconds;
  for (long i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!Job(*op, argv[2], argv[3], argv[4])) return 1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    char number[32];
    std::snprintf(number, sizeof number, "%s%.9f", i ? "," : "", took.count());
    seconds += number;
  }
  std::printf("{\"program\":\"mirdal\",\"operation\":\"%s\",\"seconds\":[%s]}\n", op->name, seconds.c_str());
  return 0;
}
