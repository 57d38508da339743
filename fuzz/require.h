#pragma once

#include <cstdio>
#include <cstdlib>

namespace kerbwise::fuzzing {

// Stops the fuzz run with a report when a property that must always hold does not.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

}  // namespace kerbwise::fuzzing
