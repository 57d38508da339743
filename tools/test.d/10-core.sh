#!/usr/bin/env bash
# The debug build and every test registered with CTest.
set -euo pipefail
bash tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
