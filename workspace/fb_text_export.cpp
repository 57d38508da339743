#include "workspace/fb_text_export.h"

#include <string>

#include "filesystem/whole_file_save.h"
#include "trackfiles/fb_value_text.h"

namespace kerbwise {

Result<std::string> FbExportText(const std::filesystem::path& path, const FbTable& table) {
  std::string text;
  text.reserve(static_cast<std::size_t>(table.RowCount()) * 28);  // "-000.0 " four times, "\r\n"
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
                   .error = failure.error,
                   .along = failure.along,
                   .linkOwner = failure.linkOwner};
  }
  return Done{};
}

}  // namespace kerbwise
