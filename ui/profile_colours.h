#pragma once

#include <QColor>
#include <QPalette>
#include <array>

#include "workspace/fb_profile.h"

namespace kerbwise {

// A line of the profile shows on its background when their contrast is at least this (WCAG 2,
// for the parts of a graphic).
constexpr double kVisibleLineContrast = 3.0;

struct ProfileColours {
  QColor background;                         // the value cells' own, behind the whole profile
  QColor text;                               // its axes, labels and the mark of the current record
  std::array<QColor, kFbValueCount> series;  // Forward1 first
};

// The profile's colours in that palette: a hue of its own for each series, dark on a light
// background and light on a dark one, each at a contrast of 3 at least with the background in
// any palette, and text that reads on it.
ProfileColours ProfileColoursOf(const QPalette& palette);

}  // namespace kerbwise
