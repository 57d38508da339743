#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "workspace/failure_message.h"
#include "workspace/fb_workspace.h"

namespace kerbwise::testing {

// Whether the workspace holds the FB block that the file at `path` holds now, at its place and
// word for word, as its last read or write left it: a write of its table, unedited since,
// finds the block there unchanged and puts back every byte as it was.
inline ::testing::AssertionResult HoldsTheBlockOf(FbWorkspace& workspace,
                                                  const std::filesystem::path& path) {
  const auto before = ReadBytes(path);
  const auto written = workspace.WriteFb(path);
  if (!written.ok()) {
    return ::testing::AssertionFailure()
           << "the write of the unedited table failed: " << FailureMessage(written.failure());
  }
  if (ReadBytes(path) != before) {
    return ::testing::AssertionFailure() << "the write of the unedited table changed the file";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kerbwise::testing
