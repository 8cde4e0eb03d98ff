// Writes the seed corpus of the fuzz targets from the case table: one file
// per case, in the targets' input layout (see fuzz_call.h).
//   make_seed_corpus CASES_FILE OUTPUT_DIRECTORY
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/cases.h"
#include "tests/operations.h"

namespace {

// The size choice that asks for capacity, or 0x85 (the whole text) when the
// layout cannot give it directly.
char ChoiceFor(int32_t capacity) {
  if (capacity >= 0 && capacity < 0x80) return static_cast<char>(capacity);
  if (capacity == INT32_MIN) return '\x80';
  if (capacity == -1) return '\x81';
  return '\x85';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CASES_FILE OUTPUT_DIRECTORY\n", argv[0]);
    return 2;
  }
  int written = 0;
  for (const cases::Case& c : cases::Load(argv[1])) {
    int operation = -1;
    for (int i = 0; i < 4; ++i)
      if (c.operation == kOperations[i].name) operation = i;
    if (operation < 0) {
      std::fprintf(stderr, "line %d: unknown operation %s\n", c.line, c.operation.c_str());
      return 1;
    }
    std::string bytes;
    bytes += static_cast<char>(operation);
    bytes += ChoiceFor(c.outputSize);
    bytes += '\x85';
    bytes += c.input;
    const std::string path = std::string(argv[2]) + "/case-" + std::to_string(c.line);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("%d seed inputs in %s\n", written, argv[2]);
  return 0;
}
