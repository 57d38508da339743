#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace kerbwise {

struct ChosenFile {
  std::filesystem::path path;  // the full path
  QString title;               // the file's name without its folder, extension included
};

// The file dialog the commands ask for a path. A filter is one description and one pattern,
// each followed by a vertical bar ("TRK|*.trk|"). Both give nothing when the user cancels.
class FileDialog {
 public:
  FileDialog() = default;
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;
  virtual ~FileDialog() = default;

  virtual std::optional<ChosenFile> ShowOpen(const QString& filter) = 0;
  virtual std::optional<ChosenFile> ShowSave(const QString& filter,
                                             const QString& proposedName) = 0;
};

}  // namespace kerbwise
