#pragma once

#include <sys/types.h>

#include <filesystem>

namespace kerbwise::testing {

// The kinds of lock that Linux programs take on a whole file: an open file description's
// (F_OFD_SETLK), a POSIX record lock (F_SETLK), and a flock.
enum class LockKind { OpenFileDescription, Record, WholeFile };

// Another program's lock on a file: a child process that takes it and keeps it until it is let
// go. A record lock in the test's own process would go with any descriptor of the file that the
// process closes.
class HeldLock {
 public:
  HeldLock(const std::filesystem::path& path, LockKind kind, bool exclusive);
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { Release(); }

  void Release();

 private:
  pid_t child_ = -1;
  int release_[2] = {-1, -1};
};

}  // namespace kerbwise::testing
