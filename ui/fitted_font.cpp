/*
 * Measures text with the font's metrics and narrows the font until it fits.
 */
#include "ui/fitted_font.h"

#include <QFontMetrics>
#include <QRect>

namespace kerbwise {
namespace {

constexpr int kNarrowestStretch = 62;  // percent
constexpr int kStretchStep = 4;

}  // namespace

bool TextFits(const QFont& font, const QString& text, QSize room, int flags) {
  // The layout area is far taller than the room, so wrapped text reports its full height.
  const QRect needed = QFontMetrics(font).boundingRect(
      QRect(0, 0, room.width(), 100 * room.height() + 100), flags, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}

QFont FittedFont(const QFont& base, const QString& text, QSize room, int flags) {
  if (TextFits(base, text, room, flags)) return base;
  QFont font = base;
  // Tries 96, 92 and so on down to 64; that last font is returned even if the text still
  // overflows.
  for (int stretch = QFont::Unstretched - kStretchStep; stretch >= kNarrowestStretch;
       stretch -= kStretchStep) {
    font.setStretch(stretch);
    if (TextFits(font, text, room, flags)) break;
  }
  return font;
}

}  // namespace kerbwise
