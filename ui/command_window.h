#pragma once

#include <QString>
#include <optional>

#include "trackfiles/scan_progress.h"
#include "ui/file_dialog.h"
#include "ui/message_dialog.h"

namespace kerbwise {

// The main window as its commands see it: what they show there and what they ask the user. The
// window does it with its controls and its dialogs; a test can record it with no widget at all.
class CommandWindow {
 public:
  CommandWindow() = default;
  CommandWindow(const CommandWindow&) = delete;
  CommandWindow& operator=(const CommandWindow&) = delete;
  virtual ~CommandWindow() = default;

  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual void ShowTrackLength(const QString& caption) = 0;  // in Label1
  virtual void ShowRecordCount(const QString& caption) = 0;  // in Label2
  virtual void EnableRead() = 0;                             // Command1
  virtual void EnableWriteAndExport() = 0;                   // Command3 and Command4
  virtual void ShowHints() = 0;                              // Label3, Label4 and Label6
  virtual void ShowDone() = 0;                               // Label7
  // The grid shows the table again, after a read refilled it.
  virtual void ShowTableAgain() = 0;
  virtual void ClearEditMarks() = 0;
  virtual void SetCurrentCell(int row, int column) = 0;

  // The file dialog (see FileDialog): nothing when the user dismisses it.
  virtual std::optional<ChosenFile> ChooseToOpen(const QString& filter) = 0;
  virtual std::optional<ChosenFile> ChooseToSave(const QString& filter,
                                                 const QString& proposedName) = 0;
  virtual void ShowMessage(const QString& title, const QString& text, MessageIcon icon) = 0;
  // The wait cursor over the program, from BeginWork to EndWork, while a command works on a
  // file.
  virtual void BeginWork() = 0;
  virtual void EndWork() = 0;
  // The progress of a read or a write, which `text` names, until FinishProgress; the scan tells
  // it how far it has got, and it answers false once the user has asked to stop.
  virtual ScanProgress& StartProgress(const QString& text) = 0;
  virtual void FinishProgress() = 0;
};

}  // namespace kerbwise
