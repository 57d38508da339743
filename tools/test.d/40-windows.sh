#!/usr/bin/env bash
# The core and its tests, and kerbwise-cli.exe and its tests, cross-compiled for 64-bit Windows
# with MinGW-w64, the tests run by CTest under Wine (the windows preset runs each test through
# Wine; the command-line tests start kerbwise-cli.exe from there).
set -euo pipefail
bash tools/install-deps.sh googletest g++-mingw-w64-x86-64-posix wine64
cmake --preset windows
cmake --build --preset windows -j "$(nproc)"

# There is no display: nothing may wait on a window.
unset DISPLAY WAYLAND_DISPLAY
source tools/wine.sh "$PWD/build/windows/wineprefix"
StartWine
trap StopWine EXIT
timeout 900 ctest --preset windows -j "$(nproc)" </dev/null || tests=$?
# The starts Wine failed and tools/wine-run.sh made again, if any.
grep -h "^wine-run:" build/windows/Testing/Temporary/LastTest.log || true
exit "${tests:-0}"
