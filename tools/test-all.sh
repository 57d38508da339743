#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of Kerbwise: each stage in
# tools/test.d, in the order of their names. A stage installs what it needs itself.
set -euo pipefail
cd "$(dirname "$0")/.."

for stage in tools/test.d/*.sh; do
  echo "=== ${stage}"
  started=$SECONDS
  bash "$stage"
  echo "=== ${stage} passed in $((SECONDS - started)) s"
done
# What the builds leave in build/, to be removed at will; Qt for Windows stays in its cache.
echo "=== all stages passed in ${SECONDS} s, leaving $(du -sh build | cut -f1) in build/"
