// The track's profile painted whole, as the window paints it at its first size, for 2048
// records: the cells read into the profile and every series, the legend, the axes and the mark
// of the current record drawn into a picture of the profile's size. A frame at 60 Hz is
// 16.7 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "ui/grid.h"
#include "ui/track_profile.h"
#include "workspace/fb_table.h"

namespace kerbwise {
namespace {

constexpr int kRecords = 2048;

// Values that wander as a track's do, with a gap in each series now and then.
FbTable TrackOf(int records) {
  FbTable table(records + kFirstRecordRow);
  for (int k = 0; k < records; ++k) {
    const int row = k + kFirstRecordRow;
    table.SetCell(row, kRecordNumberColumn, std::to_string(k + 1));
    table.SetCell(row, kStartColumn, " " + std::to_string(k * 3));
    for (int v = 0; v < 4; ++v) {
      const double value = 100 + 60 * std::sin(k * 0.013 * (v + 1)) + 7 * ((k * (v + 3)) % 11);
      const bool gap = (k + 97 * v) % 509 == 0;
      table.SetCell(row, kFirstValueColumn + v, gap ? "x" : std::to_string(std::lround(value)));
    }
  }
  return table;
}

void PaintProfile(benchmark::State& state) {
  FbTable table = TrackOf(kRecords);
  QWidget window;
  Grid grid(table, &window);
  TrackProfile profile(table, grid, &window);
  profile.resize(550, 180);  // the window's first size at 96 dpi
  grid.SetRow(kRecords / 2);
  grid.SetCol(kFirstValueColumn + 1);
  QImage picture(profile.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    profile.render(&picture);
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(PaintProfile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kerbwise

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
