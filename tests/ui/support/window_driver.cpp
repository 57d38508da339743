/*
 * Runs the real window from a test: fixture files go into the driver's own folder, commands are
 * started by clicks on the named buttons, and results are read back from the labels, the grid and
 * the recorded messages. A command that needs a file has its answer queued before the click,
 * because the dialog is asked while the command runs. Typed text goes to whichever widget has the
 * focus at that moment, so a click or a focus change comes first.
 */
#include "support/window_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "ui/accessibility.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"

namespace kerbwise::testing {
namespace {

// Looks a control up by type and object name together, so a renamed control or one of another
// class ends the run here, with the name in the message, and not at a null reference later.
template <typename Control>
Control& Find(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(name);
  if (control == nullptr) qFatal("no control %s", name);
  return *control;
}

}  // namespace

WindowDriver::Accessibility::Accessibility() { InstallAccessibility(); }

WindowDriver::WindowDriver() : WindowDriver(SystemFileAccess()) {}

// Members are built in the order the class declares them, not the order written here, and the
// window, declared last, can take references to all the others. When another progress dialog is
// given, the window reports to that one and Progress() sees nothing.
WindowDriver::WindowDriver(FileAccess& files, ProgressDialog* progress)
    : workspace_(files),
      window_(workspace_, dialog_, messages_, progress != nullptr ? *progress : progress_, files) {
  window_.show();
  if (!QTest::qWaitForWindowExposed(&window_)) qFatal("the window was not shown");
  // Without a window manager (a bare X server) the window system makes no window active, and
  // only an active window's widgets take the focus and the keys; the window is then made the
  // active one of the program.
  if (!QTest::qWaitForWindowActive(&window_)) QApplication::setActiveWindow(&window_);
}

Grid& WindowDriver::Grid1() const { return Find<Grid>(window_, "Grid1"); }
CellEditor& WindowDriver::Text1() const { return Find<CellEditor>(window_, "Text1"); }
QAbstractButton& WindowDriver::Button(const char* name) const {
  return Find<QAbstractButton>(window_, name);
}
QLabel& WindowDriver::Label(const char* name) const { return Find<QLabel>(window_, name); }

std::filesystem::path WindowDriver::WriteTrackFile(const std::string& name,
                                                   std::int32_t metres) const {
  // The qualified name is needed: the member of the same name hides the free function.
  return testing::WriteTrackFile(dir_, name, metres);
}

std::filesystem::path WindowDriver::WriteObjectFile(const std::string& name,
                                                    const std::vector<Record>& records) const {
  return testing::WriteObjectFile(dir_, name, records);
}

std::filesystem::path WindowDriver::WriteFile(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes) const {
  return dir_.Write(name, bytes);
}

void WindowDriver::Click(const char* buttonName) {
  QTest::mouseClick(&Button(buttonName), Qt::LeftButton);
}

void WindowDriver::ClickCell(int row, int column) {
  // A cell cut off by the edge of the viewport is clicked in the middle of the part that shows. If
  // 8 of its 20 pixels are in view, the click lands within those 8.
  const QRect shown = Grid1().CellRect(row, column) & Grid1().viewport()->rect();
  if (shown.isEmpty()) qFatal("cell %d, %d is not in view", row, column);
  QTest::mouseClick(Grid1().viewport(), Qt::LeftButton, Qt::NoModifier, shown.center());
}

void WindowDriver::Type(const QString& text) {
  QTest::keyClicks(QApplication::focusWidget(), text);
}

void WindowDriver::Press(int key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

void WindowDriver::LoadTrackLength(const std::filesystem::path& path) {
  dialog_.Choose(path);
  Click("Command2");
}

void WindowDriver::ReadFb(const std::filesystem::path& path) {
  dialog_.Choose(path);
  Click("Command1");
}

void WindowDriver::Write() { Click("Command3"); }

void WindowDriver::Export(const std::filesystem::path& path) {
  dialog_.Choose(path);
  Click("Command4");
}

// Returns the object file's path so that a test can read the same file again after a write.
std::filesystem::path WindowDriver::LoadAndRead(const std::vector<Record>& records) {
  LoadTrackLength(WriteTrackFile("track1.trk", 1000));
  const auto objectFile = WriteObjectFile("track1.3do", records);
  ReadFb(objectFile);
  return objectFile;
}

QString WindowDriver::Cell(int row, int column) const { return Grid1().TextAt(row, column); }

QStringList WindowDriver::State() const {
  QStringList state{"caption: " + window_.windowTitle()};
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label6", "Label7", "Label8"}) {
    const QLabel& label = Label(name);
    state
        << QString("%1: \"%2\" %3").arg(name, label.text(), label.isVisible() ? "shown" : "hidden");
  }
  for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
    state << QString("%1: %2").arg(name, Button(name).isEnabled() ? "enabled" : "disabled");
  }
  state << QString("Text1: %1").arg(Text1().isVisible() ? "shown" : "hidden");
  state << QString("current cell: %1, %2").arg(Grid1().Row()).arg(Grid1().Col());
  state << QString("rows: %1").arg(Grid1().Rows());
  for (int row = 0; row < Grid1().Rows(); ++row) {
    QStringList cells;
    for (int column = 0; column < kFbColumnCount; ++column) cells << Cell(row, column);
    // Rows with no text are left out. The test for that joins without a separator, since the bars
    // alone would make an empty row look filled. Each line carries its row number, and the row
    // count above still covers the rows left out.
    if (!cells.join("").isEmpty()) state << QString("row %1: %2").arg(row).arg(cells.join("|"));
  }
  return state;
}

}  // namespace kerbwise::testing
