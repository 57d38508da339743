// Draws the window icon into the folder given, as kerbwise-SIZE.png: a red and white kerb
// between grass and track, at 16, 32 and 48 pixels for the window, at 20, 24 and 40 for Windows'
// taskbar and lists at 125 % and 150 %, and at 64, 128 and 256 for a software centre, all from
// the one drawing. Run it again after changing the drawing and commit the images.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>

namespace {

constexpr double kDesignSize = 48.0;

void DrawIcon(QPainter& painter) {
  QPainterPath tile;
  tile.addRoundedRect(1, 1, 46, 46, 7, 7);
  painter.setClipPath(tile);
  painter.fillRect(0, 0, 48, 48, QColor(72, 76, 84));  // track
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(76, 160, 72));  // grass
  painter.drawPolygon(QPolygonF({{0, 0}, {48, 0}, {48, 10}, {10, 48}, {0, 48}}));
  // The kerb: a band of blocks along the edge of the track, red and white in turn.
  constexpr int kBlocks = 5;
  for (int block = 0; block < kBlocks; ++block) {
    const double from = 58.0 * block / kBlocks - 5;
    const double to = 58.0 * (block + 1) / kBlocks - 5;
    painter.setBrush(block % 2 == 0 ? QColor(214, 40, 40) : QColor(250, 250, 250));
    painter.drawPolygon(QPolygonF({{from, 58 - from - 10},
                                   {to, 58 - to - 10},
                                   {to + 9, 58 - to - 1},
                                   {from + 9, 58 - from - 1}}));
  }
  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(40, 40, 48), 1.5));
  painter.drawPath(tile);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kDesignSize, size / kDesignSize);
    DrawIcon(painter);
    painter.end();
    const QString path = folder.filePath(QString("kerbwise-%1.png").arg(size));
    if (!image.save(path)) {
      std::fprintf(stderr, "%s: could not write %s\n", argv[0], qPrintable(path));
      return 1;
    }
  }
  return 0;
}
