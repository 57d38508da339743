#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

#include "filesystem/file_access.h"
#include "ui/command_window.h"
#include "ui/commands.h"
#include "ui/window_controls.h"
#include "workspace/fb_workspace.h"

class QAbstractButton;

namespace kerbwise {

class FileDialog;
class MessageDialog;
class ProgressDialog;

// The program's one window, Form1: the grid of the FB table on the left, the column of command
// buttons and labels on the right, and the cell editor laid over the grid; its commands show
// what they do through it. The FB workspace, the dialogs and the file system it is given must
// outlive it, and so every widget of it: the grid shows the workspace's table in place. Places
// and sizes are given in twips, so the window scales with the screen's logical resolution. It
// opens at its first size, which is also its smallest; grown, the grid takes the room gained, the
// column of buttons and labels keeps its place beside the grid on the right, and the open
// editor stays over its cell. Nothing of its size outlives it. To assistive technology it is a
// window named by its caption, and its labels are named by the captions they show.
class MainWindow final : public QWidget, private CommandWindow {
  Q_OBJECT

 public:
  // `files` is where the export writes; the workspace reads and writes through its own.
  MainWindow(FbWorkspace& workspace, FileDialog& dialog, MessageDialog& messages,
             ProgressDialog& progress, FileAccess& files = SystemFileAccess());

  // The files the program was started with, read as the commands read files chosen in their
  // dialogs (see Commands::OpenAtStart).
  void OpenAtStart(const std::optional<ChosenFile>& trackFile,
                   const std::optional<ChosenFile>& objectFile);

 private:
  // How a control follows the window as it grows beyond its first size.
  enum class Follows { Nothing, RightEdge, BothEdges, BottomEdge };
  struct Place {
    QWidget* control;
    QRect twips;
    Follows follows;
  };

  void Build();
  // Lays the controls out for the window's present size.
  void LayOut();
  void resizeEvent(QResizeEvent* event) override;
  void StartUp();
  void Centre();
  void RunOnClick(QAbstractButton* button, void (Commands::*command)());

  QString Caption() const override;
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

  FbWorkspace& workspace_;
  FileDialog& dialog_;
  MessageDialog& messages_;
  ProgressDialog& progress_;
  WindowControls controls_;
  std::vector<Place> places_;
  Commands commands_;
  bool commandRunning_ = false;
};

// The outer top-left corner that centres a window of that outer size on the screen; negative
// on a screen smaller than the window.
QPoint CentredPlace(const QRect& screen, QSize outer);

}  // namespace kerbwise
