// The window as it opens: its controls, their places, texts and states, the grid's headers,
// the focus and the Tab order, the icon, and that every caption can be read whole.
#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "support/text_recording_device.h"
#include "support/window_driver.h"
#include "ui/caption_label.h"
#include "ui/cell_editor.h"
#include "ui/fitted_font.h"
#include "ui/grid.h"
#include "ui/main_window.h"
#include "ui/twips.h"
#include "ui/wrapping_button.h"

namespace kerbwise::testing {
namespace {

// These are object names, which findChild() looks up. The kind and caption tests walk both lists,
// so a control added here must also pass those checks: a name in kLabels has to be a QLabel that
// is visible once a track has been read and written.
const char* const kButtons[] = {"Command1", "Command2", "Command3", "Command4"};
const char* const kLabels[] = {"Label1", "Label2", "Label3", "Label4",
                               "Label6", "Label7", "Label8"};

// The font a button's caption is painted in.
QFont CaptionFont(QWidget& button) {
  // The font is taken from a real painting, not from button.font(), so that a font chosen only
  // while painting is the one measured. Only the first text drawn counts.
  TextRecordingDevice device(button);
  button.render(&device);
  // front() on an empty list would be undefined, and QVERIFY cannot be used here, because its bare
  // return does not compile in a function that returns a value. So qFatal ends the whole run.
  if (device.TextFonts().empty())
    qFatal("no caption painted on %s", qPrintable(button.objectName()));
  return device.TextFonts().front();
}

// The room the style gives a push button's contents, where its caption is to fit.
QRect CaptionRoom(const QPushButton& button) {
  // QPushButton::initStyleOption() is protected, so the option is filled by hand: initFrom()
  // copies the rectangle, state and font metrics, and the text is added after it.
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

}  // namespace

// Each test that needs a window builds its own WindowDriver, once for every data row, so the
// window is seen as it first opens and no test depends on what another loaded or focused. Qt Test
// runs the slots in the order declared and pairs each one with the slot of the same name ending in
// _data, which supplies its rows; renaming one of a pair means renaming the other.
class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsHaveTheirNamesAndKinds_data();
  void controlsHaveTheirNamesAndKinds();
  void controlsLieWhereTheirTwipsPutThem_data();
  void controlsLieWhereTheirTwipsPutThem();
  void clientAreaIs8505By6300TwipsAndTheProfileBelow();
  void windowIsCentredByItsOuterSize();
  void centredPlace_data();
  void centredPlace();
  void onlyTrackLengthIsEnabledAndTheHintsAreHidden();
  void labelsShowTheirFirstCaptions_data();
  void labelsShowTheirFirstCaptions();
  void gridIsHeadedWithTheHeaderOfBack2Current();
  void gridHasTheFocusAndTabSkipsDisabledButtons();
  void tabGoesFromTheGridThroughTheButtonsAndTheEditor();
  void noButtonIsTheDefault();
  void captionsAreReadableWhole();
  void captionsAreFittedAgainWhenTheyChange();
  void longButtonCaptionsWrapOntoTwoLines();
  void programNameIsOneLineInBoldItalic();
  void editorIsBorderlessAndLightBlue();
  void iconHasImagesOfEveryWindowSize();
};

void StartUpTest::controlsHaveTheirNamesAndKinds_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::newRow("Grid1") << "Grid1"
                         << "kerbwise::Grid";
  QTest::newRow("Text1") << "Text1"
                         << "QLineEdit";
  QTest::newRow("Frame1") << "Frame1"
                          << "QGroupBox";
  QTest::newRow("Profile") << "Profile"
                           << "kerbwise::TrackProfile";
  for (const char* name : kButtons) QTest::newRow(name) << name << "QPushButton";
  for (const char* name : kLabels) QTest::newRow(name) << name << "QLabel";
}

// The search goes through all descendants, so the labels inside Frame1 are found from the window
// too.
void StartUpTest::controlsHaveTheirNamesAndKinds() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  WindowDriver driver;
  QCOMPARE(driver.Window().objectName(), QString("Form1"));
  auto* control = driver.Window().findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // inherits() compares class names up the meta-object chain, so a subclass of QLabel or
  // QPushButton passes, while a class in a namespace has to be named with it, as in
  // kerbwise::Grid.
  QVERIFY(control->inherits(kind.toLatin1().constData()));
  QVERIFY(!QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());
}

void StartUpTest::controlsLieWhereTheirTwipsPutThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");  // left, top, width, height, in the parent
  QTest::newRow("Grid1") << "Grid1" << QRect(135, 135, 6450, 6020);
  QTest::newRow("Command2") << "Command2" << QRect(6750, 135, 1635, 555);
  QTest::newRow("Label1") << "Label1" << QRect(6750, 810, 1635, 285);
  QTest::newRow("Command1") << "Command1" << QRect(6750, 1215, 1635, 555);
  QTest::newRow("Label2") << "Label2" << QRect(6750, 1890, 1635, 285);
  QTest::newRow("Frame1") << "Frame1" << QRect(6750, 2295, 1635, 1230);
  // Labels 3, 4 and 6 are measured from the frame's corner, not the window's: Label3 at 135, 270
  // in a frame at 6750, 2295 lies at 6885, 2565 in the window.
  QTest::newRow("Label3 in Frame1") << "Label3" << QRect(135, 270, 1365, 285);
  QTest::newRow("Label4 in Frame1") << "Label4" << QRect(135, 540, 1365, 285);
  QTest::newRow("Label6 in Frame1") << "Label6" << QRect(135, 810, 1365, 285);
  QTest::newRow("Command3") << "Command3" << QRect(6750, 3780, 1635, 555);
  QTest::newRow("Label7") << "Label7" << QRect(6750, 4590, 1635, 285);
  QTest::newRow("Command4") << "Command4" << QRect(6750, 4995, 1635, 555);
  QTest::newRow("Label8") << "Label8" << QRect(6750, 5940, 1500, 285);
  QTest::newRow("Text1") << "Text1" << QRect(4185, 2025, 1095, 420);
  QTest::newRow("Profile") << "Profile" << QRect(135, 6300, 8250, 2700);
}

void StartUpTest::controlsLieWhereTheirTwipsPutThem() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  WindowDriver driver;
  const auto* control = driver.Window().findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // Expected pixels come from the window's own scale, so the table holds at any DPI. At 96 DPI a
  // pixel is 15 twips, and Command2's left edge of 6750 becomes 450.
  const Twips scale = Twips::Of(driver.Window());
  QCOMPARE(control->geometry(),
           scale.ToPixels(twips.left(), twips.top(), twips.width(), twips.height()));
  // geometry() is relative to the parent, so the right numbers under a wrong parent would still
  // put the label in the wrong place. Hence the parent is checked as well.
  if (name.startsWith("Label3") || name.startsWith("Label4") || name.startsWith("Label6")) {
    QCOMPARE(control->parentWidget()->objectName(), QString("Frame1"));
  }
}

// The profile's 2700 twips below the 6300 of the first layout; the first size is the smallest,
// and the window may grow.
void StartUpTest::clientAreaIs8505By6300TwipsAndTheProfileBelow() {
  WindowDriver driver;
  const Twips scale = Twips::Of(driver.Window());
  QCOMPARE(driver.Window().size(), QSize(scale.ToPixelsX(8505), scale.ToPixelsY(6300 + 2700)));
  // Plain pixel numbers hold only at 96 DPI: 8505 / 15 = 567 and 9000 / 15 = 600. They check the
  // scale itself, which the comparison above takes for granted.
  if (driver.Window().logicalDpiX() == 96 && driver.Window().logicalDpiY() == 96) {
    QCOMPARE(driver.Window().size(), QSize(567, 600));
  }
  QCOMPARE(driver.Window().minimumSize(), driver.Window().size());
  QVERIFY(driver.Window().maximumWidth() > driver.Window().width());
  QVERIFY(driver.Window().maximumHeight() > driver.Window().height());
}

void StartUpTest::windowIsCentredByItsOuterSize() {
  WindowDriver driver;
  const QRect outer = driver.Window().frameGeometry();
  // The outer size includes the title bar and borders, which size() leaves out. The whole screen
  // is the reference, not the part left free by a taskbar.
  const QPoint centred = CentredPlace(driver.Window().screen()->geometry(), outer.size());
  // At a fractional scale the window system rounds the place to whole pixels of the screen. A
  // window placed above or left of the screen (there taller or wider than the screen) may be
  // moved back by its frame, as Qt's offscreen window system does.
  const QPoint frame = driver.Window().geometry().topLeft() - outer.topLeft();
  // The shift is allowed only on an axis where the centred place is negative; on the other axis it
  // stays 0.
  const QPoint moved(centred.x() < 0 ? frame.x() : 0, centred.y() < 0 ? frame.y() : 0);
  // The Manhattan length adds both axes, so a place off by one pixel across and one down just
  // passes, and three pixels on one axis fail.
  QVERIFY2((outer.topLeft() - centred).manhattanLength() <= 2 ||
               (outer.topLeft() - centred - moved).manhattanLength() <= 2,
           qPrintable(QString("at %1, %2 instead of %3, %4")
                          .arg(outer.left())
                          .arg(outer.top())
                          .arg(centred.x())
                          .arg(centred.y())));
}

void StartUpTest::centredPlace_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QSize>("outer");
  QTest::addColumn<QPoint>("place");
  // Both sizes are halved, rounding down, before subtracting: 512 - 287 = 225 and 384 - 224 = 160.
  // Halving the difference instead, 449 / 2 across, would give 224 and fail this row.
  QTest::newRow("1024 by 768") << QRect(0, 0, 1024, 768) << QSize(575, 449) << QPoint(225, 160);
  // The screen's own origin has to be added: 1920 + 640 - 283 = 1920 + 357 across, and 512 - 210 =
  // 302 down.
  QTest::newRow("a second screen")
      << QRect(1920, 0, 1280, 1024) << QSize(567, 420) << QPoint(1920 + 357, 302);
  // The place is not clamped to the screen: it comes out at -87, -74, so the window overhangs
  // evenly on both sides.
  QTest::newRow("smaller than the window")
      << QRect(0, 0, 400, 300) << QSize(575, 449) << QPoint(200 - 287, 150 - 224);
}

void StartUpTest::centredPlace() {
  QFETCH(QRect, screen);
  QFETCH(QSize, outer);
  QFETCH(QPoint, place);
  QCOMPARE(CentredPlace(screen, outer), place);
}

void StartUpTest::onlyTrackLengthIsEnabledAndTheHintsAreHidden() {
  WindowDriver driver;
  QCOMPARE(driver.Window().windowTitle(), QString("Kerbwise"));
  QVERIFY(driver.Button("Command2").isEnabled());
  QVERIFY(!driver.Button("Command1").isEnabled());
  QVERIFY(!driver.Button("Command3").isEnabled());
  QVERIFY(!driver.Button("Command4").isEnabled());
  for (const char* hidden : {"Label3", "Label4", "Label6", "Label7"}) {
    QVERIFY2(!driver.Label(hidden).isVisible(), hidden);
  }
  QVERIFY(!driver.Text1().isVisible());
  QVERIFY(driver.Text1().text().isEmpty());
  auto* frame = driver.Window().findChild<QGroupBox*>("Frame1");
  // isVisible() is false for any child of a hidden parent. With the frame itself visible, the
  // checks on Label3, Label4 and Label6 above show that those labels are hidden on their own
  // account.
  QVERIFY(frame->isVisible());
  QVERIFY(frame->title().isEmpty());
  QVERIFY(driver.Label("Label1").isVisible());
  QVERIFY(driver.Label("Label2").isVisible());
  QVERIFY(driver.Label("Label8").isVisible());
}

void StartUpTest::labelsShowTheirFirstCaptions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  // The alignment travels as an int, so that single values and combined flags fit one column type.
  QTest::addColumn<int>("alignment");
  QTest::newRow("Label1") << "Label1"
                          << "???? Meters" << int(Qt::AlignCenter);
  QTest::newRow("Label2") << "Label2"
                          << "???? FB records" << int(Qt::AlignCenter);
  QTest::newRow("Label3") << "Label3"
                          << "<--Click a Cell" << int(Qt::AlignLeft | Qt::AlignVCenter);
  QTest::newRow("Label4") << "Label4"
                          << "Enter New Number" << int(Qt::AlignCenter);
  QTest::newRow("Label6") << "Label6"
                          << "Press Enter" << int(Qt::AlignCenter);
  QTest::newRow("Label7") << "Label7"
                          << "Done!" << int(Qt::AlignCenter);
  // The compiler joins the two adjacent literals, so KERBWISE_VERSION has to be defined as a
  // quoted string.
  QTest::newRow("Label8") << "Label8"
                          << "Kerbwise " KERBWISE_VERSION << int(Qt::AlignCenter);
}

void StartUpTest::labelsShowTheirFirstCaptions() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(int, alignment);
  WindowDriver driver;
  QCOMPARE(driver.Label(name.toLatin1().constData()).text(), caption);
  QCOMPARE(int(driver.Label(name.toLatin1().constData()).alignment()), alignment);
}

void StartUpTest::gridIsHeadedWithTheHeaderOfBack2Current() {
  WindowDriver driver;
  Grid& grid = driver.Grid1();
  const Twips twips = Twips::Of(grid);
  // The 1000 rows include the header, so data rows run from 1 to 999; the loop samples the first
  // and the last of them.
  QCOMPARE(grid.Rows(), 1000);
  const QStringList headers{"Rec#", "Start", "Forward1", "Back1", "Forward2", "Back2"};
  for (int column = 0; column < 6; ++column) {
    QCOMPARE(driver.Cell(0, column), headers[column]);
    QCOMPARE(grid.CellRect(0, column).width(), twips.ToPixelsX(1000));
    QCOMPARE(driver.Cell(1, column), QString());
    QCOMPARE(driver.Cell(999, column), QString());
  }
  // Row 0 with column 5 is the header cell "Back2", the current cell before anything is clicked.
  QCOMPARE(grid.Row(), 0);
  QCOMPARE(grid.Col(), 5);
  QVERIFY(grid.CellRect(1, 0).height() >= twips.ToPixelsY(240));
}

// At the start only Command2 is enabled, so Tab passes over Command1 on the way there and over
// Command3 and Command4 on the way back to the grid.
void StartUpTest::gridHasTheFocusAndTabSkipsDisabledButtons() {
  WindowDriver driver;
  QCOMPARE(QApplication::focusWidget(), &driver.Grid1());
  driver.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), &driver.Button("Command2"));
  driver.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), &driver.Grid1());
}

void StartUpTest::tabGoesFromTheGridThroughTheButtonsAndTheEditor() {
  WindowDriver driver;
  QStringList order;
  QWidget* control = &driver.Grid1();
  // The focus chain is a ring that also holds labels, disabled buttons and the hidden editor. The
  // walk keeps those that accept Tab focus, whatever their present state, and ends on returning to
  // the grid.
  do {
    if (control->focusPolicy() & Qt::TabFocus) order << control->objectName();
    control = control->nextInFocusChain();
  } while (control != &driver.Grid1());
  QCOMPARE(order, QStringList({"Grid1", "Command1", "Command2", "Command3", "Text1", "Command4"}));
  // With every button enabled and the editor hidden, the Tab key passes over the editor.
  driver.LoadAndRead(Records(2));
  // Tabbing is counted from the grid, wherever loading left the focus. Five presses pass the four
  // buttons and close the ring.
  driver.Grid1().setFocus();
  QStringList tabbed;
  for (int step = 0; step < 5; ++step) {
    driver.Press(Qt::Key_Tab);
    tabbed << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(tabbed, QStringList({"Command1", "Command2", "Command3", "Command4", "Grid1"}));
}

void StartUpTest::noButtonIsTheDefault() {
  WindowDriver driver;
  for (const char* name : kButtons) {
    auto& button = static_cast<QPushButton&>(driver.Button(name));
    // A default or auto-default button could be triggered by Enter without being clicked. The key
    // presses below check the same from the user's side.
    QVERIFY2(!button.isDefault() && !button.autoDefault(), name);
  }
  driver.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), &driver.Button("Command2"));
  // Command2 has the focus here, so a Return or keypad Enter that clicked it would show up as a
  // file dialog in Showings(). Escape must not close the window either.
  driver.Press(Qt::Key_Return);
  driver.Press(Qt::Key_Enter, Qt::KeypadModifier);
  driver.Press(Qt::Key_Escape);
  QVERIFY(driver.Dialog().Showings().empty());
  QVERIFY(driver.Window().isVisible());
}

void StartUpTest::captionsAreReadableWhole() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));  // shows the hints, and captions of other lengths
  driver.Write();
  for (const char* name : kLabels) {
    const QLabel& label = driver.Label(name);
    QVERIFY2(label.isVisible(), name);
    // Labels must fit on a single line, while the buttons below are measured with the wrapping
    // flags they are painted with, in the font actually painted.
    QVERIFY2(TextFits(label.font(), label.text(), label.contentsRect().size(), Qt::TextSingleLine),
             name);
  }
  for (const char* name : kButtons) {
    auto& button = static_cast<WrappingButton&>(driver.Button(name));
    QVERIFY2(TextFits(CaptionFont(button), button.text(), CaptionRoom(button).size(),
                      WrappingButton::kCaptionFlags),
             name);
  }
}

void StartUpTest::captionsAreFittedAgainWhenTheyChange() {
  WindowDriver driver;
  auto& label = static_cast<CaptionLabel&>(driver.Label("Label1"));
  const QSize room = label.contentsRect().size();
  auto fits = [&](const QFont& font, const QString& text) {
    return TextFits(font, text, room, Qt::TextSingleLine);
  };
  // A font spaced out so that the first caption is too wide for the label, and a shorter one
  // fits.
  QFont base = label.font();
  for (int spacing = 1; fits(base, "???? Meters"); ++spacing) {
    base.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  }
  // These two lines confirm that the chosen font separates the cases; without them the loop below
  // might never see both a fitting and a narrowed caption.
  QVERIFY(fits(base, " 5 Meters"));
  QVERIFY(!fits(base, " 1000 Meters"));
  label.SetBaseFont(base);
  QVERIFY(label.font() != base);  // narrowed to fit
  QVERIFY(fits(label.font(), label.text()));
  // The order matters: the short caption must bring back the base font after the narrowed first
  // one, the long one must narrow it again, and the last must restore it once more.
  for (const int metres : {5, 1000, 7}) {
    driver.LoadTrackLength(driver.WriteTrackFile("t.trk", metres));
    QCOMPARE(label.text(), QString(" %1 Meters").arg(metres));
    QVERIFY2(fits(label.font(), label.text()), qPrintable(label.text()));
    // The caption's own font where it fits, so that it is not narrowed for nothing.
    QCOMPARE(label.font() == base, fits(base, label.text()));
  }
}

void StartUpTest::longButtonCaptionsWrapOntoTwoLines() {
  WindowDriver driver;
  auto& button = static_cast<WrappingButton&>(driver.Button("Command4"));
  const QFontMetrics metrics(CaptionFont(button));
  const QRect room = CaptionRoom(button);
  // The caption must be too wide for one line, or the count of two below would say nothing about
  // wrapping.
  QVERIFY(metrics.horizontalAdvance(button.text()) > room.width());
  // A height of 1000 leaves the text ample room downwards, so only the width decides where it
  // breaks.
  const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), 1000),
                                             WrappingButton::kCaptionFlags, button.text());
  // Whole-number division turns the height into a line count: with a line spacing of 13, heights
  // from 26 to 38 count as 2.
  QCOMPARE(wrapped.height() / metrics.lineSpacing(), 2);
}

void StartUpTest::programNameIsOneLineInBoldItalic() {
  WindowDriver driver;
  const QLabel& label = driver.Label("Label8");
  QVERIFY(!label.text().contains('\n'));
  QVERIFY(label.text().startsWith("Kerbwise "));
  // family() returns the family asked for, not the one the system substitutes, so this passes
  // where that font is not installed.
  QCOMPARE(label.font().family(), QString("MS Sans Serif"));
  QCOMPARE(label.font().pointSizeF(), 8.25);
  QVERIFY(label.font().bold());
  QVERIFY(label.font().italic());
}

void StartUpTest::editorIsBorderlessAndLightBlue() {
  WindowDriver driver;
  QVERIFY(!driver.Text1().hasFrame());
  // Base is the palette role a line edit uses for its background.
  QCOMPARE(driver.Text1().palette().color(QPalette::Base), QColor(192, 192, 255));
}

// Windows asks for 20, 24 and 40 pixels at 125 % and 150 %.
void StartUpTest::iconHasImagesOfEveryWindowSize() {
  WindowDriver driver;
  // availableSizes() is asked because pixmap() may scale a larger image down and so hide a missing
  // size. The sizes are 16 and 32 at 100, 125 and 150 %: 16, 20, 24 and 32, 40, 48.
  const QList<QSize> sizes = driver.Window().windowIcon().availableSizes();
  for (const int size : {16, 20, 24, 32, 40, 48})
    QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
  QVERIFY(!driver.Window().windowIcon().pixmap(16, 16).isNull());
}

}  // namespace kerbwise::testing

// QTEST_MAIN creates the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(kerbwise::testing::StartUpTest)
#include "startup_test.moc"
