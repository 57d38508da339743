#!/usr/bin/env bash
# The Debian package: built the Debian way from a copy of the tree in build/deb by
# tools/deb-build.sh, checked by lintian, installed with apt-get on this machine, looked over
# where dpkg says its files are, and purged, leaving nothing behind.
# Installing needs root, or sudo. The package builds the program without its tests, which the
# other stages run.
set -euo pipefail
started=$SECONDS
bash tools/install-deps.sh --run lintian

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
build=build/deb
bash tools/deb-build.sh "$build"

version=$(sed -n 's/^project(Kerbwise VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="$build/kerbwise_${version}_${arch}.deb"
changes="$build/kerbwise_${version}_${arch}.changes"
for file in "$deb" "$changes" "$build/kerbwise-dbgsym_${version}_${arch}.deb"; do
  [ -f "$file" ] || {
    echo "dpkg-buildpackage made no $file:"
    ls "$build"
    exit 1
  }
done

# Informational tags stay visible; docs/packaging.md says why each one that is left stays.
lintian --fail-on error,warning --info --display-info "$changes" "$deb"

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "./$deb"
listed=$(dpkg -L kerbwise)
for expected in "kerbwise:Kerbwise $version" "kerbwise-cli:kerbwise-cli $version"; do
  program=${expected%%:*}
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)
  if [ "$answer" != "${expected#*:}" ]; then
    echo "the installed $program --version gave: $answer"
    exit 1
  fi
done
for path in /usr/bin/kerbwise /usr/bin/kerbwise-cli /usr/share/applications/org.example.kerbwise.desktop \
  /usr/share/metainfo/org.example.kerbwise.metainfo.xml /usr/share/man/man1/kerbwise.1.gz \
  /usr/share/man/man1/kerbwise-cli.1.gz \
  /usr/share/doc/kerbwise/copyright \
  /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.example.kerbwise.png; do
  if ! grep -qxF "$path" <<<"$listed" || [ ! -f "$path" ]; then
    echo "the package does not hold $path, or it is not in place"
    exit 1
  fi
done
if grep -q '/licenses/' <<<"$listed"; then
  echo "the package holds a licence outside /usr/share/doc/kerbwise: $(grep '/licenses/' <<<"$listed")"
  exit 1
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kerbwise
left=()
while IFS= read -r path; do
  [ "$path" != /. ] && [ -e "$path" ] || continue
  # Folders that other packages hold too, such as /usr/share/man/man1, stay.
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <<<"$listed"
status=$(dpkg-query -W -f='${db:Status-Status}' kerbwise 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != not-installed ]; then
  echo "apt-get purge left kerbwise in dpkg's database, $status"
  exit 1
fi
if [ ${#left[@]} -gt 0 ]; then
  echo "apt-get purge left files of kerbwise behind: ${left[*]}"
  exit 1
fi
echo "kerbwise_${version}_${arch}.deb built, clean under lintian, installed, answering and purged" \
  "in $((SECONDS - started)) s"
