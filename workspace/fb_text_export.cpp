#include "workspace/fb_text_export.h"

#include <string>

#include "filesystem/whole_file_save.h"
#include "trackfiles/fb_value_text.h"

namespace kerbwise {

Result<std::string, Failure> FbExportText(const std::filesystem::path& path, const FbTable& table) {
  // Room for the whole text: a plain number's FB text is at most four characters longer than
  // its cell ("7" gives "007.0") and a space follows it; "\r\n" ends a line. Only a number
  // written otherwise, such as "1e6", can make the text grow.
  std::size_t room = 0;
  for (int row = kFirstRecordRow; row < table.RowCount(); ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      room += table.Cell(row, column).size() + 5;
    }
    room += 2;
  }
  std::string text;
  text.reserve(room);
  for (int row = kFirstRecordRow; row < table.RowCount(); ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      const std::string& cell = table.Cell(row, column);
      if (!AppendFbValueText(cell, text)) {
        return Failure{.kind = FailureKind::CellNotANumber,
                       .path = path,
                       .row = row,
                       .column = column,
                       .cellText = cell};
      }
      text += ' ';
    }
    text += "\r\n";
  }
  return text;
}

Status ExportFb(FileAccess& files, const std::filesystem::path& path, const FbTable& table) {
  const auto text = FbExportText(path, table);
  if (!text.ok()) return text.failure();
  const std::string& bytes = text.value();
  const auto saved = SaveWholeFile(
      files, path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!saved.ok()) {
    const SaveFailure& failure = saved.failure();
    FailureKind kind = failure.inPlace ? FailureKind::ExportNotDurable : FailureKind::CannotExport;
    if (failure.error == FileAccessError::UntrustedLink) kind = FailureKind::UntrustedLink;
    return Failure{.kind = kind,
                   .path = path,
                   .systemError = failure.error,
                   .folder = failure.folder,
                   .link = failure.link,
                   .linkOwner = failure.linkOwner};
  }
  return Done{};
}

}  // namespace kerbwise
