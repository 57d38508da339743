#pragma once

#include <QApplication>
#include <QPalette>

namespace kerbwise::testing {

// Palettes the window may be shown in, built here so that no theme of the machine plays a part.

// Dark text on light grey and white, the colours of Qt's own Fusion style.
QPalette LightPalette();
// White text on dark greys, as the "darker" colour scheme of the qt6ct platform theme gives
// it: there the button text, which the grid's white cells would take, is white.
QPalette DarkPalette();
// White text on black with a cyan highlight, as a high-contrast desktop theme gives it.
QPalette HighContrastPalette();
// A washed-out theme in which neither the button text nor the text reads on the cells' own
// colours, nor the selected text on the highlight; its window text still reads.
QPalette WashedOutPalette();

// The application's palette while it lives.
class UsingPalette {
 public:
  explicit UsingPalette(const QPalette& palette) : before_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~UsingPalette() { QApplication::setPalette(before_); }
  UsingPalette(const UsingPalette&) = delete;
  UsingPalette& operator=(const UsingPalette&) = delete;

 private:
  QPalette before_;
};

}  // namespace kerbwise::testing
