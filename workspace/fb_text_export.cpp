#include "workspace/fb_text_export.h"

#include <string>

#include "trackfiles/fb_value_text.h"
#include "trackfiles/whole_file_save.h"

namespace kerbwise {
namespace {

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

}  // namespace

Status ExportFb(FileAccess& files, const std::filesystem::path& path, const FbTable& table) {
  const auto text = ExportText(path, table);
  if (!text.ok()) return text.failure();
  const std::string& bytes = text.value();
  const SaveOutcome saved = SaveWholeFile(
      files, path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (saved.error) {
    return Failure{saved.inPlace ? FailureKind::ExportNotDurable : FailureKind::CannotExport, path,
                   saved.error};
  }
  return Done{};
}

}  // namespace kerbwise
