#!/usr/bin/env bash
# Opens Kerbwise's window: installs what building and running it needs and the machine lacks
# (apt-get, through sudo when not root), builds in release mode in build/run every program that
# cmake --install installs (the window and kerbwise-cli), and starts the window. Arguments go to
# the program (--help, --version).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --run
cmake -S . -B build/run --log-level=WARNING -DCMAKE_BUILD_TYPE=Release -DKERBWISE_BUILD_TESTS=OFF
# The default target is every program (the tests are off), so the install finds them all.
cmake --build build/run -j "$(nproc)"
exec build/run/app/kerbwise "$@"
