#pragma once

#include <QColor>

namespace kerbwise {

// The background that marks a value cell as edited and not yet written: a light amber behind
// dark text, a dark amber behind light text, whichever contrasts more with the text colour the
// palette gives the cells. Both stand apart from the white cells, the light blue editor and
// the palette's highlight.
QColor EditedCellColour(const QColor& text);

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same lightness) to 21
// (black and white); text is readable on a background at 4.5 or more.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace kerbwise
