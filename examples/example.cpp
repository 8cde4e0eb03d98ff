// SPDX-License-Identifier: MIT
// Calling mirdal's exports from C++ and catching their exceptions.
#include <mirdal.h>
#include <mirdal_errors.hpp>

#include <iostream>

int main() {
  char buffer[64];
  mirdal_op_union("5-7|1-3", buffer, sizeof buffer);  // the export "union"
  std::cout << buffer << '\n';                         // 5-7,1-3

  try {
    mirdal_op_missing("-1|2147483648", buffer, sizeof buffer);
  } catch (const mirdal::EConvertError& e) {
    // EConvertError: '2147483648' is not a valid integer value
    std::cout << e.ClassName() << ": " << e.what() << '\n';
  } catch (const mirdal::EMirdalError& e) {  // any other failure of the library
    std::cout << "failed: " << e.what() << '\n';
  }
}
