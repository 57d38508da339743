#!/usr/bin/env bash
# Every test registered with CTest, built by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
set -euo pipefail
bash tools/install-deps.sh clang libclang-rt-14-dev acl attr
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
