/*
 * Builds fixed palettes from colours written out in the code. Each public function fills a Roles
 * by field name and hands it to Of, which copies the colours into a fresh QPalette through one
 * table of roles. No state is kept between calls, and the caller decides where the palette is
 * applied.
 */
#include "support/palettes.h"

#include <QColor>

namespace kerbwise::testing {
namespace {

// The designated initializers below must follow the order of these fields, and a field left out
// would silently be an invalid QColor. A new role needs a field here, a row in Of and a value in
// each palette.
struct Roles {
  QColor windowText, button, light, midlight, dark, mid, text, brightText, buttonText, base, window,
      shadow, highlight, highlightedText;
};

QPalette Of(const Roles& roles) {
  QPalette palette;
  // Two roles have no field of their own: AlternateBase takes base, so alternate rows look like
  // the others, and PlaceholderText takes mid.
  const std::pair<QPalette::ColorRole, QColor> colours[] = {
      {QPalette::WindowText, roles.windowText},
      {QPalette::Button, roles.button},
      {QPalette::Light, roles.light},
      {QPalette::Midlight, roles.midlight},
      {QPalette::Dark, roles.dark},
      {QPalette::Mid, roles.mid},
      {QPalette::Text, roles.text},
      {QPalette::BrightText, roles.brightText},
      {QPalette::ButtonText, roles.buttonText},
      {QPalette::Base, roles.base},
      {QPalette::Window, roles.window},
      {QPalette::Shadow, roles.shadow},
      {QPalette::Highlight, roles.highlight},
      {QPalette::HighlightedText, roles.highlightedText},
      {QPalette::AlternateBase, roles.base},
      {QPalette::PlaceholderText, roles.mid}};
  // Without a colour group, setColor covers active, inactive and disabled alike, so a disabled
  // control gets the colours of an enabled one.
  for (const auto& [role, colour] : colours) palette.setColor(role, colour);
  return palette;
}

}  // namespace

QPalette LightPalette() {
  return Of({.windowText = Qt::black,
             .button = {239, 239, 239},
             .light = Qt::white,
             .midlight = {202, 202, 202},
             .dark = {159, 159, 159},
             .mid = {184, 184, 184},
             .text = Qt::black,
             .brightText = Qt::white,
             .buttonText = Qt::black,
             .base = Qt::white,
             .window = {239, 239, 239},
             .shadow = {118, 118, 118},
             .highlight = {48, 140, 198},
             .highlightedText = Qt::white});
}

// Shadow is the lightest of the shading roles here, 0xe7 against 0x97 for light, while in
// LightPalette it is the darkest.
QPalette DarkPalette() {
  return Of({.windowText = Qt::white,
             .button = {0x42, 0x42, 0x45},
             .light = {0x97, 0x97, 0x97},
             .midlight = {0x5e, 0x5c, 0x5b},
             .dark = {0x30, 0x2f, 0x2e},
             .mid = {0x4a, 0x49, 0x47},
             .text = Qt::white,
             .brightText = Qt::white,
             .buttonText = Qt::white,
             .base = {0x3d, 0x3d, 0x3d},
             .window = {0x22, 0x20, 0x20},
             .shadow = {0xe7, 0xe4, 0xe0},
             .highlight = {0x12, 0x60, 0x8a},
             .highlightedText = {0xf9, 0xf9, 0xf9}});
}

QPalette HighContrastPalette() {
  return Of({.windowText = Qt::white,
             .button = Qt::black,
             .light = Qt::white,
             .midlight = Qt::white,
             .dark = {128, 128, 128},
             .mid = {128, 128, 128},
             .text = Qt::white,
             .brightText = Qt::white,
             .buttonText = Qt::white,
             .base = Qt::black,
             .window = Qt::black,
             .shadow = Qt::white,
             .highlight = {26, 235, 255},
             .highlightedText = Qt::black});
}

// Text of 200 lies on a base of 255, button text of 150 on a button of 120; window text of 40 on
// 235 keeps its contrast.
QPalette WashedOutPalette() {
  return Of({.windowText = {40, 40, 40},
             .button = {120, 120, 120},
             .light = {230, 230, 230},
             .midlight = {200, 200, 200},
             .dark = {150, 150, 150},
             .mid = {170, 170, 170},
             .text = {200, 200, 200},
             .brightText = Qt::white,
             .buttonText = {150, 150, 150},
             .base = Qt::white,
             .window = {235, 235, 235},
             .shadow = {100, 100, 100},
             .highlight = {200, 200, 255},
             .highlightedText = Qt::white});
}

}  // namespace kerbwise::testing
