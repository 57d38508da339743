#!/usr/bin/env bash
# Draws the README's pictures again from the window as it is now: the window on an X server of
# its own (Xvfb), after a track length, a read of 32 records and one value edited, with the
# profile below the grid, grabbed by the window itself (kerbwise_window_screenshot), in the
# light palette and in the dark one of the window's colour tests; then made smaller without
# loss (optipng).
#   bash tools/screenshots.sh [FOLDER]   (docs by default)
set -euo pipefail
bash tools/install-deps.sh xvfb xauth optipng
out=${1:-docs}
cmake --preset debug
cmake --build --preset debug -j "$(nproc)" --target kerbwise_window_screenshot
# Nothing of the desktop this may run in may reach the pictures.
unset DISPLAY WAYLAND_DISPLAY
for palette in light dark; do
  picture="$out/screenshot.png"
  options=()
  if [ "$palette" = dark ]; then
    picture="$out/screenshot-dark.png"
    options=(--dark)
  fi
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    build/debug/tests/ui/kerbwise_window_screenshot "${options[@]}" "$picture" </dev/null
  optipng -quiet -o5 -strip all "$picture"
  echo "$picture: $(stat -c %s "$picture") bytes"
done
