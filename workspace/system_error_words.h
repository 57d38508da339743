#pragma once

#include <optional>
#include <string>

#include "trackfiles/failure.h"

namespace kerbwise {

// Why an operation on a file failed, in the user's terms, and what the user can do about it.
struct Explanation {
  std::string reason;
  std::string advice;
};

// The words of this system's own errors that the portable ones do not cover, or cover in terms
// that send its user the wrong way (on Windows: a file another program holds open, a read-only
// file, a drive that is gone, a network share); nothing for any other error.
std::optional<Explanation> ExplainSystemError(const Failure& failure);

}  // namespace kerbwise
