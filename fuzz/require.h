#pragma once

#include <cstdlib>
#include <iostream>

namespace kerbwise::fuzzing {

// Stops the fuzz run with a report when a property that must always hold does not.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::cerr << "property violated: " << property << "\n";
  std::abort();
}

}  // namespace kerbwise::fuzzing
