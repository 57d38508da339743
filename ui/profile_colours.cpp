#include "ui/profile_colours.h"

#include <algorithm>

#include "ui/cell_colours.h"

namespace kerbwise {
namespace {

// Blue, orange, green and purple, told apart by most readers with a colour vision deficiency.
constexpr std::array<QRgb, kFbValueCount> kOnLight{0x0057b8, 0xb84a00, 0x00783c, 0x8e2ca0};
constexpr std::array<QRgb, kFbValueCount> kOnDark{0x7fb2ff, 0xffa060, 0x5fd38a, 0xe39cff};
constexpr int kSteps = 5;

// The colour, taken step by step towards black or white, whichever stands further from the
// background, until it shows on it; at the last step it is black or white itself.
QColor ShownOn(const QColor& background, const QColor& colour) {
  const QColor far = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
                         ? QColor(Qt::black)
                         : QColor(Qt::white);
  QColor shown = colour;
  for (int step = 1; step <= kSteps && ContrastRatio(shown, background) < kVisibleLineContrast;
       ++step) {
    auto mix = [step](int from, int to) { return from + (to - from) * step / kSteps; };
    shown = QColor(mix(colour.red(), far.red()), mix(colour.green(), far.green()),
                   mix(colour.blue(), far.blue()));
  }
  return shown;
}

double LeastContrast(const std::array<QRgb, kFbValueCount>& colours, const QColor& background) {
  double least = 21;
  for (const QRgb colour : colours) least = std::min(least, ContrastRatio(colour, background));
  return least;
}

}  // namespace

ProfileColours ProfileColoursOf(const QPalette& palette) {
  const CellColours cells = ColoursOf(CellKind::Value, palette);
  ProfileColours colours{cells.background, cells.text, {}};
  const auto& hues =
      LeastContrast(kOnLight, cells.background) >= LeastContrast(kOnDark, cells.background)
          ? kOnLight
          : kOnDark;
  for (std::size_t k = 0; k < hues.size(); ++k) {
    colours.series.at(k) = ShownOn(cells.background, QColor(hues.at(k)));
  }
  return colours;
}

}  // namespace kerbwise
