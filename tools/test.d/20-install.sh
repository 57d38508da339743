#!/usr/bin/env bash
# What a packager gets: the program built as tools/run.sh builds it, installed stripped into a
# fresh prefix, and checked there. tests/ui/install_check.cmake checks that every file is in
# place and runs the installed program without a display; then the AppStream metadata and the
# .desktop file are validated and the manual page is rendered, and any error or warning fails.
# Last, the manual page and the Windows README.txt are checked against README.md.
set -euo pipefail
bash tools/install-deps.sh --run appstream desktop-file-utils man-db groff-base binutils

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
