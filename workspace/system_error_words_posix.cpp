#include "trackfiles/failure.h"
#include "workspace/system_error_words.h"

namespace kerbwise {

// The POSIX errors are the portable ones, which the failure messages word themselves.
std::optional<Explanation> ExplainSystemError(const Failure& /*failure*/) { return std::nullopt; }

}  // namespace kerbwise
