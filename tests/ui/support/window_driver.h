#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/recording_message_dialog.h"
#include "support/scripted_file_dialog.h"
#include "support/scripted_progress_dialog.h"
#include "support/temp_dir.h"
#include "support/track_files.h"
#include "ui/main_window.h"

class QAbstractButton;
class QLabel;

namespace kerbwise {
class CellEditor;
class Grid;
}  // namespace kerbwise

namespace kerbwise::testing {

// The real main window, shown, as the program makes it (accessibility installed first, the
// workspace before the window), with a scripted file dialog, a message box that records, a
// scripted progress dialog unless it is given another, and a folder for fixture files; driven
// by real clicks and keys.
class WindowDriver {
 public:
  WindowDriver();
  explicit WindowDriver(FileAccess& files, ProgressDialog* progress = nullptr);

  MainWindow& Window() { return window_; }
  FbWorkspace& Workspace() { return workspace_; }
  ScriptedFileDialog& Dialog() { return dialog_; }
  RecordingMessageDialog& Messages() { return messages_; }
  ScriptedProgressDialog& Progress() { return progress_; }
  const TempDir& Dir() const { return dir_; }

  kerbwise::Grid& Grid1() const;
  kerbwise::CellEditor& Text1() const;
  QAbstractButton& Button(const char* name) const;
  QLabel& Label(const char* name) const;

  std::filesystem::path WriteTrackFile(const std::string& name, std::int32_t metres) const;
  std::filesystem::path WriteObjectFile(const std::string& name,
                                        const std::vector<Record>& records) const;
  std::filesystem::path WriteFile(const std::string& name,
                                  const std::vector<std::uint8_t>& bytes) const;

  // A left click at the middle of a button or a grid cell in view.
  void Click(const char* buttonName);
  void ClickCell(int row, int column);
  // Keys typed into the widget that has the focus.
  void Type(const QString& text);
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The commands, each with the file the dialog is to choose.
  void LoadTrackLength(const std::filesystem::path& path);
  void ReadFb(const std::filesystem::path& path);
  void Write();
  void Export(const std::filesystem::path& path);
  // A track length of 1000 metres and a read of the records from "track1.3do".
  std::filesystem::path LoadAndRead(const std::vector<Record>& records);

  QString Cell(int row, int column) const;
  // What the user can see of the window and what it holds, one line each, to compare.
  QStringList State() const;

 private:
  struct Accessibility {
    Accessibility();
  };

  Accessibility accessibility_;
  TempDir dir_;
  ScriptedFileDialog dialog_;
  RecordingMessageDialog messages_;
  ScriptedProgressDialog progress_;
  FbWorkspace workspace_;
  MainWindow window_;
};

}  // namespace kerbwise::testing
