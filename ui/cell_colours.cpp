/*
 * Picks cell colours from the palette by measured contrast. Pairs are compared through their
 * relative luminance, and text that falls short of the readable ratio gives way to black or white.
 * Edited cells start from the text colour of value cells, so a change to that choice affects both.
 */
#include "ui/cell_colours.h"

#include <algorithm>
#include <cmath>

namespace kerbwise {
namespace {

constexpr double kVisibleContrast = 3.0;
const QColor kCellColour = Qt::white;
const QColor kLightAmber{255, 224, 130};
const QColor kDarkAmber{110, 80, 0};

// Undoes the sRGB encoding of a channel from 0 to 1: 0.5 becomes about 0.214.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

CellColours ValueColours(const QPalette& palette) {
  const QColor buttonText = palette.color(QPalette::ButtonText);
  if (ContrastRatio(buttonText, kCellColour) >= kReadableContrast) return {kCellColour, buttonText};
  const QColor base = palette.color(QPalette::Base);
  return {base, ReadableOn(base, palette.color(QPalette::Text))};
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The larger luminance goes on top, so argument order does not matter; white on black gives 1.05
  // / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& preferred) {
  if (ContrastRatio(preferred, background) >= kReadableContrast) return preferred;
  const QColor black = Qt::black;
  const QColor white = Qt::white;
  // At the worst background, luminance about 0.18, both reach about 4.58, still above
  // kReadableContrast.
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

CellColours ColoursOf(CellKind kind, const QPalette& palette) {
  switch (kind) {
    case CellKind::Value:
      return ValueColours(palette);
    case CellKind::Fixed: {
      const QColor button = palette.color(QPalette::Button);
      return {button, ReadableOn(button, palette.color(QPalette::ButtonText))};
    }
    case CellKind::Edited: {
      const QColor text = ValueColours(palette).text;
      const QColor amber = ContrastRatio(text, kLightAmber) >= ContrastRatio(text, kDarkAmber)
                               ? kLightAmber
                               : kDarkAmber;
      // The better amber may still fall short for a mid-tone text, so the text is checked again.
      return {amber, ReadableOn(amber, text)};
    }
  }
  return ValueColours(palette);
}

QColor CurrentCellFrame(const QPalette& palette, const CellColours& cell) {
  const QColor highlight = palette.color(QPalette::Highlight);
  return ContrastRatio(highlight, cell.background) >= kVisibleContrast ? highlight : cell.text;
}

}  // namespace kerbwise
