/*
 * Shows Qt's open and save dialogs and turns the chosen path into a ChosenFile. Both end in
 * Chosen, which also keeps the file's folder in folder_, so the next dialog of either sort starts
 * there.
 */
#include "ui/qt_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "ui/file_path.h"

namespace kerbwise {

QString QtNameFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  // Parts go in pairs, a description and its pattern; a last description without a pattern is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + " (" + parts[i + 1] + ")";
  }
  return filters.join(";;");
}

std::optional<ChosenFile> QtFileDialog::ShowOpen(const QString& filter) {
  return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), folder_,
                                             QtNameFilter(filter)));
}

std::optional<ChosenFile> QtFileDialog::ShowSave(const QString& filter,
                                                 const QString& proposedName) {
  const QString proposed = folder_.isEmpty() ? proposedName : QDir(folder_).filePath(proposedName);
  return Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), proposed,
                                             QtNameFilter(filter)));
}

std::optional<ChosenFile> QtFileDialog::Chosen(const QString& path) {
  // Qt gives an empty path when the user cancels, and folder_ then stays as it was.
  if (path.isEmpty()) return std::nullopt;
  const QFileInfo info(path);
  folder_ = info.absolutePath();
  return ChosenFile{ToPath(info.absoluteFilePath()), info.fileName()};
}

}  // namespace kerbwise
