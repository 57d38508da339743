/*
 * Gives the POSIX answers as constants; MakeSparse touches no file and reports success regardless.
 */
#include "support/platform.h"

namespace kerbwise::testing {

const char* const kNullDevice = "/dev/null";

bool MakeSparse(const std::filesystem::path& /*path*/) { return true; }

bool LimitsWholePaths() { return false; }

bool MakesSymbolicLinks() { return true; }

}  // namespace kerbwise::testing
