#!/usr/bin/env bash
# The program for 64-bit Windows, made here on Debian 12: builds Qt for MinGW-w64 from Debian's
# source once (tools/windows-qt.sh), then kerbwise.exe, kerbwise-cli.exe and every test
# (windows-program preset, build/windows-program); runs the tests under Wine with no display;
# makes build/windows-program/kerbwise-<version>-windows-x64.zip with kerbwise.exe and
# kerbwise-cli.exe, and the installer kerbwise-<version>-windows-x64-setup.exe beside it
# (tools/windows-installer.sh); then unpacks the zip and uses the programs from there under
# Wine on a display, and once more installed by the installer (tools/windows-zip-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh googletest g++-mingw-w64-x86-64-posix wine64 fonts-dejavu-core python3 \
  binutils
bash tools/windows-qt.sh
qt_seconds=$SECONDS
out="$PWD/build/windows-program"
cmake --preset windows-program
cmake --build --preset windows-program -j "$(nproc)"
build_seconds=$((SECONDS - qt_seconds))

unset DISPLAY WAYLAND_DISPLAY
source tools/wine.sh "$out/wineprefix"
StartWine
trap StopWine EXIT
timeout 1200 ctest --preset windows-program -j "$(nproc)" </dev/null || tests=$?
# The starts Wine failed and tools/wine-run.sh made again, if any.
grep -h "^wine-run:" "$out/Testing/Temporary/LastTest.log" || true
[ "${tests:-0}" = 0 ] || exit "$tests"
# A server started without a display cannot give one to a window later.
StopWine
trap - EXIT
# The read-only attribute binds only a user who is not root: as root, its tests run once more
# as a user the stage makes, with a Wine prefix of its own, and must not be skipped.
if [ "$(id -u)" = 0 ]; then
  id kerbwise-wine >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --shell /usr/sbin/nologin kerbwise-wine
  user_dir=$(mktemp -d /tmp/kerbwise-wine.XXXXXX)
  trap 'rm -rf "$user_dir"' EXIT
  mkdir "$user_dir/home" "$user_dir/prefix"
  cp "$out/tests/kerbwise_core_tests.exe" "$user_dir/"
  chown -R kerbwise-wine: "$user_dir"
  chmod 755 "$user_dir"
  as_user=(runuser -u kerbwise-wine -- env HOME="$user_dir/home" WINEPREFIX="$user_dir/prefix"
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
  status=0
  timeout 300 "${as_user[@]}" /usr/lib/wine/wine64 "$user_dir/kerbwise_core_tests.exe" \
    --gtest_filter='ReadOnly*' </dev/null >"$user_dir/log" 2>&1 || status=$?
  "${as_user[@]}" /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ $status != 0 ] || grep -q '^\[  SKIPPED \]' "$user_dir/log"; then
    cat "$user_dir/log"
    echo "the read-only tests failed or were skipped under Wine as the user kerbwise-wine"
    exit 1
  fi
  echo "--- the read-only attribute refused under Wine as the user kerbwise-wine"
  rm -rf "$user_dir"
  trap - EXIT
fi
test_seconds=$((SECONDS - qt_seconds - build_seconds))

# The zip: the two programs, what they carry, and their instructions, with Windows' line ends.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
qt_package=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
name="kerbwise-${version}-windows-x64"
if [ ! -f LICENSE ]; then
  echo "LICENSE is missing: the zip must carry Kerbwise's licence"
  exit 1
fi
rm -rf "${out:?}/$name" "$out/$name.zip"
mkdir -p "$out/$name/Qt"
for built in app/kerbwise.exe cli/kerbwise-cli.exe; do
  program=$(basename "$built")
  x86_64-w64-mingw32-strip -o "$out/$name/$program" "$out/$built"
  bash tools/windows-resources-check.sh "$out/$name/$program" "$version"
done
ToWindowsText() { sed 's/\r*$/\r/' "$1" >"$2"; }
sed -e "s/@VERSION@/${version}/g" -e "s/@QT@/${qt_package%%+*}/g" \
  -e "s/@QT_PACKAGE@/${qt_package}/g" tools/windows-readme.txt >"$out/README.txt"
ToWindowsText "$out/README.txt" "$out/$name/README.txt"
ToWindowsText LICENSE "$out/$name/LICENSE.txt"
for text in LGPL-3.0-only.txt GPL-3.0-only.txt copyright; do
  ToWindowsText "build/windows-qt/install/licenses/$text" "$out/$name/Qt/${text%.txt}.txt"
done
# The licences of the programs' other parts, from Debian's packages that hold them.
mkdir -p "$out/$name/"{MinGW-w64,GCC,zlib,libpng,PCRE2,CLI11,nlohmann-json}
ToWindowsText /usr/share/doc/mingw-w64-common/copyright "$out/$name/MinGW-w64/copyright.txt"
ToWindowsText /usr/share/doc/gcc-mingw-w64-base/copyright "$out/$name/GCC/copyright.txt"
ToWindowsText /usr/share/common-licenses/Apache-2.0 "$out/$name/GCC/Ryu-Apache-2.0.txt"
ToWindowsText /usr/share/doc/zlib1g/copyright "$out/$name/zlib/copyright.txt"
ToWindowsText /usr/share/doc/libpng16-16/copyright "$out/$name/libpng/copyright.txt"
ToWindowsText /usr/share/doc/libpcre2-16-0/copyright "$out/$name/PCRE2/copyright.txt"
ToWindowsText /usr/share/doc/libcli11-dev/copyright "$out/$name/CLI11/copyright.txt"
ToWindowsText /usr/share/doc/nlohmann-json3-dev/copyright "$out/$name/nlohmann-json/copyright.txt"
# NOTICES.txt: each part of tools/windows-notices.txt that a program holds.
bash tools/windows-notices.sh write "$out/$name" "$version" >"$out/NOTICES.txt"
ToWindowsText "$out/NOTICES.txt" "$out/$name/NOTICES.txt"
(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "--- $out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) KiB"

# The installer beside the zip, which links the list of installed apps to the project's page.
url=$(sed -n 's/^CMAKE_PROJECT_HOMEPAGE_URL:STATIC=//p' "$out/CMakeCache.txt")
bash tools/windows-installer.sh "$out/$name" "$version" "$url" "$out/$name-setup.exe"
bash tools/windows-resources-check.sh "$out/$name-setup.exe" "$version"
installer_seconds=$((SECONDS - qt_seconds - build_seconds - test_seconds))

# The unpacked zip, as a Windows user would start it, then the installed programs.
bash tools/windows-zip-check.sh "$out/$name.zip" "$version" "$out/$name-setup.exe" "$url"
check_seconds=$((SECONDS - qt_seconds - build_seconds - test_seconds - installer_seconds))
echo "--- seconds: Qt ${qt_seconds} (with what was installed), program ${build_seconds}," \
  "tests under Wine ${test_seconds}, zip and installer ${installer_seconds}," \
  "their checks under Wine ${check_seconds}"
