#pragma once

#include <system_error>

#include "filesystem/io_result.h"

namespace kerbwise::testing {

// The error a call of the file system's port gave, empty where it succeeded.
template <typename T>
std::error_code ErrorOf(const IoResult<T>& result) {
  return result.ok() ? std::error_code{} : result.failure();
}

}  // namespace kerbwise::testing
