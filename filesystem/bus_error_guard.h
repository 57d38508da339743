#pragma once

#include <cstdint>

namespace kerbwise {

// Reads of a file's bytes in place that survive the file being cut short beneath them: a read
// of a mapped page past the file's new end raises a bus error, which would end the program.
// While one of these lives, the process takes its bus errors itself: one raised by a read
// inside Run ends that Run, and any other goes on to the handler that was there before, which
// is put back when the last of these is gone.
class BusErrorGuard {
 public:
  BusErrorGuard();
  BusErrorGuard(const BusErrorGuard&) = delete;
  BusErrorGuard& operator=(const BusErrorGuard&) = delete;
  ~BusErrorGuard();

  // Calls touch(context), which reads the bytes [low, high), and gives true; or gives false
  // when one of its reads there raised a bus error, leaving touch where it stood. Only while a
  // guard lives is the bus error taken.
  static bool Run(const std::uint8_t* low, const std::uint8_t* high, void (*touch)(void*),
                  void* context);
};

}  // namespace kerbwise
