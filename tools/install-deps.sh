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
# Another apt or dpkg at work holds their locks: apt-get waits for dpkg's up to ten minutes.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
# apt 2.6 takes the lists' lock for an update without waiting, so an update that finds it held
# is tried again, for as long.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for try in $(seq 120); do
  "${apt[@]}" update -q 2>"$log" && break
  if ! grep -q '^E: Could not get lock' "$log" || [ "$try" -eq 120 ]; then
    cat "$log" >&2
    exit 1
  fi
  [ "$try" -gt 1 ] || echo "Another apt is updating the package lists; waiting for it"
  sleep 5
done
cat "$log" >&2
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
