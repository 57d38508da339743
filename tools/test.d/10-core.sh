#!/usr/bin/env bash
# The debug build and every test registered with CTest; the export's tests of access lists and
# extended attributes set them with setfacl and setfattr.
set -euo pipefail
bash tools/install-deps.sh acl attr
cmake --preset debug
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
