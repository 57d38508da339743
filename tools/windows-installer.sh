#!/usr/bin/env bash
# Makes the per-user installer of the Windows programs from the zip's folder
# (app/windows/kerbwise.nsi, with NSIS): it installs every file of the folder, and its
# uninstaller removes them. tools/windows-zip-check.sh tries it under Wine.
#   bash tools/windows-installer.sh FOLDER VERSION INSTALLER
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath "$1")"
version="$2"
installer="$(realpath -m "$3")"
bash tools/install-deps.sh nsis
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
