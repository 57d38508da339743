#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kerbwise::testing {

// System calls that fail, or answer, as the test says, by a filter the kernel applies to the
// calling process (seccomp), so that the code under test meets what a real system call can give
// without a file system that gives it on demand. For use inside InChildProcess, whose process
// keeps the filter until it ends. Each gives false, with the reason in `why`, where the system
// or the processor takes no such filter.

// From now on, every call of the system call `number` fails with `error` without being made.
bool FailSystemCall(long number, int error, std::string& why);

// From now on, the first calls of the system call `number` in this thread, or in threads it
// starts later, whose first argument is `descriptor`, give `answers` in turn without being
// made: each a count, or an error as minus its number; one left empty is made as usual, and so
// is every call after them. A thread of its own answers the calls.
bool AnswerFirstCalls(long number, int descriptor, std::vector<std::optional<long>> answers,
                      std::string& why);

}  // namespace kerbwise::testing
