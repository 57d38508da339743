#include "ui/main_window.h"

#include <QGroupBox>
#include <QIcon>
#include <QScopedValueRollback>
#include <QScreen>

#include "ui/accessibility.h"
#include "ui/caption_label.h"
#include "ui/cell_editor.h"
#include "ui/commands.h"
#include "ui/grid.h"
#include "ui/qt_progress_dialog.h"
#include "ui/twips.h"
#include "ui/wrapping_button.h"

namespace kerbwise {
namespace {

constexpr int kClientWidth = 8505;  // twips
constexpr int kClientHeight = 6300;
constexpr int kColumnWidth = 1000;

QFont WindowFont() {
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  return font;
}

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) {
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

template <typename Control>
Control* Named(Control* control, const char* name, const QString& accessibleName) {
  control->setAccessibleName(accessibleName);
  return Named(control, name);
}

}  // namespace

QPoint CentredPlace(const QRect& screen, QSize outer) {
  return {screen.left() + screen.width() / 2 - outer.width() / 2,
          screen.top() + screen.height() / 2 - outer.height() / 2};
}

QString ProgramNameAndVersion() { return QStringLiteral("Kerbwise " KERBWISE_VERSION_TEXT); }

MainWindow::MainWindow(FileDialog& dialog, MessageDialog& messages, FileAccess& files,
                       ProgressDialog* progress)
    : workspace_(files) {
  InstallAccessibility();
  if (progress == nullptr) {
    ownProgress_ = std::make_unique<QtProgressDialog>();
    progress = ownProgress_.get();
  }
  Build(dialog, messages, files, *progress);
  StartUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::Build(FileDialog& dialog, MessageDialog& messages, FileAccess& files,
                       ProgressDialog& progress) {
  setObjectName("Form1");
  setWindowTitle("Kerbwise");
  setWindowIcon(WindowIcon());
  setFont(WindowFont());
  const Twips twips = Twips::Of(*this);
  setFixedSize(twips.ToPixels(0, 0, kClientWidth, kClientHeight).size());
  auto place = [&twips](QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twips.ToPixels(left, top, width, height));
  };

  // Made in the order the Tab key goes through them.
  Grid1_ = Named(new Grid(workspace_.Table(), this), "Grid1", "FB records");
  place(Grid1_, 135, 135, 6450, 6020);
  Command1_ = Named(new WrappingButton("Read FB Values from 3DO", this), "Command1");
  place(Command1_, 6750, 1215, 1635, 555);
  Command2_ = Named(new WrappingButton("Get Track Length from .trk", this), "Command2");
  place(Command2_, 6750, 135, 1635, 555);
  Command3_ = Named(new WrappingButton("Write FB Values to 3DO", this), "Command3");
  place(Command3_, 6750, 3780, 1635, 555);
  Text1_ = Named(new CellEditor(*Grid1_, this), "Text1", "Cell editor");
  place(Text1_, 4185, 2025, 1095, 420);
  Text1_->setText("Text1");
  Command4_ = Named(new WrappingButton("Export FB Values to FB format file", this), "Command4");
  place(Command4_, 6750, 4995, 1635, 555);

  Label1_ = Named(new CaptionLabel("???? Meters", this), "Label1");
  place(Label1_, 6750, 810, 1635, 285);
  Label1_->setAlignment(Qt::AlignCenter);
  Label2_ = Named(new CaptionLabel("???? FB records", this), "Label2");
  place(Label2_, 6750, 1890, 1635, 285);
  Label2_->setAlignment(Qt::AlignCenter);

  Frame1_ = Named(new QGroupBox(this), "Frame1", "Editing hints");
  place(Frame1_, 6750, 2295, 1635, 1230);
  Label3_ = Named(new CaptionLabel("<--Click a Cell", Frame1_), "Label3");
  place(Label3_, 135, 270, 1365, 285);
  Label3_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Label4_ = Named(new CaptionLabel("Enter New Number", Frame1_), "Label4");
  place(Label4_, 135, 540, 1365, 285);
  Label4_->setAlignment(Qt::AlignCenter);
  Label4_->setAutoFillBackground(true);
  Label6_ = Named(new CaptionLabel("Press Enter", Frame1_), "Label6");
  place(Label6_, 135, 810, 1365, 285);
  Label6_->setAlignment(Qt::AlignCenter);

  Label7_ = Named(new CaptionLabel("Done!", this), "Label7");
  place(Label7_, 6750, 4590, 1635, 285);
  Label7_->setAlignment(Qt::AlignCenter);
  Label8_ = Named(new CaptionLabel(ProgramNameAndVersion(), this), "Label8");
  place(Label8_, 6750, 5940, 1500, 285);
  Label8_->setAlignment(Qt::AlignCenter);
  QFont nameFont = WindowFont();
  nameFont.setBold(true);
  nameFont.setItalic(true);
  Label8_->SetBaseFont(nameFont);

  setTabOrder(Grid1_, Command1_);
  setTabOrder(Command1_, Command2_);
  setTabOrder(Command2_, Command3_);
  setTabOrder(Command3_, Text1_);
  setTabOrder(Text1_, Command4_);

  commands_ = std::make_unique<Commands>(
      workspace_, files, dialog, messages, progress,
      CommandTargets{this, Grid1_, Command1_, Command3_, Command4_, Label1_, Label2_, Label3_,
                     Label4_, Label6_, Label7_});
  RunOnClick(Command2_, &Commands::GetTrackLength);
  RunOnClick(Command1_, &Commands::ReadFbValues);
  RunOnClick(Command3_, &Commands::WriteFbValues);
  RunOnClick(Command4_, &Commands::ExportFbValues);
}

void MainWindow::RunOnClick(QAbstractButton* button, void (Commands::*command)()) {
  connect(button, &QAbstractButton::clicked, this, [this, command] {
    // A long read lets events through while it runs; a command asked for then, as by
    // assistive technology pressing a button, is not started.
    if (commandRunning_) return;
    const QScopedValueRollback running(commandRunning_, true);
    (commands_.get()->*command)();
  });
}

void MainWindow::StartUp() {
  Text1_->hide();
  Label3_->hide();
  Label4_->hide();
  Label6_->hide();
  Centre();
  Command1_->setEnabled(false);
  Command3_->setEnabled(false);
  Command4_->setEnabled(false);
  Label7_->hide();
  for (int column = 0; column < kFbColumnCount; ++column) {
    Grid1_->SetColWidth(column, kColumnWidth);
  }
  for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
    Grid1_->SetColAlignment(column, Qt::AlignHCenter);
  }
  for (int column = 0; column < kFbColumnCount; ++column) {
    Grid1_->SetFixedAlignment(column, Qt::AlignHCenter);
  }
  Grid1_->SetRow(0);
  for (int column = 0; column < kFbColumnCount; ++column) {
    Grid1_->SetCol(column);
    const std::string_view header = kFbHeaders[static_cast<std::size_t>(column)];
    Grid1_->SetText(QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())));
  }
  Text1_->clear();
  Grid1_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Centre() {
  // The window system knows the frame around the window once the window exists there.
  winId();
  move(CentredPlace(screen()->geometry(), frameGeometry().size()));
}

}  // namespace kerbwise
