/*
 * Turns single reads and writes that may stop part-way into whole transfers, and gives the
 * program's own file errors a std::error_code category. ReadExactly builds on the loop in
 * ReadUpTo; both kinds of write share the loop in WriteAll and differ only in the call they hand
 * it. The first failure ends a transfer, and how many bytes had moved by then is not reported.
 */
#include "filesystem/file_access.h"

#include <string>

namespace kerbwise {
namespace {

class FileAccessCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "kerbwise file access"; }
  std::string message(int value) const override {
    switch (static_cast<FileAccessError>(value)) {
      case FileAccessError::NotRegularFile:
        return "it is not a regular file";
      case FileAccessError::EndOfFile:
        return "the file ends too soon";
      case FileAccessError::WriteStalled:
        return "the system accepted no more bytes";
      case FileAccessError::ScanCancelled:
        return "the scan was stopped";
      case FileAccessError::UntrustedLink:
        return "a symbolic link on the way belongs to another user, in a folder that anyone may "
               "write into";
      case FileAccessError::PathChanged:
        return "a symbolic link on the way to it, or the file itself, was changed by another "
               "program while the text was being saved";
      case FileAccessError::InUse:
        return "another program is using it";
      case FileAccessError::LocksUnsupported:
        return "the disk it lies on cannot lock a file against other programs";
    }
    // Reached by a value outside the enumeration, since an error code carries a plain int.
    return "unknown error";
  }
};

// Hands `writeSome` what is left of bytes, and how many went before it, until all are taken.
template <typename WriteSome>
IoStatus WriteAll(std::span<const std::uint8_t> bytes, WriteSome writeSome) {
  std::size_t written = 0;
  // Empty bytes succeed without a single call.
  while (written < bytes.size()) {
    const IoResult<std::size_t> done = writeSome(written, bytes.subspan(written));
    if (!done.ok()) return done.failure();
    // A call that takes 0 bytes leaves `written` as it was, so going on could loop forever.
    if (done.value() == 0) return make_error_code(FileAccessError::WriteStalled);
    written += done.value();
  }
  return Done{};
}

}  // namespace

const std::error_category& FileAccessCategory() {
  // One object for the whole program, since error categories compare equal by address.
  static const FileAccessCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileAccessError error) {
  return {static_cast<int>(error), FileAccessCategory()};
}

IoResult<std::size_t> ReadUpTo(OpenFile& file, std::uint64_t offset,
                               std::span<std::uint8_t> bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const IoResult<std::size_t> done = file.ReadAt(offset + got, bytes.subspan(got));
    if (!done.ok()) return done.failure();
    // The end of the file is no failure here: 10 bytes asked for at offset 95 of a 100-byte file
    // give 5.
    if (done.value() == 0) break;
    got += done.value();
  }
  return got;
}

IoStatus ReadExactly(OpenFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  const IoResult<std::size_t> got = ReadUpTo(file, offset, bytes);
  if (!got.ok()) return got.failure();
  // In that example 5 < 10, so the caller gets EndOfFile, though the 5 bytes are already in its
  // buffer.
  if (got.value() < bytes.size()) return make_error_code(FileAccessError::EndOfFile);
  return Done{};
}

IoStatus WriteExactly(OpenFile& file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  return WriteAll(bytes, [&](std::size_t written, std::span<const std::uint8_t> part) {
    // After 3 of 8 bytes at offset 100, the next call puts the other 5 at 103.
    return file.WriteAt(offset + written, part);
  });
}

IoStatus WriteInOrder(OpenFile& file, std::span<const std::uint8_t> bytes) {
  return WriteAll(bytes, [&](std::size_t /*written*/, std::span<const std::uint8_t> part) {
    return file.Write(part);
  });
}

}  // namespace kerbwise
