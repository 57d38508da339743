#!/usr/bin/env bash
# The window as a screen reader finds it over the AT-SPI bus: the real window on an X server of
# its own (Xvfb) with a session bus of its own, which starts the accessibility bus, checked
# through pyatspi (tests/ui/atspi_check.py).
set -euo pipefail
bash tools/install-deps.sh xvfb xauth dbus at-spi2-core python3-pyatspi
cmake --preset debug
cmake --build --preset debug -j "$(nproc)" --target kerbwise_scripted_window
# Nothing of the desktop this may run in may reach it.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 tests/ui/atspi_check.py \
  build/debug/tests/ui/kerbwise_scripted_window </dev/null
