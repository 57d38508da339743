#!/usr/bin/env bash
# What a packager gets: the program built as tools/run.sh builds it, installed stripped into a
# fresh prefix, and checked there. tests/ui/install_check.cmake checks that every file is in
# place and runs the installed program without a display; then the AppStream metadata and the
# .desktop file are validated, the file types are built into a database that tells files by
# their bytes and names, and the manual page is rendered, and any error or warning fails.
# Last, the manual page and the Windows README.txt are checked against README.md.
set -euo pipefail
bash tools/install-deps.sh --run appstream desktop-file-utils man-db groff-base binutils \
  shared-mime-info libglib2.0-bin

build=build/install
prefix="$PWD/$build/prefix"
cmake -S . -B "$build" --log-level=WARNING -DCMAKE_BUILD_TYPE=Release -DKERBWISE_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target kerbwise kerbwise-cli
cmake -DBUILD_DIR="$build" -DPREFIX="$prefix" -DSOURCE_DIR="$PWD" -DSTRIP=ON \
  -P tests/ui/install_check.cmake

if readelf -S "$prefix/bin/kerbwise" | grep -q '\.symtab'; then
  echo "cmake --install --strip left the symbol table in bin/kerbwise"
  exit 1
fi

# desktop-file-validate prints nothing for a file without faults, and exits 0 on warnings.
found=$(desktop-file-validate "$prefix/share/applications/org.example.kerbwise.desktop" 2>&1) || true
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi

# The installed file types, in a database of their own beside the system's: a track object file
# and a track file are known by their first bytes under any name, and by their names where the
# bytes say nothing.
mime="$PWD/$build/mime"
rm -rf "$mime" && mkdir -p "$mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix"/share/mime/packages/*.xml \
  "$mime/mime/packages/"
# It prints a note unless the folder is where the types are looked up, and any other word is a
# fault in a file of types.
found=$(XDG_DATA_HOME="$mime/none" XDG_DATA_DIRS="$mime" update-mime-database "$mime/mime" 2>&1)
if [ -n "$found" ]; then
  echo "update-mime-database: $found"
  exit 1
fi
files="$PWD/$build/typed"
rm -rf "$files" && mkdir -p "$files"
printf '4OD3\x10\0\0\0\x04\0\0\0' >"$files/object.bin"
printf 'KART\xb8\x0b\0\0\0\0\0\0' >"$files/track.bin"
printf '\0\x01\x02\x03' >"$files/named.3do"
printf '\0\x01\x02\x03' >"$files/named.trk"
for expected in object.bin:application/x-track-object track.bin:application/x-track \
  named.3do:application/x-track-object named.trk:application/x-track; do
  type=$(XDG_DATA_HOME="$mime/none" XDG_DATA_DIRS="$mime" \
    gio info -a standard::content-type "$files/${expected%%:*}" | sed -n 's/.*content-type: //p')
  if [ "$type" != "${expected#*:}" ]; then
    echo "${expected%%:*} is of type '$type', not ${expected#*:}"
    exit 1
  fi
done

# --strict fails on anything above a pedantic hint; --pedantic shows those hints as well.
appstreamcli validate --no-net --strict --pedantic "$prefix"/share/metainfo/*.metainfo.xml
# The whole tree: the metadata again, with the .desktop file it launches.
appstreamcli validate-tree --no-net --strict --pedantic "$prefix"

# Both renderers exit 0 after a warning; what they print on standard error is the verdict.
for page in "$prefix"/share/man/man1/kerbwise.1 "$prefix"/share/man/man1/kerbwise-cli.1; do
  found=$({ groff -man -Tutf8 -ww -z "$page" && MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1) ||
    found+=" (exit status $?)"
  if [ -n "$found" ]; then
    echo "$page: $found"
    exit 1
  fi
done
echo "installed into $prefix: metadata, .desktop file and manual pages without a fault"
bash tools/check-user-texts.sh
