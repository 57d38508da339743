#include "support/system_call_faults.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace kerbwise::testing {
namespace {

// A filter that takes `action` on the system call `number`, when its first argument is
// `descriptor` where that is not negative, and lets every other call through.
std::vector<sock_filter> Filter(long number, int descriptor, unsigned action) {
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  if (descriptor >= 0) {
    // The low half of the first argument, which this processor stores first.
    program.insert(program.end(),
                   {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
                    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(descriptor), 1, 0),
                    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)});
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
  return program;
}

// Installs the filter for this thread; gives the system call's result, -1 with the reason in
// `why` on failure.
int Install(std::vector<sock_filter> program, unsigned flags, std::string& why) {
#if defined(__x86_64__)
  // Another instruction set has other system call numbers: those calls are let through.
  program.insert(program.begin(), {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                                   BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
                                   BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)});
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    why = std::string("no_new_privs: ") + std::strerror(errno);
    return -1;
  }
  const long result = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter);
  if (result < 0) why = std::string("seccomp: ") + std::strerror(errno);
  return static_cast<int>(result);
#else
  static_cast<void>(program);
  static_cast<void>(flags);
  why = "the filters are written for x86-64";
  return -1;
#endif
}

// Answers the calls that the filter behind `listener` hands it: the first ones with `answers`
// in turn, every later one, and one whose answer is empty, by letting it be made.
void AnswerCalls(int listener, const std::vector<std::optional<long>>& answers) {
  seccomp_notif_sizes sizes{};
  if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return;
  // The kernel's structures may be larger than this program's headers know.
  std::vector<unsigned char> request(
      std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  std::vector<unsigned char> response(
      std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
  for (std::size_t answered = 0;;) {
    std::fill(request.begin(), request.end(), 0);
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, request.data()) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      return;
    }
    std::fill(response.begin(), response.end(), 0);
    auto* const reply = reinterpret_cast<seccomp_notif_resp*>(response.data());
    reply->id = reinterpret_cast<const seccomp_notif*>(request.data())->id;
    const std::optional<long> answer =
        answered < answers.size() ? answers[answered] : std::optional<long>();
    if (!answer) {
      reply->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    } else if (*answer < 0) {
      reply->error = static_cast<int>(*answer);
    } else {
      reply->val = *answer;
    }
    ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, response.data());
    ++answered;
  }
}

}  // namespace

bool FailSystemCall(long number, int error, std::string& why) {
  return Install(Filter(number, -1, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xFFFFU)),
                 0, why) >= 0;
}

bool AnswerFirstCalls(long number, int descriptor, std::vector<std::optional<long>> answers,
                      std::string& why) {
  // The thread that answers starts before the filter, which therefore does not hold for it.
  std::promise<int> listener;
  std::thread([answers = std::move(answers), made = listener.get_future()]() mutable {
    const int calls = made.get();
    if (calls >= 0) AnswerCalls(calls, answers);
  }).detach();
  const int made = Install(Filter(number, descriptor, SECCOMP_RET_USER_NOTIF),
                           SECCOMP_FILTER_FLAG_NEW_LISTENER, why);
  listener.set_value(made);
  return made >= 0;
}

}  // namespace kerbwise::testing
