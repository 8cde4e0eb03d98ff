#include "exports/copy_to_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mirdal {
namespace {

// Any capacity gets the first bytes of the text and a NUL, however the text
// is divided into pieces; not a byte past them is touched, and a capacity
// below 1 or a null buffer gets nothing.
TEST(CopyToBuffer, WritesThePrefixThatFitsAndNothingBeyond) {
  const std::string text = "9,1-7,2147483640-2147483647,100,101,12345678";
  for (const size_t piece : {size_t{1}, size_t{5}, text.size()}) {
    for (int64_t capacity = -1; capacity <= static_cast<int64_t>(text.size()) + 3; ++capacity) {
      SCOPED_TRACE(testing::Message() << "pieces of " << piece << ", capacity " << capacity);
      std::string buffer(text.size() + 8, '#');
      TCopyToBuffer copy(buffer.data(), capacity);
      for (size_t at = 0; at < text.size(); at += piece) copy.Take(text.data() + at, std::min(piece, text.size() - at));
      copy.Take(text.data() + text.size(), 0);  // the end, as the writer gives it
      if (capacity < 1) {
        EXPECT_EQ(buffer, std::string(buffer.size(), '#'));
        continue;
      }
      const size_t written = std::min(static_cast<size_t>(capacity) - 1, text.size());
      EXPECT_EQ(buffer.substr(0, written), text.substr(0, written));
      EXPECT_EQ(buffer[written], '\0');
      EXPECT_EQ(buffer.substr(written + 1), std::string(buffer.size() - written - 1, '#'));
    }
  }
  TCopyToBuffer none(nullptr, 64);
  none.Take(text.data(), text.size());  // nothing to write to, nothing written
}

}  // namespace
}  // namespace mirdal
