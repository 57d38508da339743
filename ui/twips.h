#pragma once

#include <QRect>

class QWidget;

namespace kerbwise {

// Places and sizes in twips, 1440 to the inch of the screen's logical resolution (15 twips to
// the pixel at 96 dpi), turned into the pixels a widget is laid out in.
class Twips {
 public:
  Twips(double dpiX, double dpiY);
  // At the logical resolution of the screen the widget is on.
  static Twips Of(const QWidget& widget);

  int ToPixelsX(int twips) const;
  int ToPixelsY(int twips) const;
  int FromPixelsX(int pixels) const;
  int FromPixelsY(int pixels) const;
  // Both edges are rounded, so rectangles that meet in twips meet in pixels too.
  QRect ToPixels(int left, int top, int width, int height) const;

 private:
  double dpiX_;
  double dpiY_;
};

}  // namespace kerbwise
