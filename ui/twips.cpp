/*
 * Converts between twips and pixels by a screen's logical dpi, with separate values across and
 * down, rounding to the nearest whole number.
 */
#include "ui/twips.h"

#include <QWidget>
#include <cmath>

namespace kerbwise {
namespace {

constexpr double kTwipsPerInch = 1440.0;

int Round(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

Twips::Twips(double dpiX, double dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}

Twips Twips::Of(const QWidget& widget) {
  return {widget.logicalDpiX() * 1.0, widget.logicalDpiY() * 1.0};
}

int Twips::ToPixelsX(int twips) const { return Round(twips * dpiX_ / kTwipsPerInch); }
int Twips::ToPixelsY(int twips) const { return Round(twips * dpiY_ / kTwipsPerInch); }
int Twips::FromPixelsX(int pixels) const { return Round(pixels * kTwipsPerInch / dpiX_); }
int Twips::FromPixelsY(int pixels) const { return Round(pixels * kTwipsPerInch / dpiY_); }

QRect Twips::ToPixels(int left, int top, int width, int height) const {
  const int x = ToPixelsX(left);
  const int y = ToPixelsY(top);
  // The size is the distance between rounded edges. At 96 dpi a left of 20 and a width of 20 give
  // edges 1 and 3, so 2 pixels, though 20 twips alone round to 1.
  return {x, y, ToPixelsX(left + width) - x, ToPixelsY(top + height) - y};
}

}  // namespace kerbwise
