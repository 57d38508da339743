#pragma once

#include <cstdint>
#include <memory>

#include "filesystem/file_access.h"

namespace kerbwise {

// The view of the `size` bytes at `offset` of the open regular file `descriptor`, mapped
// read-only, where the file lies on a local file system and the mapping can be made; none
// otherwise.
std::unique_ptr<FileView> MapFileView(int descriptor, std::uint64_t offset, std::uint64_t size);

}  // namespace kerbwise
