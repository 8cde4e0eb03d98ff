// SPDX-License-Identifier: MIT
// The items of a list as the layer for people reads it, for explain(): the
// layer's own interface gives its notes, its failure and its table as text,
// but not the items themselves, which explain() returns as values. So this
// one file reads the list through the layer's and the core's own headers;
// it goes once the layer hands items to its caller.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "people/people_text.h"
#include "ranges/reading_report.h"

namespace mirdal_python {

struct TItem {
  size_t Begin, End;
  bool Names;
  int32_t First, Last;
};

// Where reading stopped: the fault's kind (0: none, else 1 + the core's
// TFaultKind, no number before, no number after, too large) and the span of
// the failing item.
struct TFault {
  int Kind = 0;
  size_t Begin = 0, End = 0;
};

// The items of list as given, their spans in its bytes (which the layer's
// text keeps where they were), and the fault. Throws std::bad_alloc.
std::vector<TItem> ItemsOf(std::string_view list, TFault& fault) {
  class TKept final : public mirdal::TReadingSink {
   public:
    void Item(const mirdal::TReportedItem& item) override {
      Items.push_back({item.Span.Begin, item.Span.End, item.Names, item.First, item.Last});
    }
    void Note(const mirdal::TReadingNote&) override {}
    std::vector<TItem> Items;
  } kept;
  const mirdal::people::TPeopleText text = mirdal::people::ForPeople(list);
  if (text.Nul) return {};
  if (const auto failure = mirdal::ReportReading(text.Text, kept))
    fault = {1 + static_cast<int>(failure->Kind), failure->ItemSpan.Begin, failure->ItemSpan.End};
  return kept.Items;
}

}  // namespace mirdal_python
