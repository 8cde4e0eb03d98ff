// SPDX-License-Identifier: MIT
// Reading-report fuzz target: the report of any text must name exactly the
// values that ParseRanges reads, fail with the same message, and be well
// formed (items in order and apart by their separators, notes inside their
// items). The whole input is the text: the layout of the other targets is
// bytes of a text too, so their corpus serves this one as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ranges/reading_report_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string problem = mirdal::check::ReadingReportProblem(text);
  if (!problem.empty()) {
    std::fprintf(stderr, "reading report of a %zu-byte text: %s\n", size, problem.c_str());
    std::abort();
  }
  return 0;
}
