// SPDX-License-Identifier: MIT
// A C++ host of the installed library: each failure of the raising exports is
// caught by its own type, whatever C++ run-time this program was built with.
#include <mirdal.h>
#include <mirdal_errors.hpp>

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

// What was caught, when it was not the type expected.
void DescribeCaught(const char* input) {
  try {
    throw;
  } catch (const mirdal::EMirdalError& e) {
    std::printf("FAIL %s: caught as EMirdalError %s: %s\n", input, e.ClassName(), e.what());
  } catch (const std::exception& e) {
    std::printf("FAIL %s: caught only as std::exception: %s\n", input, e.what());
  } catch (...) {
    std::printf("FAIL %s: caught only by catch (...)\n", input);
  }
}

template <typename Expected>
void ExpectCaught(const char* input, const char* className, const char* message) {
  char buffer[64];
  try {
    mirdal_op_union(input, buffer, sizeof buffer);
    std::printf("FAIL %s: no failure\n", input);
  } catch (const Expected& e) {
    const auto* error = dynamic_cast<const mirdal::EMirdalError*>(&e);
    if (error && std::strcmp(error->ClassName(), className) == 0 && std::strcmp(e.what(), message) == 0) return;
    std::printf("FAIL %s: caught %s: %s\n", input, error ? error->ClassName() : "?", e.what());
  } catch (...) {
    DescribeCaught(input);
  }
  ++failures;
}

}  // namespace

int main() {
  char buffer[64];
  if (mirdal_op_union("5-7|1-3", buffer, sizeof buffer) != 1 || std::strcmp(buffer, "5-7,1-3") != 0) {
    std::printf("FAIL union: %s\n", buffer);
    ++failures;
  }
  ExpectCaught<mirdal::EConvertError>("1|2147483648", "EConvertError", "'2147483648' is not a valid integer value");
  ExpectCaught<mirdal::EStringListError>("1-3", "EStringListError", "List index out of bounds (1)");
  ExpectCaught<mirdal::EMirdalError>("-5|1", "EConvertError", "'' is not a valid integer value");
  ExpectCaught<std::exception>("", "EStringListError", "List index out of bounds (0)");
  if (failures == 0) std::printf("caught by type, mirdal %s\n", MIRDAL_VERSION_STRING);
  return failures != 0;
}
