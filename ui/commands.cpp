#include "ui/commands.h"

#include <QAbstractButton>
#include <QWidget>

#include "common/number_text.h"
#include "ui/caption_label.h"
#include "ui/file_dialog.h"
#include "ui/grid.h"
#include "ui/message_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/wait_cursor.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

constexpr int kBack2Column = 5;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The work done on a file, under the wait cursor; the cursor is back before any message.
template <typename Work>
auto Waiting(Work work) {
  const WaitCursor wait;
  return work();
}

}  // namespace

QString ProposedExportName(const QString& title) { return title.section(u'.', 0, 0) + ".fb"; }

Commands::Commands(FbWorkspace& workspace, FileAccess& files, FileDialog& dialog,
                   MessageDialog& messages, ProgressDialog& progress, const CommandTargets& targets)
    : workspace_(workspace),
      files_(files),
      dialog_(dialog),
      messages_(messages),
      progress_(progress),
      targets_(targets) {}

void Commands::GetTrackLength() {
  if (!ChooseToOpen("TRK|*.trk|")) return;
  const Status loaded = Waiting([this] { return workspace_.LoadTrackLength(LastChosenPath_); });
  if (!loaded.ok()) {
    Report(loaded.failure());
    return;
  }
  targets_.Label1->SetCaption(Text(NumberText(workspace_.TrackLengthMetres())) + " Meters");
  targets_.Command1->setEnabled(true);
  targets_.Form1->setWindowTitle("Kerbwise " + LastChosenTitle_);
}

void Commands::ReadFbValues() {
  if (!ChooseToOpen("3DO|*.3do|")) return;
  const Result<FbRead> count = Waiting([this] {
    progress_.Start(*targets_.Form1, "Reading the FB values of " + LastChosenTitle_);
    auto read = workspace_.ReadFb(LastChosenPath_, &progress_);
    progress_.Finish();
    return read;
  });
  // A read the user stopped leaves the grid and the workspace as they were, and says nothing;
  // like any file chosen in the dialog, the file stays the one chosen last.
  if (!count.ok() && count.failure().kind == FailureKind::Cancelled) return;
  if (!count.ok()) {
    Report(count.failure());
    return;
  }
  targets_.Label2->SetCaption(Text(NumberText(count.value().recordCount)) + " FB Records");
  targets_.Grid1->TableChanged();
  targets_.Grid1->ClearEditMarks();
  GoToLastValueCell();
  targets_.Command3->setEnabled(true);
  targets_.Command4->setEnabled(true);
  targets_.Label3->show();
  targets_.Label4->show();
  targets_.Label6->show();
  targets_.Form1->setWindowTitle(targets_.Form1->windowTitle() + " " + LastChosenTitle_);
  if (count.value().completedInterruptedWrite) {
    messages_.Show("Kerbwise", Text(CompletedWriteMessage(LastChosenPath_)), MessageIcon::Warning);
  }
}

void Commands::WriteFbValues() {
  // The write first scans the file for its block, as a read does, and shows the same progress.
  const Status written = Waiting([this] {
    progress_.Start(*targets_.Form1, "Writing the FB values to " + LastChosenTitle_);
    auto write = workspace_.WriteFb(LastChosenPath_, &progress_);
    progress_.Finish();
    return write;
  });
  // A write the user stopped wrote nothing, and says nothing.
  if (!written.ok() && written.failure().kind == FailureKind::Cancelled) return;
  if (!written.ok()) {
    Report(written.failure());
    return;
  }
  targets_.Grid1->ClearEditMarks();
  GoToLastValueCell();
  targets_.Label7->show();
}

void Commands::ExportFbValues() {
  const auto chosen = dialog_.ShowSave("FB|*.fb|", ProposedExportName(LastChosenTitle_));
  if (!chosen) return;
  Choose(chosen->path, chosen->title);
  const Status exported =
      Waiting([this] { return ExportFb(files_, LastChosenPath_, workspace_.Table()); });
  if (!exported.ok()) {
    Report(exported.failure());
    return;
  }
  GoToLastValueCell();
}

bool Commands::ChooseToOpen(const QString& filter) {
  const auto chosen = dialog_.ShowOpen(filter);
  if (chosen) Choose(chosen->path, chosen->title);
  return chosen.has_value();
}

void Commands::Choose(const std::filesystem::path& path, const QString& title) {
  LastChosenPath_ = path;
  LastChosenTitle_ = title;
}

void Commands::Report(const Failure& failure) {
  if (IsWrongFileKind(failure)) {
    messages_.Show("Invalid File Format", Text(FailureMessage(failure)), MessageIcon::None);
  } else {
    messages_.Show("Kerbwise", Text(FailureMessage(failure)), MessageIcon::Warning);
  }
}

void Commands::GoToLastValueCell() {
  targets_.Grid1->SetRow(targets_.Grid1->Rows() - 1);
  targets_.Grid1->SetCol(kBack2Column);
}

}  // namespace kerbwise
