#pragma once

#include <QStringList>
#include <cstddef>
#include <deque>
#include <filesystem>

#include "ui/command_window.h"

namespace kerbwise::testing {

// Stands in for the main window under the commands, with no widget: keeps, one line each and
// in order, everything they show and ask, answers the file dialog as it was told to, and
// presses Cancel in the progress at the report it was told to.
class RecordingCommandWindow final : public CommandWindow, private ScanProgress {
 public:
  // The next file dialog chooses the file at this path; or it is dismissed.
  void Choose(const std::filesystem::path& path);
  void Dismiss();
  // The report of the scan, counted from 1 over the whole run, at which the user presses Cancel.
  void CancelAt(std::size_t report) { cancelAt_ = report; }

  const QStringList& Shown() const { return shown_; }
  void Forget() { shown_.clear(); }
  std::size_t Reports() const { return reports_; }

  QString Caption() const override { return caption_; }
  void SetCaption(const QString& caption) override;
  void ShowTrackLength(const QString& caption) override;
  void ShowRecordCount(const QString& caption) override;
  void EnableRead() override;
  void EnableWriteAndExport() override;
  void ShowHints() override;
  void ShowDone() override;
  void ShowTableAgain() override;
  void ClearEditMarks() override;
  void SetCurrentCell(int row, int column) override;
  std::optional<ChosenFile> ChooseToOpen(const QString& filter) override;
  std::optional<ChosenFile> ChooseToSave(const QString& filter,
                                         const QString& proposedName) override;
  void ShowMessage(const QString& title, const QString& text, MessageIcon icon) override;
  void BeginWork() override;
  void EndWork() override;
  ScanProgress& StartProgress(const QString& text) override;
  void FinishProgress() override;

 private:
  bool Advance(std::uint64_t scanned, std::uint64_t total) override;
  std::optional<ChosenFile> Answer();

  QString caption_ = "Kerbwise";
  QStringList shown_;
  std::deque<std::optional<ChosenFile>> answers_;
  std::size_t cancelAt_ = 0;
  std::size_t reports_ = 0;
  bool progressShown_ = false;
};

}  // namespace kerbwise::testing
