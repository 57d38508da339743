#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree as it stands (what git tracks, and new files
# it does not ignore) in FOLDER/kerbwise, so that dpkg-buildpackage puts the packages and the
# .changes file in FOLDER and nothing in the tree. The build's output goes to FOLDER/build.log.
#   bash tools/deb-build.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
bash tools/install-deps.sh --run dpkg-dev debhelper
rm -rf "$folder"
mkdir -p "$folder/kerbwise"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' path; do [ -e "$path" ] && printf '%s\0' "$path"; done |
  tar -c --null -T - | tar -x -C "$folder/kerbwise"
(cd "$folder/kerbwise" && dpkg-buildpackage -us -uc -b -J"$(nproc)" >../build.log 2>&1) || {
  tail -50 "$folder/build.log"
  echo "dpkg-buildpackage failed; $folder/build.log has all it printed"
  exit 1
}
