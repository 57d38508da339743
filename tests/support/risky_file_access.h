#pragma once

#include <memory>

#include "filesystem/io_result.h"
#include "support/forwarding_file_access.h"

namespace kerbwise::testing {

// The machine's file system where a write has to go without its journal, as in a folder the
// user may not write into, or without a lock, as on a file system that keeps none.
class RiskyFileAccess final : public ForwardingFileAccess {
 public:
  bool noJournal = false;
  bool noLocks = false;

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override;
};

}  // namespace kerbwise::testing
