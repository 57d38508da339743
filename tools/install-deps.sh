#!/usr/bin/env bash
# Installs, from Debian's packages, what Kerbwise needs and the machine lacks: with --run, only
# what building and running the program needs; otherwise what testing needs as well. Any other
# arguments are further packages. Needs root, or sudo.
#   bash tools/install-deps.sh [--run] [PACKAGE...]
set -euo pipefail

# run.sh configures with CMake's default generator, Unix Makefiles; cmake only recommends make.
running=(cmake make g++ pkg-config libacl1-dev qt6-base-dev fonts-dejavu-core libcli11-dev
  nlohmann-json3-dev)
testing=(ninja-build libgtest-dev libgmock-dev libbenchmark-dev)

packages=("${running[@]}")
if [ "${1:-}" = --run ]; then
  shift
else
  packages+=("${testing[@]}")
fi
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends \
  "${missing[@]}"
