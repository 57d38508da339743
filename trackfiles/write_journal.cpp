#include "trackfiles/write_journal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/word.h"

namespace kerbwise {
namespace {

constexpr std::array<std::uint8_t, 4> kJournalMagic{'K', 'B', 'W', 'J'};
constexpr std::int32_t kJournalVersion = 1;
constexpr std::size_t kJournalHeaderBytes = 28;
constexpr std::size_t kChecksumBytes = 4;
constexpr std::size_t kLargestJournalBytes =
    kJournalHeaderBytes + std::size_t{2} * kMaxFbWordCount * kWordSize + kChecksumBytes;
// The marker and the count, before the record area.
constexpr std::size_t kBlockHeaderBytes = std::size_t{2} * kWordSize;

// The most units a file name may have: bytes on POSIX systems, UTF-16 units on Windows.
constexpr std::size_t kNameLimit = 255;

// Whether a unit of a file name continues a character begun before it, so that a name must
// not be cut there: a UTF-8 continuation byte, or the second half of a UTF-16 surrogate pair.
template <typename Unit>
bool ContinuesACharacter(Unit unit) {
  if constexpr (sizeof(Unit) == 1) {
    return (static_cast<unsigned char>(unit) & 0xC0U) == 0x80U;
  } else {
    return unit >= 0xDC00 && unit <= 0xDFFF;
  }
}

std::string Hexadecimal(std::uint32_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value >>= 4U) {
    *digit = kDigits[value & 0xFU];
  }
  return text;
}

void WriteWide(std::uint8_t* bytes, std::uint64_t value) {
  WriteWord(bytes, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  WriteWord(bytes + kWordSize, static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32U)));
}

std::uint64_t ReadWide(const std::uint8_t* bytes) {
  return std::uint64_t{static_cast<std::uint32_t>(ReadWord(bytes))} |
         (std::uint64_t{static_cast<std::uint32_t>(ReadWord(bytes + kWordSize))} << 32U);
}

std::vector<std::uint8_t> JournalBytes(const WriteJournal& journal) {
  std::vector<std::uint8_t> bytes(kJournalHeaderBytes + journal.oldArea.size() +
                                  journal.newArea.size() + kChecksumBytes);
  std::copy(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin());
  WriteWord(&bytes[4], kJournalVersion);
  WriteWide(&bytes[8], journal.fileSize);
  WriteWide(&bytes[16], journal.place.FbDataPos);
  WriteWord(&bytes[24], journal.place.FbWordCount);
  auto next = std::copy(journal.oldArea.begin(), journal.oldArea.end(),
                        bytes.begin() + kJournalHeaderBytes);
  std::copy(journal.newArea.begin(), journal.newArea.end(), next);
  const std::size_t checked = bytes.size() - kChecksumBytes;
  WriteWord(&bytes[checked], static_cast<std::int32_t>(Crc32(std::span(bytes).first(checked))));
  return bytes;
}

// How a journal stands to the file beside it.
enum class Verdict {
  Broken,      // the journal was cut short itself, so the record area was never touched
  Foreign,     // a whole journal, but not of this file as it is now, or not of this version
  Finished,    // the record area holds the new words
  NeverBegan,  // the record area holds the old words
  CutShort,    // the record area holds some new bytes and the old ones elsewhere
};

// Takes a journal apart. Gives Broken or Foreign, or nothing for a whole journal of this
// version, whose fields `journal` then points into `bytes` for.
std::optional<Verdict> ParseJournal(std::span<const std::uint8_t> bytes, WriteJournal& journal) {
  if (bytes.size() > kLargestJournalBytes) return Verdict::Foreign;
  if (bytes.size() < kJournalHeaderBytes + kChecksumBytes) return Verdict::Broken;
  const std::size_t checked = bytes.size() - kChecksumBytes;
  if (static_cast<std::uint32_t>(ReadWord(&bytes[checked])) != Crc32(bytes.first(checked))) {
    return Verdict::Broken;
  }
  if (!std::equal(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin()) ||
      ReadWord(&bytes[4]) != kJournalVersion) {
    return Verdict::Foreign;
  }
  const std::int32_t count = ReadWord(&bytes[24]);
  if (count <= 0 || count > kMaxFbWordCount ||
      checked !=
          kJournalHeaderBytes + std::size_t{2} * static_cast<std::size_t>(count) * kWordSize) {
    return Verdict::Foreign;
  }
  const std::size_t areaBytes = static_cast<std::size_t>(count) * kWordSize;
  journal.fileSize = ReadWide(&bytes[8]);
  journal.place = {ReadWide(&bytes[16]), count};
  journal.oldArea = bytes.subspan(kJournalHeaderBytes, areaBytes);
  journal.newArea = bytes.subspan(kJournalHeaderBytes + areaBytes, areaBytes);
  return std::nullopt;
}

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// How a record area `area` at `place` of a file of `size` bytes, whose magic, marker and count
// are in their places, stands to a whole journal. A write cut short leaves each byte of the
// area as it was or as the write meant it; an area with any other byte was not left so by
// this journal's write, as when a copy of the file was put back after it.
Verdict Judge(const WriteJournal& journal, std::uint64_t size, FbBlockPlace place,
              std::span<const std::uint8_t> area) {
  if (size != journal.fileSize || place != journal.place) return Verdict::Foreign;
  if (Same(area, journal.newArea)) return Verdict::Finished;
  if (Same(area, journal.oldArea)) return Verdict::NeverBegan;
  for (std::size_t i = 0; i < area.size(); ++i) {
    if (area[i] != journal.oldArea[i] && area[i] != journal.newArea[i]) return Verdict::Foreign;
  }
  return Verdict::CutShort;
}

// What JudgeFile read of a track object file beside its judgement: the file's size, and the
// word after the record area at the journal's place where the file holds one.
struct BlockOnDisk {
  std::uint64_t size = 0;
  std::optional<std::int32_t> after;
};

// Reads the magic and the block at the journal's place in the open track object file and
// judges it.
std::error_code JudgeFile(OpenFile& file, const WriteJournal& journal, Verdict& verdict,
                          BlockOnDisk& onDisk) {
  verdict = Verdict::Foreign;
  if (const auto error = file.Size(onDisk.size)) return error;
  const std::uint64_t size = onDisk.size;
  const std::uint64_t dataPos = journal.place.FbDataPos;
  if (size != journal.fileSize || dataPos < kTrackObjectMagic.size() + kBlockHeaderBytes ||
      dataPos > size || size - dataPos < journal.newArea.size()) {
    return {};
  }
  std::array<std::uint8_t, kTrackObjectMagic.size()> magic{};
  if (const auto error = ReadExactly(file, 0, magic)) return error;
  if (magic != kTrackObjectMagic) return {};
  const bool wordAfter = size - dataPos >= journal.newArea.size() + kWordSize;
  std::vector<std::uint8_t> block(kBlockHeaderBytes + journal.newArea.size() +
                                  (wordAfter ? kWordSize : 0));
  if (const auto error = ReadExactly(file, dataPos - kBlockHeaderBytes, block)) return error;
  if (ReadWord(block.data()) != kFbMarker ||
      ReadWord(&block[kWordSize]) != journal.place.FbWordCount) {
    return {};
  }
  const auto area = std::span(block).subspan(kBlockHeaderBytes, journal.newArea.size());
  if (wordAfter) onDisk.after = ReadWord(&block[kBlockHeaderBytes + area.size()]);
  verdict = Judge(journal, size, journal.place, area);
  return {};
}

// A track object file as it stood before a write began: the open file, but with the record
// area of the journal's place read as the journal's old bytes there.
class FileBeforeWrite final : public OpenFile {
 public:
  FileBeforeWrite(OpenFile& file, const WriteJournal& journal) : file_(file), journal_(journal) {}

  std::error_code Size(std::uint64_t& size) override { return file_.Size(size); }
  std::error_code ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes,
                         std::size_t& done) override {
    if (const auto error = file_.ReadAt(offset, bytes, done)) return error;
    const std::uint64_t begin = std::max(offset, journal_.place.FbDataPos);
    const std::uint64_t end =
        std::min(offset + done, journal_.place.FbDataPos + journal_.oldArea.size());
    for (std::uint64_t at = begin; at < end; ++at) {
      bytes[at - offset] = journal_.oldArea[at - journal_.place.FbDataPos];
    }
    return {};
  }
  // Only read.
  std::error_code WriteAt(std::uint64_t /*offset*/, std::span<const std::uint8_t> /*bytes*/,
                          std::size_t& /*done*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  std::error_code Write(std::span<const std::uint8_t> /*bytes*/, std::size_t& /*done*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  std::error_code Permissions(FilePermissions& /*permissions*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  std::error_code SetPermissions(const FilePermissions& /*permissions*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  std::error_code Flush() override { return {}; }
  std::error_code Close() override { return {}; }

 private:
  OpenFile& file_;
  const WriteJournal& journal_;
};

// Whether the write the journal tells of passes the checks the write itself makes before it
// writes: the scan of the file as it stood before the write finds the block at the journal's
// place, and the new record area plants no other block nearer the end. Otherwise the journal
// was not made by a write to this file's block, and is not applied.
std::error_code PassesTheWritesChecks(OpenFile& file, const WriteJournal& journal,
                                      const BlockOnDisk& onDisk, const FbScanOptions& options,
                                      bool& passes) {
  FileBeforeWrite before(file, journal);
  if (const auto error = ScanFindsBlockAt(before, onDisk.size, journal.place, passes, options)) {
    return error;
  }
  passes = passes &&
           !PlantedFbBlock({}, journal.place, WordsOf(journal.newArea), onDisk.after, onDisk.size);
  return {};
}

std::error_code ReadJournalFile(FileAccess& files, const std::filesystem::path& journalPath,
                                std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<OpenFile> file;
  if (const auto error = files.Open(journalPath, OpenMode::Read, file)) return error;
  // One byte more than the largest journal tells a file too large to be one.
  bytes.resize(kLargestJournalBytes + 1);
  std::size_t got = 0;
  const std::error_code error = ReadUpTo(*file, 0, bytes, got);
  bytes.resize(got);
  return error;
}

// Clears a journal found in the way of a new one, where the file no longer needs it: it was
// cut short itself, or its write finished or never began on the block as it is now.
std::optional<Failure> ClearEarlierJournal(FileAccess& files, const std::filesystem::path& path,
                                           const std::filesystem::path& journalPath,
                                           const WriteJournal& now) {
  std::vector<std::uint8_t> bytes;
  if (const auto error = ReadJournalFile(files, journalPath, bytes)) {
    return Failure{FailureKind::JournalInTheWay, path, error};
  }
  WriteJournal earlier;
  const Verdict verdict =
      ParseJournal(bytes, earlier).value_or(Judge(earlier, now.fileSize, now.place, now.oldArea));
  if (verdict == Verdict::Foreign || verdict == Verdict::CutShort) {
    return Failure{FailureKind::JournalInTheWay, path};
  }
  if (const auto error = files.Remove(journalPath)) {
    return Failure{FailureKind::JournalInTheWay, path, error};
  }
  return std::nullopt;
}

// Writes the journal's new record area into the open track object file and flushes it.
std::error_code CompleteWrite(OpenFile& file, const WriteJournal& journal) {
  std::error_code error = WriteExactly(file, journal.place.FbDataPos, journal.newArea);
  if (!error) error = file.Flush();
  if (!error) error = file.Close();
  return error;
}

}  // namespace

std::filesystem::path WriteJournalPath(const std::filesystem::path& trackObjectFile) {
  using Name = std::filesystem::path::string_type;
  const Name file = trackObjectFile.filename().native();
  const std::filesystem::path suffix{".kerbwise-journal"};
  const std::size_t room = kNameLimit - 1 - suffix.native().size();
  std::filesystem::path name{"."};
  if (file.size() <= room) {
    name += file;
  } else {
    const std::span whole(reinterpret_cast<const std::uint8_t*>(file.data()),
                          file.size() * sizeof(Name::value_type));
    const std::string tag = "~" + Hexadecimal(Crc32(whole));
    std::size_t kept = room - tag.size();
    while (kept > 0 && ContinuesACharacter(file[kept])) --kept;
    name += file.substr(0, kept);
    name += tag;
  }
  name += suffix.native();
  return trackObjectFile.parent_path() / name;
}

Result<bool> PutWriteJournal(FileAccess& files, const std::filesystem::path& path,
                             const WriteJournal& journal) {
  const std::filesystem::path journalPath = WriteJournalPath(path);
  std::unique_ptr<OpenFile> file;
  std::error_code error = files.Open(journalPath, OpenMode::CreateNew, file);
  if (error == std::errc::file_exists) {
    if (auto failure = ClearEarlierJournal(files, path, journalPath, journal)) return *failure;
    error = files.Open(journalPath, OpenMode::CreateNew, file);
    if (error == std::errc::file_exists) return Failure{FailureKind::JournalInTheWay, path};
  }
  if (error) return false;
  // A journal that cannot be written or made durable protects less, or not at all, but never
  // misleads: the next read removes one that was cut short.
  error = WriteExactly(*file, 0, JournalBytes(journal));
  if (!error) error = file->Flush();
  const std::error_code closeError = file->Close();
  if (!error && !closeError) files.FlushFolder(journalPath.parent_path());
  return true;
}

void RemoveWriteJournal(FileAccess& files, const std::filesystem::path& path) {
  files.Remove(WriteJournalPath(path));
}

Result<JournalOutcome> SettleWriteJournal(FileAccess& files, const std::filesystem::path& path,
                                          const FbScanOptions& options) {
  const std::filesystem::path journalPath = WriteJournalPath(path);
  switch (files.KindOf(journalPath)) {
    case PathKind::Missing:
      return JournalOutcome::NoJournal;
    case PathKind::RegularFile:
      break;
    case PathKind::Folder:
    case PathKind::Stream:
    case PathKind::Other:
      return Failure{FailureKind::JournalMismatch, path};
  }
  std::vector<std::uint8_t> bytes;
  if (const auto error = ReadJournalFile(files, journalPath, bytes)) {
    return Failure{FailureKind::CannotRead, journalPath, error};
  }
  WriteJournal journal;
  if (const auto verdict = ParseJournal(bytes, journal)) {
    if (*verdict == Verdict::Foreign) return Failure{FailureKind::JournalMismatch, path};
    RemoveWriteJournal(files, path);
    return JournalOutcome::Cleared;
  }
  // Opened for writing where it can be, in case the write must be completed; a file that can
  // only be read still tells whether its journal can go.
  std::unique_ptr<OpenFile> file;
  const std::error_code notWritable = files.Open(path, OpenMode::ReadWrite, file);
  if (notWritable) {
    if (const auto error = files.Open(path, OpenMode::Read, file)) {
      return Failure{FailureKind::CannotOpen, path, error};
    }
  }
  Verdict verdict{};
  BlockOnDisk onDisk;
  if (const auto error = JudgeFile(*file, journal, verdict, onDisk)) {
    return Failure{FailureKind::CannotRead, path, error};
  }
  switch (verdict) {
    case Verdict::Foreign:
      return Failure{FailureKind::JournalMismatch, path};
    case Verdict::CutShort: {
      bool passes = false;
      if (const auto error = PassesTheWritesChecks(*file, journal, onDisk, options, passes)) {
        return ScanFailure(path, error);
      }
      if (!passes) return Failure{FailureKind::JournalMismatch, path};
      if (const auto error = notWritable ? notWritable : CompleteWrite(*file, journal)) {
        return Failure{FailureKind::CannotFinishWrite, path, error};
      }
      RemoveWriteJournal(files, path);
      return JournalOutcome::CompletedWrite;
    }
    case Verdict::Broken:
    case Verdict::Finished:
    case Verdict::NeverBegan:
      break;
  }
  file->Close();
  // A journal that cannot be removed here holds nothing the file needs; a later write clears
  // it or reports it.
  RemoveWriteJournal(files, path);
  return JournalOutcome::Cleared;
}

}  // namespace kerbwise
