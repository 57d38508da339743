#pragma once

#include <system_error>

#include "common/result.h"

namespace kerbwise {

// What the file system's port gives: a value or the system's error.
template <typename T>
using IoResult = Result<T, std::error_code>;
using IoStatus = IoResult<Done>;

}  // namespace kerbwise
