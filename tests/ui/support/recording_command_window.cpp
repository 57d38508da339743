/*
 * Turns what a command does to its window into lines of text in one list, so the order of the
 * lines is the order of the calls. File dialogs are answered from a queue that the test fills
 * beforehand, one entry for each dialog asked. Progress reports come back to this same object,
 * which logs them only when no progress is shown and otherwise just counts them.
 */
#include "support/recording_command_window.h"

#include "support/from_path.h"

namespace kerbwise::testing {

void RecordingCommandWindow::Choose(const std::filesystem::path& path) {
  answers_.push_back(ChosenFile{path, FromPath(path.filename())});
}

void RecordingCommandWindow::Dismiss() { answers_.push_back(std::nullopt); }

void RecordingCommandWindow::SetCaption(const QString& caption) {
  caption_ = caption;
  shown_ << "caption: " + caption;
}

void RecordingCommandWindow::ShowTrackLength(const QString& caption) {
  shown_ << "Label1: " + caption;
}

void RecordingCommandWindow::ShowRecordCount(const QString& caption) {
  shown_ << "Label2: " + caption;
}

void RecordingCommandWindow::EnableRead() { shown_ << "Command1 enabled"; }
void RecordingCommandWindow::EnableWriteAndExport() { shown_ << "Command3 and Command4 enabled"; }
void RecordingCommandWindow::ShowHints() { shown_ << "hints shown"; }
void RecordingCommandWindow::ShowDone() { shown_ << "Done! shown"; }
void RecordingCommandWindow::ShowTableAgain() { shown_ << "table shown again"; }
void RecordingCommandWindow::ClearEditMarks() { shown_ << "edit marks cleared"; }

void RecordingCommandWindow::SetCurrentCell(int row, int column) {
  shown_ << QString("current cell: %1, %2").arg(row).arg(column);
}

std::optional<ChosenFile> RecordingCommandWindow::ChooseToOpen(const QString& filter) {
  shown_ << "open dialog: " + filter;
  return Answer();
}

std::optional<ChosenFile> RecordingCommandWindow::ChooseToSave(const QString& filter,
                                                               const QString& proposedName) {
  shown_ << "save dialog: " + filter + " " + proposedName;
  return Answer();
}

void RecordingCommandWindow::ShowMessage(const QString& title, const QString& text,
                                         MessageIcon icon) {
  shown_ << QString("box %1 (%2): %3")
                .arg(title, icon == MessageIcon::Warning ? "warning" : "no icon", text);
}

void RecordingCommandWindow::BeginWork() { shown_ << "wait cursor"; }
void RecordingCommandWindow::EndWork() { shown_ << "wait cursor gone"; }

ScanProgress& RecordingCommandWindow::StartProgress(const QString& text) {
  shown_ << "progress: " + text;
  progressShown_ = true;
  // The progress interface is a private base, so a caller gets at Advance only through this
  // reference.
  return *this;
}

void RecordingCommandWindow::FinishProgress() {
  shown_ << "progress gone";
  progressShown_ = false;
}

bool RecordingCommandWindow::Advance(std::uint64_t /*scanned*/, std::uint64_t /*total*/) {
  if (!progressShown_) shown_ << "a report with no progress shown";
  // Counting before comparing makes the first report number 1: after CancelAt(3), reports 1 and 2
  // return true and 3 returns false. The default of 0 matches no report. Forget leaves the count
  // as it is.
  return ++reports_ != cancelAt_;
}

// Takes the oldest answer. An empty queue gives the same result as a dismissal, so the extra line
// is what tells the two apart.
std::optional<ChosenFile> RecordingCommandWindow::Answer() {
  if (answers_.empty()) {
    shown_ << "a dialog with no answer";
    return std::nullopt;
  }
  auto answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace kerbwise::testing
