/*
 * Carries out the window's commands: those that need a file first record the chosen path and
 * title, then every command does its file work through Work, and updates the window only once that
 * has given a value. The recorded path and title are the state the commands share: a read, a write
 * and the name proposed for an export all rely on them, and a choice stays recorded even when the
 * work on it fails.
 */
#include "ui/commands.h"

#include "common/number_text.h"
#include "ui/command_window.h"
#include "ui/program_name.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The window's wait cursor, for as long as it lives.
class Working {
 public:
  explicit Working(CommandWindow& window) : window_(window) { window_.BeginWork(); }
  ~Working() { window_.EndWork(); }
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;

 private:
  CommandWindow& window_;
};

}  // namespace

// A title "oval.v2.3do" gives "oval.fb"; an empty one, as before any file is chosen, gives ".fb".
QString ProposedExportName(const QString& title) { return title.section(u'.', 0, 0) + ".fb"; }

Commands::Commands(FbWorkspace& workspace, FileAccess& files, CommandWindow& window)
    : workspace_(workspace), files_(files), window_(window) {}

// The template can be defined here, out of the header, because it is private and used only by the
// commands below.
template <typename T>
std::optional<T> Commands::Work(const std::function<Result<T, Failure>(ScanProgress*)>& work,
                                const QString& progressText) {
  // The lambda bounds the wait cursor: Working is destroyed as it returns, so EndWork has run
  // before Report can open a box.
  const Result<T, Failure> done = [&] {
    const Working working(window_);
    // Without a text no progress is started, and the work gets a null pointer in its place.
    if (progressText.isEmpty()) return work(nullptr);
    ScanProgress& progress = window_.StartProgress(progressText);
    // The result is held rather than returned at once, so that the progress is finished on failure
    // and on a stop as well as on success.
    Result<T, Failure> scanned = work(&progress);
    window_.FinishProgress();
    return scanned;
  }();
  if (done.ok()) return done.value();
  // What the user stopped changed nothing, and says nothing; like any file chosen in the
  // dialog, the file stays the one chosen last.
  if (done.failure().kind != FailureKind::Cancelled) Report(done.failure());
  return std::nullopt;
}

void Commands::GetTrackLength() {
  if (ChooseToOpen("TRK|*.trk|")) LoadChosenTrackLength();
}

void Commands::ReadFbValues() {
  if (ChooseToOpen("3DO|*.3do|")) ReadChosenFbValues();
}

void Commands::OpenAtStart(const std::optional<ChosenFile>& trackFile,
                           const std::optional<ChosenFile>& objectFile) {
  if (trackFile) {
    Choose(trackFile->path, trackFile->title);
    LoadChosenTrackLength();
  }
  // The order matters: loading the track length sets the whole caption, while the read appends its
  // title to it, so the other way round the object file's title would be lost. It also leaves the
  // object file as the one a write goes to. A failure with the track file does not keep the object
  // file from being read.
  if (objectFile) {
    Choose(objectFile->path, objectFile->title);
    ReadChosenFbValues();
  }
}

void Commands::LoadChosenTrackLength() {
  if (!Work<Done>([this](ScanProgress*) { return workspace_.LoadTrackLength(LastChosenPath_); })) {
    return;
  }
  window_.ShowTrackLength(Text(NumberText(workspace_.TrackLengthMetres())) + " Meters");
  window_.EnableRead();
  window_.SetCaption(ProgramName() + " " + LastChosenTitle_);
}

void Commands::ReadChosenFbValues() {
  const std::optional<FbRead> read = Work<FbRead>(
      [this](ScanProgress* progress) { return workspace_.ReadFb(LastChosenPath_, progress); },
      "Reading the FB values of " + LastChosenTitle_);
  if (!read) return;
  window_.ShowRecordCount(Text(NumberText(read->recordCount)) + " FB Records");
  // The grid takes up the refilled table before the current cell is set, since the new last row
  // may lie beyond the rows it showed before.
  window_.ShowTableAgain();
  window_.ClearEditMarks();
  GoToLastValueCell();
  window_.EnableWriteAndExport();
  window_.ShowHints();
  window_.SetCaption(window_.Caption() + " " + LastChosenTitle_);
  // The box comes last, so that the window already shows the values read while the user answers
  // it.
  if (read->completedInterruptedWrite) {
    window_.ShowMessage(ProgramName(), Text(CompletedWriteMessage(LastChosenPath_)),
                        MessageIcon::Warning);
  }
}

void Commands::WriteFbValues() {
  // The write first scans the file for its block, as a read does, and shows the same progress.
  const std::optional<WriteRisks> written = Work<WriteRisks>(
      [this](ScanProgress* progress) { return workspace_.WriteFb(LastChosenPath_, progress); },
      "Writing the FB values to " + LastChosenTitle_);
  if (!written) return;
  window_.ClearEditMarks();
  GoToLastValueCell();
  window_.ShowDone();
  // "Done!" stands, and a box after it says what the write went without.
  const std::vector<std::string> risks = WriteRiskMessages(LastChosenPath_, *written);
  if (!risks.empty()) {
    std::string text;
    // A blank line parts the messages, with none before the first: "A" and "B" become "A\n\nB".
    for (const std::string& risk : risks) text += (text.empty() ? "" : "\n\n") + risk;
    window_.ShowMessage(ProgramName(), Text(text), MessageIcon::Warning);
  }
}

void Commands::ExportFbValues() {
  const auto chosen = window_.ChooseToSave("FB|*.fb|", ProposedExportName(LastChosenTitle_));
  if (!chosen) return;
  Choose(chosen->path, chosen->title);
  if (!Work<Done>([this](ScanProgress*) {
        return ExportFb(files_, LastChosenPath_, workspace_.Table());
      })) {
    return;
  }
  GoToLastValueCell();
}

bool Commands::ChooseToOpen(const QString& filter) {
  const auto chosen = window_.ChooseToOpen(filter);
  if (chosen) Choose(chosen->path, chosen->title);
  return chosen.has_value();
}

void Commands::Choose(const std::filesystem::path& path, const QString& title) {
  LastChosenPath_ = path;
  LastChosenTitle_ = title;
}

void Commands::Report(const Failure& failure) {
  if (IsWrongFileKind(failure)) {
    window_.ShowMessage("Invalid File Format", Text(FailureMessage(failure)), MessageIcon::None);
  } else {
    window_.ShowMessage(ProgramName(), Text(FailureMessage(failure)), MessageIcon::Warning);
  }
}

// Rows count from 0, so in a table of 6 rows this is row 5.
void Commands::GoToLastValueCell() {
  window_.SetCurrentCell(workspace_.Table().RowCount() - 1, kLastValueColumn);
}

}  // namespace kerbwise
