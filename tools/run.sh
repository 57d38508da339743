#!/usr/bin/env bash
# Opens Kerbwise's window: installs what building and running it needs and the machine lacks
# (apt-get, through sudo when not root), builds the program in release mode in build/run, and
# starts it. Arguments go to the program (--help, --version).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --run
cmake -S . -B build/run --log-level=WARNING -DCMAKE_BUILD_TYPE=Release -DKERBWISE_BUILD_TESTS=OFF
cmake --build build/run -j "$(nproc)" --target kerbwise
exec build/run/app/kerbwise "$@"
