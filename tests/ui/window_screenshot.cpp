// Opens the window with a track length and the FB values of a track object file read through
// the scripted dialog, and one value edited, as a user would see it after a read and an edit,
// with the profile below the grid, and saves a picture of it, for the README
// (tools/screenshots.sh); with --dark, in the dark palette of the colour tests, as a dark
// desktop theme gives it:
//   kerbwise_window_screenshot [--dark] PICTURE.png [SECONDS]
// With SECONDS, the window then stays open that long, for a screenshot of the whole screen.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "support/palettes.h"
#include "support/window_driver.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = QApplication::arguments().mid(1);
  const bool dark = arguments.removeAll("--dark") > 0;
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: %s [--dark] PICTURE.png [SECONDS]\n", argv[0]);
    return 2;
  }
  if (dark) QApplication::setPalette(kerbwise::testing::DarkPalette());
  using kerbwise::testing::Record;
  kerbwise::testing::WindowDriver driver;
  std::vector<Record> records;
  for (int k = 0; k < 32; ++k) {
    records.push_back({120 + 7 * (k % 5), 95 - 3 * (k % 4), 140 + 11 * (k % 3), 80 + 5 * (k % 6)});
  }
  records[3].back2 = -12;
  driver.LoadTrackLength(driver.WriteTrackFile("speedway.trk", 4830));
  driver.ReadFb(driver.WriteObjectFile("speedway.3do", records));
  driver.ClickCell(5, 3);
  driver.Type("104");
  driver.Press(Qt::Key_Return);
  if (!driver.Window().grab().save(arguments[0])) {
    std::fprintf(stderr, "%s: could not save %s\n", argv[0], qPrintable(arguments[0]));
    return 1;
  }
  if (arguments.size() < 2) return 0;
  QTimer::singleShot(arguments[1].toInt() * 1000, &application, &QApplication::quit);
  return QApplication::exec();
}
