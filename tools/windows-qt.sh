#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows with MinGW-w64 from Debian's own source package, the version
# of the host's Qt, and keeps it in a cache outside the clone, so that every clone on the
# machine uses one build: ${XDG_CACHE_HOME:-~/.cache}/kerbwise/windows-qt/, one folder per
# key (Qt's version, the options below, the toolchain file and the compiler). A folder is used
# only when its stamp holds that key and the files a build needs are there; otherwise it is
# built again. build/windows-qt/install, where the windows-program preset looks, links to it.
# Static, with Core, Gui, Widgets and Test only; the host's Qt tools (moc, rcc, uic) do the
# generating.
#   bash tools/windows-qt.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh g++-mingw-w64-x86-64-posix dpkg-dev qt6-base-dev perl

jobs="${1:-$(nproc)}"
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"

options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  # The host's Qt gives the tools that run during a build.
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  # Core, Gui, Widgets and Test, with the windows and offscreen platforms; nothing else.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_qmake=OFF -DFEATURE_windeployqt=OFF
  -DFEATURE_androiddeployqt=OFF
  # Qt's own copies, built into the program, rather than libraries a Windows machine lacks.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF
  # Debian's source leaves out the tablet header; without Direct2D the DirectWrite 3 font
  # database does not link.
  -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF
)
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
key="qt6-base ${version}; ${compiler}; toolchain $(sha256sum <"$toolchain" | cut -c1-16); ${options[*]}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/kerbwise/windows-qt"
install="$cache/qt6-base-${version}-$(sha256sum <<<"$key" | cut -c1-16)"
link="$PWD/build/windows-qt/install"
# What the preset and tools/windows-program.sh take from the build.
needed=(lib/cmake/Qt6/qt.toolchain.cmake lib/libQt6Core.a lib/libQt6Gui.a lib/libQt6Widgets.a
  lib/libQt6Test.a plugins/platforms/libqwindows.a plugins/platforms/libqoffscreen.a
  licenses/LGPL-3.0-only.txt licenses/GPL-3.0-only.txt licenses/copyright)
Usable() {
  [ "$(cat "$install/kerbwise-qt.stamp" 2>/dev/null)" = "$key" ] || return 1
  local file
  for file in "${needed[@]}"; do [ -s "$install/$file" ] || return 1; done
}
Link() {
  # An install folder of the clone itself, from before the cache, gives way to the link.
  [ -L "$link" ] || rm -rf "$link"
  mkdir -p "$(dirname "$link")"
  ln -sfn "$install" "$link"
}

mkdir -p "$cache"
# One build at a time per machine: a second clone waits for the first one's, then uses it.
exec 9>"$cache/lock"
flock 9
if Usable; then
  Link
  echo "Qt ${version} for Windows is in ${install}"
  exit 0
fi
root="$cache/work"
rm -rf "$root" "$install"

# The source package, fetched with a sources list and state folders of our own, so that the
# machine's apt configuration and lists stay as they are.
source="$root/source"
apt_dir="$root/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
  "$apt_dir/download"
# Debian's own entries, in either form, as entries for source packages.
sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
  >"$apt_dir/sources.list.d/debian-src.sources" 2>/dev/null || true
sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/debian-src.list" 2>/dev/null || true
# The machine's hooks after an update refresh its own caches; these lists are not for them.
printf '#clear APT::Update::%s;\n' Pre-Invoke Post-Invoke Post-Invoke-Success >"$apt_dir/apt.conf"
apt=(
  -c "$apt_dir/apt.conf"
  -o Dir::Etc::SourceList="$apt_dir/debian-src.list"
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o APT::Sandbox::User=root -o DPkg::Lock::Timeout=600
)
apt-get "${apt[@]}" update -q </dev/null
(cd "$apt_dir/download" && apt-get "${apt[@]}" source -q "qt6-base=${version}" </dev/null)
mv "$apt_dir/download"/qt6-base-*/ "$source"

start=$SECONDS
cmake -S "$source" -B "$root/build" -G Ninja -Wno-dev --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$install" "${options[@]}"
configured=$SECONDS
cmake --build "$root/build" -j "$jobs"
echo "--- Qt configured in $((configured - start)) s, built in $((SECONDS - configured)) s"
cmake --install "$root/build" >/dev/null
# What a program built with it must carry: Qt's licence, and Debian's list of the licences of
# every part of the source, the third-party code built into Qt among them.
mkdir -p "$install/licenses"
cp "$source/LICENSES/LGPL-3.0-only.txt" "$source/LICENSES/GPL-3.0-only.txt" \
  "$source/debian/copyright" "$install/licenses/"
# The stamp last: a build cut short leaves a folder that is not used.
echo "$key" >"$install/kerbwise-qt.stamp"
# Only the installed Qt is used from now on.
rm -rf "$root"
Usable || {
  echo "the Qt built into ${install} lacks one of: ${needed[*]}"
  exit 1
}
Link
echo "Qt ${version} for Windows built into ${install}"
