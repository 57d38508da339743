// That the window can be read in a light, a dark, a high-contrast and a washed-out palette:
// every kind of cell, the editor and the labels keep a contrast of at least 4.5 between their
// text and their background, from the colours they are painted in and from the pixels drawn;
// where the grid's white cells with the button text read, as in the usual light palette, they
// stay.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <optional>

#include "support/palettes.h"
#include "support/window_driver.h"
#include "ui/cell_colours.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"

Q_DECLARE_METATYPE(kerbwise::GridCell)

namespace kerbwise::testing {
namespace {

enum class Scheme { Light, Dark, HighContrast, WashedOut };

QPalette PaletteOf(Scheme scheme) {
  switch (scheme) {
    case Scheme::Light:
      return LightPalette();
    case Scheme::Dark:
      return DarkPalette();
    case Scheme::HighContrast:
      return HighContrastPalette();
    case Scheme::WashedOut:
      return WashedOutPalette();
  }
  return {};
}

const std::pair<const char*, Scheme> kSchemes[] = {{"light", Scheme::Light},
                                                   {"dark", Scheme::Dark},
                                                   {"high-contrast", Scheme::HighContrast},
                                                   {"washed-out", Scheme::WashedOut}};

QColor Pixel(const QImage& image, QPoint logical) {
  const qreal scale = image.devicePixelRatio();
  return image.pixelColor(qRound(logical.x() * scale), qRound(logical.y() * scale));
}

// The greatest contrast that any pixel of that part of a picture, in logical pixels, has with
// the background: what the text drawn there reaches.
double InkContrast(const QImage& image, const QRect& part, const QColor& background) {
  const qreal scale = image.devicePixelRatio();
  double most = 1;
  for (int y = qRound(part.top() * scale); y < qRound((part.bottom() + 1) * scale); ++y) {
    for (int x = qRound(part.left() * scale); x < qRound((part.right() + 1) * scale); ++x) {
      most = std::max(most, ContrastRatio(image.pixelColor(x, y), background));
    }
  }
  return most;
}

QString Report(const char* what, double contrast) {
  return QString("%1: %2").arg(what).arg(contrast, 0, 'f', 2);
}

// The window after a read of 20 records in which Back1 of record 2 was edited with Enter, so
// that Back1 of record 3 is current and the grid has the focus.
void ReadAndEdit(WindowDriver& driver) {
  driver.LoadAndRead(Records(20));
  driver.ClickCell(2, 3);
  driver.Type("7");
  driver.Press(Qt::Key_Return);
}

}  // namespace

class ColoursTest : public QObject {
  Q_OBJECT

 private slots:
  void everyKindOfCellReads_data();
  void everyKindOfCellReads();
  void theEditorReads_data();
  void theEditorReads();
  void theLabelsRead_data();
  void theLabelsRead();
  void cellsStayWhiteWithTheButtonTextWhereThatReads();
};

void ColoursTest::everyKindOfCellReads_data() {
  QTest::addColumn<Scheme>("scheme");
  QTest::addColumn<GridCell>("cell");
  const std::pair<const char*, GridCell> kinds[] = {
      {"a value", {2, 4}}, {"a header", {0, 3}},        {"a record number", {2, 0}},
      {"a start", {2, 1}}, {"an edited value", {2, 3}}, {"the current cell", {3, 3}}};
  for (const auto& [scheme, value] : kSchemes) {
    for (const auto& [kind, cell] : kinds) {
      QTest::addRow("%s palette, %s", scheme, kind) << value << cell;
    }
  }
}

void ColoursTest::everyKindOfCellReads() {
  QFETCH(Scheme, scheme);
  QFETCH(GridCell, cell);
  const UsingPalette palette(PaletteOf(scheme));
  WindowDriver driver;
  ReadAndEdit(driver);
  Grid& grid = driver.Grid1();
  QVERIFY(!driver.Cell(cell.row, cell.column).isEmpty());
  QCOMPARE(grid.IsEdited(cell.row, cell.column), (cell == GridCell{2, 3}));
  QCOMPARE((GridCell{grid.Row(), grid.Col()}), (GridCell{3, 3}));
  QVERIFY(grid.hasFocus());

  const CellColours colours = grid.Colours(cell.row, cell.column);
  const double contrast = ContrastRatio(colours.text, colours.background);
  QVERIFY2(contrast >= kReadableContrast, qPrintable(Report("as painted", contrast)));
  const QImage image = grid.viewport()->grab().toImage();
  const QRect rect = grid.CellRect(cell.row, cell.column);
  // Inside the cell, past the lines and the current cell's frame, only its fill and its text.
  QCOMPARE(Pixel(image, rect.topLeft() + QPoint(4, 4)), colours.background);
  const double ink = InkContrast(image, rect.adjusted(4, 4, -4, -4), colours.background);
  QVERIFY2(ink >= kReadableContrast, qPrintable(Report("the text drawn", ink)));
  if (cell == GridCell({3, 3})) {
    const QColor frame = Pixel(image, {rect.center().x(), rect.top() + 1});
    QVERIFY2(frame != colours.background && ContrastRatio(frame, colours.background) >= 3,
             qPrintable(Report("the frame", ContrastRatio(frame, colours.background))));
  }
}

void ColoursTest::theEditorReads_data() {
  QTest::addColumn<Scheme>("scheme");
  QTest::addColumn<bool>("changedLater");  // the palette changed with the window open
  for (const auto& [name, scheme] : kSchemes) {
    QTest::addRow("%s palette", name) << scheme << false;
    QTest::addRow("%s palette, changed to with the window open", name) << scheme << true;
  }
}

void ColoursTest::theEditorReads() {
  QFETCH(Scheme, scheme);
  QFETCH(bool, changedLater);
  std::optional<UsingPalette> palette;
  if (!changedLater) palette.emplace(PaletteOf(scheme));
  WindowDriver driver;
  ReadAndEdit(driver);
  if (changedLater) {
    palette.emplace(PaletteOf(scheme));
    QCoreApplication::processEvents();  // the change reaches the window's controls
  }
  driver.ClickCell(5, 4);
  CellEditor& editor = driver.Text1();
  QVERIFY(editor.IsOpen());
  const QPalette colours = editor.palette();
  QCOMPARE(colours.color(QPalette::Base), QColor(192, 192, 255));
  // The selection in the palette's own colour, with text readable on it.
  QCOMPARE(colours.color(QPalette::Highlight), PaletteOf(scheme).color(QPalette::Highlight));
  // As it opens, all of its text is selected.
  const double selected =
      ContrastRatio(colours.color(QPalette::HighlightedText), colours.color(QPalette::Highlight));
  QVERIFY2(selected >= kReadableContrast, qPrintable(Report("the selected text", selected)));
  const QImage opened = editor.grab().toImage();
  const double selectedInk =
      InkContrast(opened, editor.rect().adjusted(2, 2, -2, -2), colours.color(QPalette::Highlight));
  QVERIFY2(selectedInk >= kReadableContrast,
           qPrintable(Report("the selected text drawn", selectedInk)));
  // What is typed then, with no selection and no text cursor.
  driver.Type("123");
  editor.setReadOnly(true);
  const double typed = ContrastRatio(colours.color(QPalette::Text), colours.color(QPalette::Base));
  QVERIFY2(typed >= kReadableContrast, qPrintable(Report("the typed text", typed)));
  const QImage image = editor.grab().toImage();
  QCOMPARE(Pixel(image, {1, 1}), QColor(192, 192, 255));
  const double ink = InkContrast(image, editor.rect(), QColor(192, 192, 255));
  QVERIFY2(ink >= kReadableContrast, qPrintable(Report("the typed text drawn", ink)));
}

void ColoursTest::theLabelsRead_data() {
  QTest::addColumn<Scheme>("scheme");
  for (const auto& [name, scheme] : kSchemes) QTest::addRow("%s palette", name) << scheme;
}

void ColoursTest::theLabelsRead() {
  QFETCH(Scheme, scheme);
  const UsingPalette palette(PaletteOf(scheme));
  WindowDriver driver;
  ReadAndEdit(driver);
  driver.Write();
  const QImage window = driver.Window().grab().toImage();
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label6", "Label7", "Label8"}) {
    const QLabel& label = driver.Label(name);
    QVERIFY2(label.isVisible(), name);
    const QRect place(label.mapTo(&driver.Window(), QPoint(0, 0)), label.size());
    // A label's corner shows what lies behind its text: its own fill or the window's.
    const QColor background = Pixel(window, place.topLeft() + QPoint(1, 1));
    const double contrast =
        ContrastRatio(label.palette().color(label.foregroundRole()), background);
    QVERIFY2(contrast >= kReadableContrast, qPrintable(Report(name, contrast)));
    const double ink = InkContrast(window, place, background);
    QVERIFY2(ink >= kReadableContrast, qPrintable(QString(name) + " " + Report("drawn", ink)));
  }
}

void ColoursTest::cellsStayWhiteWithTheButtonTextWhereThatReads() {
  for (const QPalette& given : {LightPalette(), QApplication::palette()}) {
    const UsingPalette palette(given);
    WindowDriver driver;
    ReadAndEdit(driver);
    const CellColours value = driver.Grid1().Colours(2, 4);
    QCOMPARE(value.background, QColor(Qt::white));
    QCOMPARE(value.text, given.color(QPalette::ButtonText));
    QCOMPARE(driver.Grid1().Colours(0, 3),
             (CellColours{given.color(QPalette::Button), given.color(QPalette::ButtonText)}));
  }
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::ColoursTest)
#include "colours_test.moc"
