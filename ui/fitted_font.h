#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace kerbwise {

// The base font when the text, laid out with the Qt::TextFlag flags, fits the room; else the
// base font made narrower, step by step, until it fits or reaches the narrowest width still
// easy to read. The font a system puts in place of the one asked for can be wider, and a
// caption has to be readable whole.
QFont FittedFont(const QFont& base, const QString& text, QSize room, int flags);

// Whether the text, laid out with the flags, fits the room in that font.
bool TextFits(const QFont& font, const QString& text, QSize room, int flags);

}  // namespace kerbwise
