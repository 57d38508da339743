#!/usr/bin/env bash
# The Debian package: built the Debian way from a copy of the tree in build/deb by
# tools/deb-build.sh, checked by lintian, its dependencies resolved by apt-get as an install
# would (a simulation, which changes nothing), then installed by dpkg into a root of its own,
# build/deb/root, looked over there where dpkg says its files are, and purged, leaving nothing
# behind. The machine's own packages are never touched: a Kerbwise installed on it stays.
# dpkg needs root, or sudo. The package builds the program without its tests, which the other
# stages run.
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

# Every dependency is one this machine's archive can give, as apt-get install would see it.
if ! apt-get -o DPkg::Lock::Timeout=600 -s -q install "./$deb" >"$build/simulated-install.log" 2>&1; then
  cat "$build/simulated-install.log"
  echo "apt-get could not install $deb with its dependencies"
  exit 1
fi

# A root with a dpkg database of its own, empty: the package holds no maintainer script, so
# nothing runs in it, and its dependencies, checked above, are the machine's (--force-depends).
root="$PWD/$build/root"
rm -rf "$root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg=("${as_root[@]}" dpkg --root="$root" --log="$root/dpkg.log")
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE '^(\./)?(preinst|postinst|prerm|postrm|config)$'; then
  echo "$deb holds maintainer scripts, which would not run in $root: look them over by hand"
  exit 1
fi
"${dpkg[@]}" --force-depends -i "$deb" >"$build/dpkg.log" 2>&1 || {
  cat "$build/dpkg.log"
  exit 1
}
listed=$(dpkg-query --admindir="$root/var/lib/dpkg" -L kerbwise)
for expected in "kerbwise:Kerbwise $version" "kerbwise-cli:kerbwise-cli $version"; do
  program=${expected%%:*}
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version)
  if [ "$answer" != "${expected#*:}" ]; then
    echo "the installed $program --version gave: $answer"
    exit 1
  fi
done
for path in /usr/bin/kerbwise /usr/bin/kerbwise-cli /usr/share/applications/org.example.kerbwise.desktop \
  /usr/share/metainfo/org.example.kerbwise.metainfo.xml /usr/share/man/man1/kerbwise.1.gz \
  /usr/share/man/man1/kerbwise-cli.1.gz /usr/share/bash-completion/completions/kerbwise-cli \
  /usr/share/mime/packages/org.example.kerbwise.xml \
  /usr/share/doc/kerbwise/copyright \
  /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.example.kerbwise.png; do
  if ! grep -qxF "$path" <<<"$listed" || [ ! -f "$root$path" ]; then
    echo "the package does not hold $path, or it is not in place"
    exit 1
  fi
done
if grep -q '/licenses/' <<<"$listed"; then
  echo "the package holds a licence outside /usr/share/doc/kerbwise: $(grep '/licenses/' <<<"$listed")"
  exit 1
fi

"${dpkg[@]}" -P kerbwise >>"$build/dpkg.log" 2>&1 || {
  cat "$build/dpkg.log"
  exit 1
}
# No other package is in the root, so every file and folder of the package must be gone.
left=()
while IFS= read -r path; do
  [ "$path" != /. ] && [ -e "$root$path" ] && left+=("$path")
done <<<"$listed"
status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' kerbwise 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != not-installed ]; then
  echo "dpkg --purge left kerbwise in dpkg's database, $status"
  exit 1
fi
if [ ${#left[@]} -gt 0 ]; then
  echo "dpkg --purge left files of kerbwise behind: ${left[*]}"
  exit 1
fi
echo "kerbwise_${version}_${arch}.deb built, clean under lintian, its dependencies found," \
  "installed into $build/root, answering and purged in $((SECONDS - started)) s"
