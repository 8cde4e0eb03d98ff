// SPDX-License-Identifier: MIT
// The operations of mirdal.hpp: two lists in, the whole result out, failures
// as exceptions.
#include <mirdal.hpp>

#include <iostream>

int main() {
  std::cout << mirdal::Exclude("1-10", "4-6") << '\n';  // 1-3,7-10
  try {
    mirdal::Union("1-5", "2147483648");
  } catch (const mirdal::EConvertError& e) {
    std::cout << e.what() << '\n';  // '2147483648' is not a valid integer value
  }
}
