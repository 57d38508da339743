#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>

#include "filesystem/file_access.h"
#include "ui/window_controls.h"
#include "workspace/fb_workspace.h"

class QAbstractButton;

namespace kerbwise {

class Commands;
class FileDialog;
class MessageDialog;
class ProgressDialog;

// The program's one window, Form1: the grid of the FB table on the left, the column of command
// buttons and labels on the right, and the cell editor laid over the grid. It owns the FB
// workspace for its whole life. Places and sizes are given in twips, so the window scales with
// the screen's logical resolution; it is not resizable. To assistive technology it is a window
// named by its caption, and its labels are named by the captions they show.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // `progress` is what a long read shows; without one, the window makes its own Qt dialog.
  MainWindow(FileDialog& dialog, MessageDialog& messages, FileAccess& files = SystemFileAccess(),
             ProgressDialog* progress = nullptr);
  ~MainWindow() override;

 private:
  void Build(FileDialog& dialog, MessageDialog& messages, FileAccess& files,
             ProgressDialog& progress);
  void StartUp();
  void Centre();
  void RunOnClick(QAbstractButton* button, void (Commands::*command)());

  FbWorkspace workspace_;
  WindowControls controls_;
  std::unique_ptr<ProgressDialog> ownProgress_;
  std::unique_ptr<Commands> commands_;
  bool commandRunning_ = false;
};

// The outer top-left corner that centres a window of that outer size on the screen; negative
// on a screen smaller than the window.
QPoint CentredPlace(const QRect& screen, QSize outer);

}  // namespace kerbwise
