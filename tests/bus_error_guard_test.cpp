#include "filesystem/bus_error_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "support/temp_dir.h"

namespace kerbwise {
namespace {

volatile sig_atomic_t busErrorsSeen = 0;
void CountBusError(int /*signal*/) { busErrorsSeen = busErrorsSeen + 1; }

// The process's handler of bus errors set to CountBusError while it lives, and put back after.
class CountingHandler {
 public:
  CountingHandler() {
    struct sigaction counting = {};
    counting.sa_handler = CountBusError;
    sigemptyset(&counting.sa_mask);
    sigaction(SIGBUS, &counting, &before_);
    busErrorsSeen = 0;
  }
  CountingHandler(const CountingHandler&) = delete;
  CountingHandler& operator=(const CountingHandler&) = delete;
  ~CountingHandler() { sigaction(SIGBUS, &before_, nullptr); }

 private:
  struct sigaction before_ = {};
};

void (*CurrentHandler())(int) {
  struct sigaction current = {};
  sigaction(SIGBUS, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) != 0 ? nullptr : current.sa_handler;
}

// A bus error that no read in Run raised, as another program sends one, goes to the handler
// that was there before; that handler is the process's again once the last guard is gone.
TEST(BusErrorGuard, PassesOnBusErrorsNotItsOwnAndPutsThePreviousHandlerBack) {
  const CountingHandler counting;
  {
    const BusErrorGuard outer;
    {
      const BusErrorGuard inner;
      EXPECT_NE(CurrentHandler(), &CountBusError);
      raise(SIGBUS);
      EXPECT_EQ(busErrorsSeen, 1);
      int context = 0;
      // Raised inside Run, but by no read of its bytes.
      EXPECT_TRUE(inner.Run(
          nullptr, nullptr, [](void*) { raise(SIGBUS); }, &context));
      EXPECT_EQ(busErrorsSeen, 2);
    }
    EXPECT_NE(CurrentHandler(), &CountBusError) << "the guard still living lost its handler";
  }
  EXPECT_EQ(CurrentHandler(), &CountBusError);
}

struct Reading {
  const std::uint8_t* at;
  int sum = 0;
};
void ReadByte(void* reading) {
  auto& read = *static_cast<Reading*>(reading);
  read.sum += *static_cast<const volatile std::uint8_t*>(read.at);
}

// A mapped page past the end of a file that was cut short: the read of it ends Run, which
// gives false, and the next Run reads again, bus errors let through once more.
TEST(BusErrorGuard, EndsARunWhoseReadFindsTheFileCutShort) {
  const testing::TempDir folder;
  const auto path = folder.Write("cut.bin", std::vector<std::uint8_t>(3 * 4096, 'x'));
  const int descriptor = open(path.c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  void* mapping = mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, descriptor, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  ASSERT_EQ(truncate(path.c_str(), 4096), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(mapping);
  const BusErrorGuard guard;
  for (int round = 0; round < 2; ++round) {
    Reading past{bytes + 2 * 4096};
    EXPECT_FALSE(guard.Run(bytes, bytes + 3 * 4096, ReadByte, &past)) << "round " << round;
    Reading kept{bytes};
    EXPECT_TRUE(guard.Run(bytes, bytes + 3 * 4096, ReadByte, &kept)) << "round " << round;
    EXPECT_EQ(kept.sum, 'x');
  }
  munmap(mapping, 3 * 4096);
  close(descriptor);
}

}  // namespace
}  // namespace kerbwise
