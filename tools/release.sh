#!/usr/bin/env bash
# Every release file of the commit checked out, in dist/: the Debian package and its debug
# symbols (tools/deb-build.sh), the Windows zip and installer (tools/windows-program.sh, which
# tests both),
# the source archive (git archive), and SHA256SUMS over them. Refuses a tree with changes that
# are not committed, so that every file is built from the commit the source archive holds.
#   bash tools/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "$(git status --porcelain)" ]; then
  echo "The tree has changes that are not committed; a release is made from a commit:"
  git status --short
  exit 1
fi
commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(Kerbwise VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
dist=dist
rm -rf "$dist"
mkdir -p "$dist"

bash tools/deb-build.sh build/release-deb
cp "build/release-deb/kerbwise_${version}_${arch}.deb" \
  "build/release-deb/kerbwise-dbgsym_${version}_${arch}.deb" "$dist/"

bash tools/windows-program.sh
cp "build/windows-program/kerbwise-${version}-windows-x64.zip" \
  "build/windows-program/kerbwise-${version}-windows-x64-setup.exe" "$dist/"

# A commit or a change made while the files were built would part them from the archive.
if [ "$(git rev-parse HEAD)" != "$commit" ] || [ -n "$(git status --porcelain)" ]; then
  echo "The tree changed while the release files were built; make them again"
  exit 1
fi
git archive --format=tar.gz --prefix="kerbwise-${version}/" -o "$dist/kerbwise-${version}.tar.gz" \
  "$commit"

(cd "$dist" && sha256sum -- *.deb *.zip *.exe *.tar.gz >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "--- the release files of ${commit:0:7}, in $dist/:"
cat "$dist/SHA256SUMS"
