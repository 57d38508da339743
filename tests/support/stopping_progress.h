#pragma once

#include <cstdint>

#include "trackfiles/scan_progress.h"

namespace kerbwise::testing {

// Says stop at the first report, as a user's Cancel would, and counts the reports.
class StoppingProgress final : public ScanProgress {
 public:
  bool Advance(std::uint64_t /*scanned*/, std::uint64_t /*total*/) override {
    ++calls;
    return false;
  }
  int calls = 0;
};

}  // namespace kerbwise::testing
