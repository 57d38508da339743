#!/usr/bin/env bash
# The core and its tests cross-compiled for 64-bit Windows with MinGW-w64, the tests run by
# CTest under Wine (the windows preset runs each test through Wine).
set -euo pipefail
bash tools/install-deps.sh googletest g++-mingw-w64-x86-64-posix wine64
cmake --preset windows
cmake --build --preset windows -j "$(nproc)"

# Wine keeps its prefix inside the build folder. There is no display: nothing may wait on a
# window, and Wine must not offer to install Mono or Gecko.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix (about 15 seconds the first time)"
  timeout 300 /usr/lib/wine/wine64 wineboot --init </dev/null
  timeout 120 /usr/lib/wine/wineserver -w
fi
# One wine server for the whole run: a test that starts while a short-lived server is shutting
# down fails to connect to it.
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT
timeout 300 /usr/lib/wine/wine64 wineboot </dev/null
timeout 900 ctest --preset windows -j "$(nproc)" </dev/null
