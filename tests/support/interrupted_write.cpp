#include "support/interrupted_write.h"

#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"

namespace kerbwise::testing {

void CutShortWrite(const std::filesystem::path& path, const std::vector<std::int32_t>& words,
                   std::size_t keptBytes) {
  const auto block = ReadFbBlock(SystemFileAccess(), path);
  if (!block.ok()) throw std::runtime_error("no FB block to write");
  const auto before = ReadBytes(path);

  // A whole write first, to find the call that writes the record area.
  FaultyFileAccess files;
  files.Arm({});
  if (!WriteFbBlock(files, path, block.value(), words).ok()) {
    throw std::runtime_error("the write fails without a fault");
  }
  const auto& paths = files.CallPaths();
  const auto& calls = files.Calls();
  std::size_t call = 0;
  while (call < calls.size() && (calls[call] != CallKind::Write || paths[call] != path)) ++call;

  WriteBytes(path, before);
  files.Arm({static_cast<int>(call) + 1, FaultEffect::TornWriteThenCrash, std::errc::io_error,
             keptBytes});
  // The crash is the point: the write fails by design.
  static_cast<void>(WriteFbBlock(files, path, block.value(), words));
}

}  // namespace kerbwise::testing
