#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "ui/file_dialog.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {

class CommandWindow;

// The four commands of the main window's buttons. Each asks the file dialog for a file where
// it needs one, calls the workspace or the export, and reports: a file of the wrong kind in
// the "Invalid File Format" box, any other failure in a box that names the file and says what
// to do, success in labels, the caption and the enabled buttons. A failure changes nothing in
// the window or the workspace; a dismissed dialog ends the command with nothing changed, the
// file chosen last included, and so does a read or a write stopped from its progress, with no
// message; a write stopped so writes nothing. The wait cursor shows while a command works on a
// file. A successful read or write clears the grid's marks of edited cells.
class Commands {
 public:
  Commands(FbWorkspace& workspace, FileAccess& files, CommandWindow& window);

  void GetTrackLength();  // Command2
  void ReadFbValues();    // Command1
  void WriteFbValues();   // Command3, to the file chosen last, whatever its kind
  void ExportFbValues();  // Command4

  // The files the program was started with, as if chosen in the open dialogs: "Get Track
  // Length" on the track file, then "Read FB Values" on the track object file, each where it
  // is given. The read goes ahead with the track length there is, 0 where none has loaded.
  void OpenAtStart(const std::optional<ChosenFile>& trackFile,
                   const std::optional<ChosenFile>& objectFile);

 private:
  // The work of a command on the file chosen last, under the wait cursor and, where
  // `progressText` names it, with the progress of its scan; the cursor and the progress are
  // gone before any message. Gives nothing when the work failed: a failure is reported, but a
  // work the user stopped from its progress ends silently.
  template <typename T>
  std::optional<T> Work(const std::function<Result<T, Failure>(ScanProgress*)>& work,
                        const QString& progressText = {});
  // The work of GetTrackLength and ReadFbValues once their file is chosen.
  void LoadChosenTrackLength();
  void ReadChosenFbValues();
  bool ChooseToOpen(const QString& filter);
  void Choose(const std::filesystem::path& path, const QString& title);
  void Report(const Failure& failure);
  void GoToLastValueCell();

  FbWorkspace& workspace_;
  FileAccess& files_;
  CommandWindow& window_;
  std::filesystem::path LastChosenPath_;
  QString LastChosenTitle_;
};

// The name the export proposes for a file chosen last under that title: the part of the
// title before its first ".", or the whole title when it has none, then ".fb".
QString ProposedExportName(const QString& title);

}  // namespace kerbwise
