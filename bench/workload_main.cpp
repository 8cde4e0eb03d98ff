// SPDX-License-Identifier: MIT
// mirdal_workload KIND N [DIR]: writes a benchmark workload as text, so that
// other programs can be timed on exactly the bytes the suite times. Without
// DIR the operand text "A|B" goes to standard output; with DIR the files
// DIR/a.txt, DIR/b.txt and DIR/ab.txt are written, each ending in a line break.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workload.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fputc('\n', f) != EOF;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Kind kind;
  if (argc < 3 || argc > 4 || !bench::KindFromName(argv[1], &kind) || std::atoll(argv[2]) < 1) {
    std::fprintf(stderr,
                 "usage: mirdal_workload KIND N [DIR]\n"
                 "KIND: sorted, shuffled, short, short_shuffled, wide_first, wide_second,\n"
                 "fragmenting, peers; N: items per operand\n");
    return 2;
  }
  const bench::Workload w = bench::Make(kind, std::atoll(argv[2]));
  if (argc == 3) return Write("/dev/stdout", w.text) ? 0 : 1;
  const std::string dir = argv[3];
  for (const auto& [name, text] : {std::pair{"/a.txt", &w.a}, std::pair{"/b.txt", &w.b}, std::pair{"/ab.txt", &w.text}}) {
    if (!Write(dir + name, *text)) {
      std::perror((dir + name).c_str());
      return 1;
    }
  }
  return 0;
}
