#pragma once

#include <QColor>
#include <QPalette>

namespace kerbwise {

// Text is readable on a background when their contrast ratio is at least this (WCAG 2, AA).
constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours as WCAG 2 defines it, from their relative luminance: from 1
// (the same lightness) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);

// `preferred` where it is readable on the background, else black or white, whichever contrasts
// more; one of them always does.
QColor ReadableOn(const QColor& background, const QColor& preferred);

struct CellColours {
  QColor background;
  QColor text;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

enum class CellKind { Value, Fixed, Edited };

// The colours a cell of the grid is painted in with that palette, readable in any palette:
// value cells are white with the palette's button text where that reads, else in the palette's
// base and text colours; fixed cells take the palette's button colours. An edited value cell is
// marked by an amber background, light behind dark text and dark behind light text, which stands
// apart from the white cells, the light blue editor and the palette's highlight.
CellColours ColoursOf(CellKind kind, const QPalette& palette);

// The frame of the current cell on that background: the palette's highlight, or the cell's
// text colour where the highlight would hardly show (a contrast below 3, as WCAG 2 asks of the
// parts of a control).
QColor CurrentCellFrame(const QPalette& palette, const CellColours& cell);

}  // namespace kerbwise
