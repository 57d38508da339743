#include "workspace/fb_text_export.h"

#include <span>
#include <string>

#include "common/number_text.h"
#include "trackfiles/fb_value_text.h"

namespace kerbwise {
namespace {

constexpr int kTemporaryNameTries = 100;

Result<std::string> ExportText(const std::filesystem::path& path, const FbTable& table) {
  std::string text;
  for (int row = 1; row < table.RowCount(); ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      const std::string& cell = table.Cell(row, column);
      const auto value = FbValueText(cell);
      if (!value) return Failure{FailureKind::CellNotANumber, path, {}, row, column, cell};
      text += *value;
      text += ' ';
    }
    text += "\r\n";
  }
  return text;
}

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::error_code WriteWhole(OpenFile& file, const std::string& text) {
  std::error_code error = WriteExactly(file, 0, BytesOf(text));
  if (!error) error = file.Flush();
  // Closing is checked too: some file systems report a failed write only then.
  const std::error_code closeError = file.Close();
  return error ? error : closeError;
}

std::error_code ExportThroughTemporary(FileAccess& files, const std::filesystem::path& path,
                                       const std::string& text) {
  std::unique_ptr<OpenFile> file;
  std::filesystem::path temporary;
  std::error_code error;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    // Hidden, beside the target, so that the final rename stays within one folder.
    std::filesystem::path name{"."};
    name += path.filename().native();
    name += ".kerbwise-" + IntegerText(attempt) + ".tmp";
    temporary = path.parent_path() / name;
    error = files.Open(temporary, OpenMode::CreateNew, file);
    if (error != std::errc::file_exists) break;
  }
  if (error) return error;
  error = WriteWhole(*file, text);
  if (!error) error = files.Rename(temporary, path);
  if (error) files.Remove(temporary);
  return error;
}

}  // namespace

Status ExportFb(FileAccess& files, const std::filesystem::path& path, const FbTable& table) {
  const auto text = ExportText(path, table);
  if (!text.ok()) return text.failure();

  std::error_code error;
  switch (files.KindOf(path)) {
    case PathKind::Folder:
      error = std::make_error_code(std::errc::is_a_directory);
      break;
    case PathKind::Other:
      error = FileAccessError::NotRegularFile;
      break;
    case PathKind::Stream: {
      std::unique_ptr<OpenFile> stream;
      error = files.Open(path, OpenMode::WriteInto, stream);
      if (!error) error = WriteWhole(*stream, text.value());
      break;
    }
    case PathKind::RegularFile: {
      // The rename would replace a read-only file too; it is only replaced where it could be
      // written.
      std::unique_ptr<OpenFile> earlier;
      error = files.Open(path, OpenMode::WriteInto, earlier);
      if (!error) error = earlier->Close();
      if (!error) error = ExportThroughTemporary(files, path, text.value());
      break;
    }
    case PathKind::Missing:
      error = ExportThroughTemporary(files, path, text.value());
      break;
  }
  if (error) return Failure{FailureKind::CannotExport, path, error};
  return Done{};
}

}  // namespace kerbwise
