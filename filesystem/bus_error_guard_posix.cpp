#include "filesystem/bus_error_guard.h"

#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <mutex>

namespace kerbwise {
namespace {

// Where a bus error inside Run jumps to, and the bytes that Run reads, for this thread only;
// empty outside Run. Volatile, and fenced against the handler, so that the compiler keeps each
// store before the reads that may fault: with a plain thread_local it may drop them.
thread_local sigjmp_buf* volatile jumpTarget = nullptr;
thread_local const std::uint8_t* volatile guardedLow = nullptr;
thread_local const std::uint8_t* volatile guardedHigh = nullptr;

std::mutex installing;
int guards = 0;                  // guarded by `installing`
struct sigaction previous = {};  // the handler before ours, set while guards > 0

// A bus error of another cause goes to the handler before ours; where that was the default or
// none, the default is put back and the signal raised again, to end the program as it would
// have (it is held until this handler returns, and the faulting read then faults again).
void ChainToPrevious(int signal, siginfo_t* info, void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  sigjmp_buf* const target = jumpTarget;
  const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
  // Ours only when a read in Run faulted on its bytes, not when another program sent it.
  if (target != nullptr && info->si_code == BUS_ADRERR && address >= guardedLow &&
      address < guardedHigh) {
    siglongjmp(*target, 1);
  }
  ChainToPrevious(signal, info, context);
}

}  // namespace

BusErrorGuard::BusErrorGuard() {
  const std::lock_guard lock(installing);
  if (guards++ > 0) return;
  struct sigaction ours = {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO;
  sigemptyset(&ours.sa_mask);
  sigaction(SIGBUS, &ours, &previous);
}

BusErrorGuard::~BusErrorGuard() {
  const std::lock_guard lock(installing);
  if (--guards > 0) return;
  // Put back only over our own: a handler that another part of the program set since stays.
  struct sigaction current = {};
  sigaction(SIGBUS, nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) {
    sigaction(SIGBUS, &previous, nullptr);
  }
}

bool BusErrorGuard::Run(const std::uint8_t* low, const std::uint8_t* high, void (*touch)(void*),
                        void* context) {
  sigjmp_buf target;
  // Saves the signal mask, so that the jump out of the handler lets bus errors through again.
  if (sigsetjmp(target, 1) != 0) {
    jumpTarget = nullptr;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return false;
  }
  guardedLow = low;
  guardedHigh = high;
  jumpTarget = &target;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  touch(context);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  jumpTarget = nullptr;
  return true;
}

}  // namespace kerbwise
