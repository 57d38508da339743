/*
 * Picks between two fixed ambers by computing each one's contrast with the text colour from the
 * colours' relative luminance.
 */
#include "ui/edited_cell_colour.h"

#include <algorithm>
#include <cmath>

namespace kerbwise {
namespace {

const QColor kLightAmber{255, 224, 130};
const QColor kDarkAmber{110, 80, 0};

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

}  // namespace

// The order of the arguments does not matter, and the added 0.05 keeps the divisor above zero for
// black.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Black text gives about 16 against 2.8, so the light amber; a tie also goes to the light one.
QColor EditedCellColour(const QColor& text) {
  return ContrastRatio(text, kLightAmber) >= ContrastRatio(text, kDarkAmber) ? kLightAmber
                                                                             : kDarkAmber;
}

}  // namespace kerbwise
