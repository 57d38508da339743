#include "ui/commands.h"

#include <QWidget>

#include "common/number_text.h"
#include "ui/caption_label.h"
#include "ui/file_dialog.h"
#include "ui/grid.h"
#include "ui/message_dialog.h"
#include "ui/program_name.h"
#include "ui/progress_dialog.h"
#include "ui/wait_cursor.h"
#include "ui/wrapping_button.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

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
                   MessageDialog& messages, ProgressDialog& progress, const WindowControls& window)
    : workspace_(workspace),
      files_(files),
      dialog_(dialog),
      messages_(messages),
      progress_(progress),
      window_(window) {}

void Commands::GetTrackLength() {
  if (!ChooseToOpen("TRK|*.trk|")) return;
  const Status loaded = Waiting([this] { return workspace_.LoadTrackLength(LastChosenPath_); });
  if (!loaded.ok()) {
    Report(loaded.failure());
    return;
  }
  window_.Label1->SetCaption(Text(NumberText(workspace_.TrackLengthMetres())) + " Meters");
  window_.Command1->setEnabled(true);
  window_.Form1->setWindowTitle(ProgramName() + " " + LastChosenTitle_);
}

void Commands::ReadFbValues() {
  if (!ChooseToOpen("3DO|*.3do|")) return;
  const Result<FbRead> count = Waiting([this] {
    progress_.Start(*window_.Form1, "Reading the FB values of " + LastChosenTitle_);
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
  window_.Label2->SetCaption(Text(NumberText(count.value().recordCount)) + " FB Records");
  window_.Grid1->TableChanged();
  window_.Grid1->ClearEditMarks();
  GoToLastValueCell();
  window_.Command3->setEnabled(true);
  window_.Command4->setEnabled(true);
  window_.Label3->show();
  window_.Label4->show();
  window_.Label6->show();
  window_.Form1->setWindowTitle(window_.Form1->windowTitle() + " " + LastChosenTitle_);
  if (count.value().completedInterruptedWrite) {
    messages_.Show(ProgramName(), Text(CompletedWriteMessage(LastChosenPath_)),
                   MessageIcon::Warning);
  }
}

void Commands::WriteFbValues() {
  // The write first scans the file for its block, as a read does, and shows the same progress.
  const Result<WriteRisks> written = Waiting([this] {
    progress_.Start(*window_.Form1, "Writing the FB values to " + LastChosenTitle_);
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
  window_.Grid1->ClearEditMarks();
  GoToLastValueCell();
  window_.Label7->show();
  // "Done!" stands, and a box after it says what the write went without.
  const std::vector<std::string> risks = WriteRiskMessages(LastChosenPath_, written.value());
  if (!risks.empty()) {
    std::string text;
    for (const std::string& risk : risks) text += (text.empty() ? "" : "\n\n") + risk;
    messages_.Show(ProgramName(), Text(text), MessageIcon::Warning);
  }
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
    messages_.Show(ProgramName(), Text(FailureMessage(failure)), MessageIcon::Warning);
  }
}

void Commands::GoToLastValueCell() {
  window_.Grid1->SetRow(window_.Grid1->Rows() - 1);
  window_.Grid1->SetCol(kLastValueColumn);
}

}  // namespace kerbwise
