#!/usr/bin/env bash
# Every release file of the commit checked out, in dist/: the Debian package and its debug
# symbols (tools/deb-build.sh), the Windows zip (tools/windows-program.sh, which tests it too),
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
version=$(sed -n 's/^project(Kerbwise VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
dist=dist
rm -rf "$dist"
mkdir -p "$dist"

bash tools/deb-build.sh build/release-deb
cp "build/release-deb/kerbwise_${version}_${arch}.deb" \
  "build/release-deb/kerbwise-dbgsym_${version}_${arch}.deb" "$dist/"

bash tools/windows-program.sh
cp "build/windows-program/kerbwise-${version}-windows-x64.zip" "$dist/"

git archive --format=tar.gz --prefix="kerbwise-${version}/" -o "$dist/kerbwise-${version}.tar.gz" HEAD

(cd "$dist" && sha256sum -- *.deb *.zip *.tar.gz >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "--- the release files of $(git rev-parse --short HEAD), in $dist/:"
cat "$dist/SHA256SUMS"
