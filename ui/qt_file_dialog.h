#pragma once

#include "ui/file_dialog.h"

namespace kerbwise {

// QFileDialog behind the file dialog. Like the system's common dialog it opens in the folder
// of the file chosen last; the open dialog takes only existing files, and the save dialog
// asks before it replaces one.
class QtFileDialog final : public FileDialog {
 public:
  std::optional<ChosenFile> ShowOpen(const QString& filter) override;
  std::optional<ChosenFile> ShowSave(const QString& filter, const QString& proposedName) override;

 private:
  std::optional<ChosenFile> Chosen(const QString& path);

  QString folder_;
};

// "TRK|*.trk|" as Qt's name filter, "TRK (*.trk)".
QString QtNameFilter(const QString& filter);

}  // namespace kerbwise
