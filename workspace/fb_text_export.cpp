#include "workspace/fb_text_export.h"

#include <string>

#include "trackfiles/fb_value_text.h"
#include "trackfiles/whole_file_save.h"

namespace kerbwise {
namespace {

Result<std::string> ExportText(const std::filesystem::path& path, const FbTable& table) {
  std::string text;
  for (int row = kFirstRecordRow; row < table.RowCount(); ++row) {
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

}  // namespace

Status ExportFb(FileAccess& files, const std::filesystem::path& path, const FbTable& table) {
  const auto text = ExportText(path, table);
  if (!text.ok()) return text.failure();
  const std::string& bytes = text.value();
  const SaveOutcome saved = SaveWholeFile(
      files, path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (saved.error) {
    FailureKind kind = saved.inPlace ? FailureKind::ExportNotDurable : FailureKind::CannotExport;
    if (saved.error == FileAccessError::UntrustedLink) kind = FailureKind::UntrustedLink;
    return Failure{kind, path, saved.error, 0, 0, {}, 0, saved.along, saved.linkOwner};
  }
  return Done{};
}

}  // namespace kerbwise
