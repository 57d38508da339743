#pragma once

#include <cstdint>

namespace kerbwise {

// Told how far a scan has got, between the chunks it reads, and while the file is waited for;
// the program's window shows it.
class ScanProgress {
 public:
  ScanProgress() = default;
  ScanProgress(const ScanProgress&) = delete;
  ScanProgress& operator=(const ScanProgress&) = delete;
  virtual ~ScanProgress() = default;

  // `scanned` of `total` bytes have been looked at. Answering false stops the scan.
  virtual bool Advance(std::uint64_t scanned, std::uint64_t total) = 0;
};

}  // namespace kerbwise
