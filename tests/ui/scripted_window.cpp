// The real window with a scripted file dialog, driven by lines on standard input, for checks
// that look at it from outside the program, as assistive technology does over the AT-SPI bus.
// It answers each line with "ok" on standard output once the step is done, and ends at the end
// of its input:
//   read           a track length of 2500 metres, then 200 records read from track1.3do
//   edit R C TEXT  a click on the grid's cell at row R and column C, TEXT typed, then Enter
//   click R C      a click on the grid's cell at row R and column C
//   key NAME       a key pressed where the focus is, named as QKeySequence names it
//   focus-grid     gives the grid the focus
//   write          the write command
#include <QApplication>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "support/window_driver.h"
#include "ui/grid.h"

namespace {

void Step(kerbwise::testing::WindowDriver& driver, const QString& line) {
  const QStringList words = line.split(' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return;
  if (words[0] == "read") {
    driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 2500));
    driver.ReadFb(driver.WriteObjectFile("track1.3do", kerbwise::testing::Records(200)));
  } else if (words[0] == "edit" && words.size() == 4) {
    driver.ClickCell(words[1].toInt(), words[2].toInt());
    driver.Type(words[3]);
    driver.Press(Qt::Key_Return);
  } else if (words[0] == "click" && words.size() == 3) {
    driver.ClickCell(words[1].toInt(), words[2].toInt());
  } else if (words[0] == "key" && words.size() == 2) {
    const QKeyCombination key = QKeySequence::fromString(words[1])[0];
    driver.Press(key.key(), key.keyboardModifiers());
  } else if (words[0] == "focus-grid") {
    driver.Grid1().setFocus(Qt::OtherFocusReason);
  } else if (words[0] == "write") {
    driver.Write();
  } else {
    std::fprintf(stderr, "unknown step: %s\n", qPrintable(line));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("kerbwise-scripted-window");
  kerbwise::testing::WindowDriver driver;
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      QApplication::quit();
      return;
    }
    Step(driver, QString::fromStdString(line));
    std::cout << "ok" << std::endl;
  });
  std::cout << "ok" << std::endl;
  return QApplication::exec();
}
