/*
 * Builds the main window, starts a command for each button click and carries out what the commands
 * ask of the window, such as captions, dialogs, messages and progress. Build makes the controls
 * and records each one's first place in twips; LayOut works out every geometry from those records
 * whenever the window is resized. StartUp then sets the state before any file is read. The
 * commands run one at a time under commandRunning_ and reach the controls through the short
 * methods at the end.
 */
#include "ui/main_window.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QScopedValueRollback>
#include <QScreen>
#include <algorithm>

#include "ui/caption_label.h"
#include "ui/cell_editor.h"
#include "ui/file_dialog.h"
#include "ui/grid.h"
#include "ui/message_dialog.h"
#include "ui/program_name.h"
#include "ui/progress_dialog.h"
#include "ui/track_profile.h"
#include "ui/twips.h"
#include "ui/wrapping_button.h"

namespace kerbwise {
namespace {

// 567 pixels at 96 to the inch, where a pixel is 15 twips.
constexpr int kClientWidth = 8505;  // twips
// The profile lies below the controls of the first layout, across the window, which grows by
// its height.
constexpr int kProfileTop = 6300;
constexpr int kProfileHeight = 2700;
// 6300 + 2700 = 9000 twips, or 600 pixels at 96 to the inch.
constexpr int kClientHeight = kProfileTop + kProfileHeight;
constexpr int kColumnWidth = 1000;
constexpr int kEmptyGridRows = 1000;  // before the first read

QFont WindowFont() {
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  return font;
}

// Each size is an image of its own in the program's resources, so Qt can take a near one instead
// of scaling a single picture far.
QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {16, 20, 24, 32, 40, 48}) {
    icon.addFile(QString(":/kerbwise/icons/kerbwise-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

// Buttons and labels have no accessible name of their own: assistive technology takes the
// caption they show, and hears of every change to it.
template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(name);
  return control;
}

// For controls whose purpose no caption tells, such as the grid and the cell editor.
template <typename Control>
Control* Named(Control* control, const char* name, const QString& accessibleName) {
  control->setAccessibleName(accessibleName);
  return Named(control, name);
}

}  // namespace

// Each half is rounded down by itself: a 583 by 639 window on a 1920 by 1080 screen at the origin
// goes to (960 - 291, 540 - 319) = (669, 221). Adding the screen's left and top keeps it on a
// screen that does not start at the origin.
QPoint CentredPlace(const QRect& screen, QSize outer) {
  return {screen.left() + screen.width() / 2 - outer.width() / 2,
          screen.top() + screen.height() / 2 - outer.height() / 2};
}

MainWindow::MainWindow(FbWorkspace& workspace, FileDialog& dialog, MessageDialog& messages,
                       ProgressDialog& progress, FileAccess& files)
    : workspace_(workspace),
      dialog_(dialog),
      messages_(messages),
      progress_(progress),
      commands_(workspace, files, *this) {
  // The grid's first rows, which the workspace's table holds until the first read.
  workspace_.Table().SetRowCount(kEmptyGridRows);
  // The grid reads the table's row count as it is made, so the rows are set before Build; StartUp
  // needs the controls Build makes.
  Build();
  StartUp();
}

// Every control has the window or Frame1 as its parent, so Qt deletes them with the window.
void MainWindow::Build() {
  controls_.Form1 = this;
  setObjectName("Form1");
  setWindowTitle(ProgramName());
  setWindowIcon(WindowIcon());
  setFont(WindowFont());
  const Twips twips = Twips::Of(*this);
  const QSize first = twips.ToPixels(0, 0, kClientWidth, kClientHeight).size();
  // More than a limit for the user: LayOut reads the minimum size back as the size of the first
  // layout and measures all growth from it.
  setMinimumSize(first);
  resize(first);
  // Records the place in twips, relative to the control's parent, and applies it at once. A
  // control not placed through here is not moved by LayOut.
  auto place = [this, &twips](QWidget* control, int left, int top, int width, int height,
                              Follows follows = Follows::Nothing) {
    places_.push_back({control, QRect(left, top, width, height), follows});
    control->setGeometry(twips.ToPixels(left, top, width, height));
  };

  // Made in the order the Tab key goes through them.
  controls_.Grid1 = Named(new Grid(workspace_.Table(), this), "Grid1", "FB records");
  place(controls_.Grid1, 135, 135, 6450, 6020, Follows::BothEdges);
  controls_.Command1 = Named(new WrappingButton("Read FB Values from 3DO", this), "Command1");
  place(controls_.Command1, 6750, 1215, 1635, 555, Follows::RightEdge);
  controls_.Command2 = Named(new WrappingButton("Get Track Length from .trk", this), "Command2");
  place(controls_.Command2, 6750, 135, 1635, 555, Follows::RightEdge);
  controls_.Command3 = Named(new WrappingButton("Write FB Values to 3DO", this), "Command3");
  place(controls_.Command3, 6750, 3780, 1635, 555, Follows::RightEdge);
  controls_.Text1 = Named(new CellEditor(*controls_.Grid1, this), "Text1", "Cell editor");
  // Not laid out again: once open, the editor lies over its cell.
  controls_.Text1->setGeometry(twips.ToPixels(4185, 2025, 1095, 420));
  controls_.Text1->setText("Text1");
  controls_.Command4 =
      Named(new WrappingButton("Export FB Values to FB format file", this), "Command4");
  place(controls_.Command4, 6750, 4995, 1635, 555, Follows::RightEdge);

  controls_.Label1 = Named(new CaptionLabel("???? Meters", this), "Label1");
  place(controls_.Label1, 6750, 810, 1635, 285, Follows::RightEdge);
  controls_.Label1->setAlignment(Qt::AlignCenter);
  controls_.Label2 = Named(new CaptionLabel("???? FB records", this), "Label2");
  place(controls_.Label2, 6750, 1890, 1635, 285, Follows::RightEdge);
  controls_.Label2->setAlignment(Qt::AlignCenter);

  controls_.Frame1 = Named(new QGroupBox(this), "Frame1", "Editing hints");
  place(controls_.Frame1, 6750, 2295, 1635, 1230, Follows::RightEdge);
  // The three hints lie inside Frame1 and move with it, so they follow no edge themselves.
  controls_.Label3 = Named(new CaptionLabel("<--Click a Cell", controls_.Frame1), "Label3");
  place(controls_.Label3, 135, 270, 1365, 285);
  controls_.Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  controls_.Label4 = Named(new CaptionLabel("Enter New Number", controls_.Frame1), "Label4");
  place(controls_.Label4, 135, 540, 1365, 285);
  controls_.Label4->setAlignment(Qt::AlignCenter);
  controls_.Label4->setAutoFillBackground(true);
  controls_.Label6 = Named(new CaptionLabel("Press Enter", controls_.Frame1), "Label6");
  place(controls_.Label6, 135, 810, 1365, 285);
  controls_.Label6->setAlignment(Qt::AlignCenter);

  controls_.Label7 = Named(new CaptionLabel("Done!", this), "Label7");
  place(controls_.Label7, 6750, 4590, 1635, 285, Follows::RightEdge);
  controls_.Label7->setAlignment(Qt::AlignCenter);
  controls_.Label8 = Named(new CaptionLabel(ProgramNameAndVersion(), this), "Label8");
  place(controls_.Label8, 6750, 5940, 1500, 285, Follows::RightEdge);
  controls_.Label8->setAlignment(Qt::AlignCenter);
  QFont nameFont = WindowFont();
  nameFont.setBold(true);
  nameFont.setItalic(true);
  controls_.Label8->SetBaseFont(nameFont);

  // Not in the Tab order: a click on it moves the grid's current cell, and the keys do so in the
  // grid itself.
  controls_.Profile = Named(new TrackProfile(workspace_.Table(), *controls_.Grid1, this), "Profile",
                            "Track profile");
  // Ends at 135 + 8250 = 8385 twips, in line with the buttons' right edge at 6750 + 1635.
  place(controls_.Profile, 135, kProfileTop, 8250, kProfileHeight, Follows::BottomEdge);

  // Each call puts its second control right after its first, so the calls have to stay in this
  // order to form one chain. Tab passes over the editor while it is hidden.
  setTabOrder(controls_.Grid1, controls_.Command1);
  setTabOrder(controls_.Command1, controls_.Command2);
  setTabOrder(controls_.Command2, controls_.Command3);
  setTabOrder(controls_.Command3, controls_.Text1);
  setTabOrder(controls_.Text1, controls_.Command4);

  // The buttons' numbers do not follow the order of use: Command2 is the only one enabled at the
  // start.
  RunOnClick(controls_.Command2, &Commands::GetTrackLength);
  RunOnClick(controls_.Command1, &Commands::ReadFbValues);
  RunOnClick(controls_.Command3, &Commands::WriteFbValues);
  RunOnClick(controls_.Command4, &Commands::ExportFbValues);
}

// Starts from the recorded places, not the present ones, so that repeated resizing adds up no
// error. In a window 100 pixels wider and 40 taller than at first, the buttons move 100 to the
// right, the grid grows by both, and the profile moves down 40 and grows 100 wider.
void MainWindow::LayOut() {
  const Twips twips = Twips::Of(*this);
  const QSize first = minimumSize();
  // Never negative, so a window smaller than the first layout keeps that layout's places.
  const int wider = std::max(0, width() - first.width());
  const int taller = std::max(0, height() - first.height());
  for (const auto& [control, rect, follows] : places_) {
    QRect at = twips.ToPixels(rect.left(), rect.top(), rect.width(), rect.height());
    switch (follows) {
      case Follows::Nothing:
        break;
      case Follows::RightEdge:
        at.translate(wider, 0);
        break;
      case Follows::BothEdges:
        at.adjust(0, 0, wider, taller);
        break;
      case Follows::BottomEdge:
        at.translate(0, taller);
        at.setWidth(at.width() + wider);
        break;
    }
    control->setGeometry(at);
  }
  // The value columns share the width gained; the record's number and start keep theirs.
  const int valueColumns = kLastValueColumn - kFirstValueColumn + 1;
  for (int column = kFirstValueColumn; column <= kLastValueColumn; ++column) {
    // At 96 pixels to the inch, 300 pixels gained are 4500 twips; shared by four value columns,
    // that makes each 1000 + 1125 = 2125 wide. The few twips lost in the division stay unused.
    controls_.Grid1->SetColWidth(column, kColumnWidth + twips.FromPixelsX(wider) / valueColumns);
  }
  // Comes last, because the cell's place depends on the grid's new geometry and column widths.
  controls_.Text1->FollowCell();
}

// LayOut uses the grid and the editor. Build has made both before this first runs, as Qt holds
// back the event of a hidden window until it is about to be shown.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// The connection belongs to the window and ends with it.
void MainWindow::RunOnClick(QAbstractButton* button, void (Commands::*command)()) {
  connect(button, &QAbstractButton::clicked, this, [this, command] {
    // A long read lets events through while it runs; a command asked for then, as by
    // assistive technology pressing a button, is not started.
    if (commandRunning_) return;
    // Puts the flag back when the command ends, by an exception too; otherwise no button would
    // work again.
    const QScopedValueRollback running(commandRunning_, true);
    (commands_.*command)();
  });
}

// Takes the same flag as the buttons, so that none of them starts a command while the files are
// opened. If a command is already running, the files are ignored.
void MainWindow::OpenAtStart(const std::optional<ChosenFile>& trackFile,
                             const std::optional<ChosenFile>& objectFile) {
  if (commandRunning_) return;
  const QScopedValueRollback running(commandRunning_, true);
  commands_.OpenAtStart(trackFile, objectFile);
}

// Hides the hints and the Done label until the commands show them, and leaves only Command2
// enabled; EnableRead and EnableWriteAndExport free the rest.
void MainWindow::StartUp() {
  controls_.Text1->hide();
  controls_.Label3->hide();
  controls_.Label4->hide();
  controls_.Label6->hide();
  Centre();
  controls_.Command1->setEnabled(false);
  controls_.Command3->setEnabled(false);
  controls_.Command4->setEnabled(false);
  controls_.Label7->hide();
  // The record's number and start keep this width from here on; LayOut sets those of the value
  // columns again.
  for (int column = 0; column < kFbColumnCount; ++column) {
    controls_.Grid1->SetColWidth(column, kColumnWidth);
  }
  for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
    controls_.Grid1->SetColAlignment(column, Qt::AlignHCenter);
  }
  for (int column = 0; column < kFbColumnCount; ++column) {
    controls_.Grid1->SetFixedAlignment(column, Qt::AlignHCenter);
  }
  // The table heads its columns itself; the header of Back2 is current at the start.
  controls_.Grid1->SetRow(kHeaderRow);
  controls_.Grid1->SetCol(kLastValueColumn);
  // Removes the text Build gave the editor.
  controls_.Text1->clear();
  // With this reason the grid does not scroll to its current cell, as it does when Tab brings the
  // focus.
  controls_.Grid1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Centre() {
  // The window system knows the frame around the window once the window exists there.
  winId();
  // Centres the window with its frame on the whole screen, including any part a taskbar takes. The
  // size has to be set before, as Build does.
  move(CentredPlace(screen()->geometry(), frameGeometry().size()));
}

QString MainWindow::Caption() const { return windowTitle(); }
void MainWindow::SetCaption(const QString& caption) { setWindowTitle(caption); }
void MainWindow::ShowTrackLength(const QString& caption) { controls_.Label1->SetCaption(caption); }
void MainWindow::ShowRecordCount(const QString& caption) { controls_.Label2->SetCaption(caption); }
void MainWindow::EnableRead() { controls_.Command1->setEnabled(true); }

void MainWindow::EnableWriteAndExport() {
  controls_.Command3->setEnabled(true);
  controls_.Command4->setEnabled(true);
}

// Frame1 itself is visible from the start; only the labels in it wait for this.
void MainWindow::ShowHints() {
  controls_.Label3->show();
  controls_.Label4->show();
  controls_.Label6->show();
}

void MainWindow::ShowDone() { controls_.Label7->show(); }
// Has to follow every change made to the table behind the grid's back. It keeps the edit marks of
// the remaining rows, which ClearEditMarks removes.
void MainWindow::ShowTableAgain() { controls_.Grid1->TableChanged(); }
void MainWindow::ClearEditMarks() { controls_.Grid1->ClearEditMarks(); }

// The grid reports two moves: listeners first see the new row with the old column. Values out of
// range go to the nearest row or column.
void MainWindow::SetCurrentCell(int row, int column) {
  controls_.Grid1->SetRow(row);
  controls_.Grid1->SetCol(column);
}

// Empty when the user cancels, which the command has to check.
std::optional<ChosenFile> MainWindow::ChooseToOpen(const QString& filter) {
  return dialog_.ShowOpen(filter);
}

std::optional<ChosenFile> MainWindow::ChooseToSave(const QString& filter,
                                                   const QString& proposedName) {
  return dialog_.ShowSave(filter, proposedName);
}

void MainWindow::ShowMessage(const QString& title, const QString& text, MessageIcon icon) {
  messages_.Show(title, text, icon);
}

// Qt stacks override cursors, so each BeginWork needs its own EndWork, or the wait cursor stays
// over the whole program.
void MainWindow::BeginWork() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void MainWindow::EndWork() { QGuiApplication::restoreOverrideCursor(); }

// Hands out the one progress dialog the window was given, for the command to report to until
// FinishProgress.
ScanProgress& MainWindow::StartProgress(const QString& text) {
  progress_.Start(*this, text);
  return progress_;
}

void MainWindow::FinishProgress() { progress_.Finish(); }

}  // namespace kerbwise
