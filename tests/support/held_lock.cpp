/*
 * Forks a child that takes a lock and then blocks, so that the lock belongs to another process.
 * One pipe tells the constructor whether the lock was taken; closing the other lets the child
 * exit. Release waits for that exit.
 */
#include "support/held_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kerbwise::testing {
namespace {

bool Take(const std::filesystem::path& path, LockKind kind, bool exclusive) {
  // Left open on success, since closing the descriptor would drop the lock.
  const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct flock range {};
  range.l_type = exclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  switch (kind) {
    case LockKind::OpenFileDescription:
      return fcntl(descriptor, F_OFD_SETLK, &range) == 0;
    case LockKind::Record:
      return fcntl(descriptor, F_SETLK, &range) == 0;
    case LockKind::WholeFile:
      return flock(descriptor, exclusive ? LOCK_EX : LOCK_SH) == 0;
  }
  return false;
}

}  // namespace

HeldLock::HeldLock(const std::filesystem::path& path, LockKind kind, bool exclusive) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  EXPECT_EQ(pipe(release_), 0);
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    // While the child held this write end itself, its read below could not see the pipe end.
    close(release_[1]);
    const char taken = Take(path, kind, exclusive) ? 'y' : 'n';
    static_cast<void>(write(ready[1], &taken, 1));
    char ignored = 0;
    static_cast<void>(read(release_[0], &ignored, 1));
    _exit(0);
  }
  close(ready[1]);
  close(release_[0]);
  char taken = 'n';
  EXPECT_EQ(read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  close(ready[0]);
}

void HeldLock::Release() {
  // Lets the destructor follow an explicit Release; waitpid on -1 would wait for any child.
  if (child_ <= 0) return;
  close(release_[1]);
  waitpid(child_, nullptr, 0);
  child_ = -1;
}

}  // namespace kerbwise::testing
