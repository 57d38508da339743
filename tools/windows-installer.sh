#!/usr/bin/env bash
# Makes the per-user installer of the Windows program from the zip's folder
# (app/windows/kerbwise.nsi, with NSIS), then tries it under Wine: /S installs the program,
# its Start-menu entry and its uninstaller's key; the installed program answers --version;
# the uninstaller, /S, leaves no file, no folder and no key behind.
#   bash tools/windows-installer.sh FOLDER VERSION INSTALLER [WINEPREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath "$1")"
version="$2"
installer="$(realpath -m "$3")"
bash tools/install-deps.sh nsis wine64
work="$(dirname "$installer")/installer"
rm -rf "$work" "$installer"
mkdir -p "$work"

# What to install and, in reverse, what to remove, file by file.
(cd "$folder" && find . -mindepth 1 -type d | sort) | sed 's|^\./||; s|/|\\|g' >"$work/folders"
(cd "$folder" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g' >"$work/files"
{
  echo 'SetOutPath "$INSTDIR"'
  while read -r d; do echo "CreateDirectory \"\$INSTDIR\\$d\""; done <"$work/folders"
  while read -r f; do
    echo "File \"/oname=\$INSTDIR\\$f\" \"$folder/${f//\\//}\""
  done <"$work/files"
} >"$work/installed.nsh"
{
  while read -r f; do echo "Delete \"\$INSTDIR\\$f\""; done <"$work/files"
  sort -r "$work/folders" | while read -r d; do echo "RMDir \"\$INSTDIR\\$d\""; done
} >"$work/uninstalled.nsh"
makensis -V2 -DVERSION="$version" -DFOLDER="$folder" -DFILES="$work/installed.nsh" \
  -DUNFILES="$work/uninstalled.nsh" -DICON="$PWD/app/windows/kerbwise.ico" \
  -DOUTFILE="$installer" app/windows/kerbwise.nsi
echo "--- $installer: $(du -k "$installer" | cut -f1) KiB"

# Tried in the Wine prefix given, or one of its own; no menu entries reach the host's desktop.
unset DISPLAY WAYLAND_DISPLAY
source tools/wine.sh "${4:-$work/wineprefix}"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
StartWine
trap StopWine EXIT
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kerbwise'
users="$WINEPREFIX/drive_c/users"
timeout 300 "$wine" "$installer" /S </dev/null
installed=$(find "$users" -path '*/AppData/Local/Programs/Kerbwise' -type d)
if [ -z "$installed" ] || ! diff -r "$folder" "$installed" --exclude=uninstall.exe >/dev/null ||
  [ ! -f "$installed/uninstall.exe" ]; then
  echo "the installer did not put the zip's files and an uninstaller into the user's programs"
  find "$users" -path '*Programs*' | head -40
  exit 1
fi
if [ -z "$(find "$users" -name Kerbwise.lnk -path '*Start Menu/Programs/*')" ]; then
  echo "the installer made no Start-menu entry"
  exit 1
fi
if ! "$wine" reg query "$key" /v QuietUninstallString </dev/null | grep -q 'uninstall.exe" /S'; then
  echo "the installer wrote no uninstaller's key $key"
  exit 1
fi
answer=$(timeout 120 "$wine" "$installed/kerbwise.exe" --version </dev/null 2>&1 | tr -d '\r')
if ! grep -qxF "Kerbwise ${version}" <<<"$answer"; then
  echo "the installed program's --version says: $answer"
  exit 1
fi
echo "--- installed by /S for the user, with a Start-menu entry and an uninstaller's key"

# The uninstaller runs from a copy of itself and returns at once: wait for what it removes.
timeout 300 "$wine" "$installed/uninstall.exe" /S </dev/null
for _ in $(seq 120); do
  [ ! -e "$installed" ] && break
  sleep 0.5
done
left=$(find "$users" -path '*Kerbwise*')
if [ -n "$left" ] || "$wine" reg query "$key" </dev/null >/dev/null 2>&1; then
  echo "the uninstaller left behind:"
  echo "$left"
  "$wine" reg query "$key" </dev/null || true
  exit 1
fi
echo "--- uninstalled by /S: no file, folder or key of it left"
