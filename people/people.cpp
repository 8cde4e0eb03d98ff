// SPDX-License-Identifier: MIT
// The layer for people: every list a person gives goes through one call,
// which reads it as people write it, says what the lenient reading did with
// it, places a failure, and runs the operation on the core. Here its C
// interface; the call itself is people/call.h.
#include "mirdal_people.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "people/call.h"
#include "people/display.h"

namespace mirdal::people {

namespace {

// Gives the caller the failure; allocates nothing, so that memory running
// out can be told too.
void Deliver(mirdal_people_call& call, int kind, const TPersonFailure* placed, std::string_view message,
             std::string_view sentence, std::string_view item) noexcept {
  if (!call.failure) return;
  mirdal_people_failure failure{};
  failure.kind = kind;
  failure.placed = placed ? 1 : 0;
  if (placed) {
    failure.place = placed->Place;
    failure.fault = placed->Fault;
    failure.item_place = placed->ItemPlace;
  }
  failure.message = message.data();
  failure.message_size = message.size();
  failure.sentence = sentence.data();
  failure.sentence_size = sentence.size();
  failure.item = item.data();
  failure.item_size = item.size();
  call.failure(call.context, &failure);
}

}  // namespace

}  // namespace mirdal::people

extern "C" MIRDAL_PEOPLE_API int mirdal_people_run(mirdal_people_call* call) {
  using namespace mirdal::people;
  if (!call || call->size < MIRDAL_PEOPLE_CALL_MIN_SIZE) return MIRDAL_PEOPLE_FAILED_CALL;
  // A caller built with an earlier, smaller call has none of the later
  // fields: the call runs on a whole one, those fields zero, and gives its
  // results back into the caller's (whose fields they are in every size).
  mirdal_people_call whole{};
  std::memcpy(&whole, call, std::min(call->size, sizeof whole));
  whole.count = 0;
  whole.holds = 0;
  whole.notes = 0;
  struct TResults {
    mirdal_people_call& Whole;
    mirdal_people_call* Given;
    ~TResults() {
      Given->count = Whole.count;
      Given->holds = Whole.holds;
      Given->notes = Whole.notes;
    }
  } results{whole, call};
  // The one place where failures of the layer change kind: memory running
  // out (bad_alloc, or a request too large for a container) is the
  // library's "Out of memory", whoever ran out, and is told with no
  // allocation of its own.
  try {
    try {
      // A caller of 1.3 gives format its ranges as pairs of values.
      std::vector<mirdal_people_range> pairs;
      if (call->size < offsetof(mirdal_people_call, range_count) + sizeof call->range_count &&
          whole.operation == MIRDAL_PEOPLE_FORMAT && whole.values) {
        if (whole.value_count % 2 != 0) throw CallFailure("format takes pairs of values");
        for (size_t i = 0; i < whole.value_count; i += 2) pairs.push_back({whole.values[i], whole.values[i + 1]});
        whole.ranges = pairs.data();
        whole.range_count = pairs.size();
        whole.values = nullptr;
        whole.value_count = 0;
      }
      TCall(whole).Run();
      return MIRDAL_PEOPLE_OK;
    } catch (const TFailed& failed) {
      const TPersonFailure& f = failed.Failure;
      Deliver(whole, f.Kind, f.Placed ? &f : nullptr, f.Message, f.Sentence, f.Item);
      return f.Kind;
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  Deliver(whole, MIRDAL_PEOPLE_FAILED_MEMORY, nullptr, "Out of memory", "", "");
  return MIRDAL_PEOPLE_FAILED_MEMORY;
}

extern "C" MIRDAL_PEOPLE_API size_t mirdal_people_escape(const char* text, size_t size, unsigned flags, char* out,
                                                         size_t room) {
  using namespace mirdal;
  const TNonAscii mode = (flags & MIRDAL_PEOPLE_CODE_POINTS)       ? TNonAscii::CodePoint
                         : (flags & MIRDAL_PEOPLE_NAME_LOOKALIKES) ? TNonAscii::Lookalikes
                                                                   : TNonAscii::AsIs;
  size_t length = 0;
  EscapeInto(text ? std::string_view(text, size) : std::string_view(), mode, [&](std::string_view bytes) {
    if (length < room) std::memcpy(out + length, bytes.data(), std::min(bytes.size(), room - 1 - length));
    length += bytes.size();
  });
  if (room > 0) out[std::min(length, room - 1)] = '\0';
  return length;
}

extern "C" MIRDAL_PEOPLE_API size_t mirdal_people_width(const char* text, size_t size) {
  return text ? mirdal::people::DisplayWidth(std::string_view(text, size)) : 0;
}
