#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kerbwise::testing {

// Leaves the track object file at `path` as a write of `words` over its FB block leaves it when
// a crash or a power loss cuts the write short after `keptBytes` bytes of the record area: the
// journal beside it, the start of the area new and the rest old. With `keptBytes` 0 the crash
// comes just before the record area is written.
void CutShortWrite(const std::filesystem::path& path, const std::vector<std::int32_t>& words,
                   std::size_t keptBytes);

}  // namespace kerbwise::testing
