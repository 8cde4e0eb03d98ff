// SPDX-License-Identifier: MIT
// The items of a list as the layer for people reads it, for explain(): the
// layer's own interface gives its notes, its failure and its table as text,
// but not the items themselves, which explain() returns as values. So this
// one file reads the list through the layer's and the core's own headers;
// it goes once the layer hands items to its caller.
#include "python/mirdal/_items.h"

#include "people/people_text.h"
#include "ranges/reading_report.h"

namespace mirdal_python {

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
  if (const auto failure = mirdal::ReportReading(text.Text, kept)) {
    fault.Kind = failure->Kind == mirdal::TFaultKind::NoNumberBefore  ? 1
                 : failure->Kind == mirdal::TFaultKind::NoNumberAfter ? 2
                                                                      : 3;
    fault.Begin = failure->ItemSpan.Begin;
    fault.End = failure->ItemSpan.End;
  }
  return kept.Items;
}

}  // namespace mirdal_python
