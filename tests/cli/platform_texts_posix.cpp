/*
 * Passes a message through unchanged, as POSIX lines end in "\n" alone.
 */
#include "cli/platform_texts.h"

namespace kerbwise::testing {

std::string ErrorText(std::string_view text) { return std::string(text); }

const char* const kMissingFolder = "{dir}/none";

}  // namespace kerbwise::testing
