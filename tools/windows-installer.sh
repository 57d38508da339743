#!/usr/bin/env bash
# Makes the per-user installer of the Windows programs from the zip's folder
# (app/windows/kerbwise.nsi, with NSIS): it installs every file of the folder, and its
# uninstaller removes them. URL is the project's page, which the list of installed apps links
# to. tools/windows-zip-check.sh tries it under Wine.
#   bash tools/windows-installer.sh FOLDER VERSION URL INSTALLER
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath "$1")"
version="$2"
url="$3"
installer="$(realpath -m "$4")"
bash tools/install-deps.sh nsis
work="$(dirname "$installer")/installer"
rm -rf "$work" "$installer"
mkdir -p "$work"

# The folders and the files to install, Windows' way; the uninstaller is one of the files.
(cd "$folder" && find . -mindepth 1 -type d | sort) | sed 's|^\./||; s|/|\\|g' >"$work/folders"
(cd "$folder" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g' >"$work/files"
{
  cat "$work/files"
  echo uninstall.exe
} >"$work/installed"
# Every new file into the folder of new files.
{
  echo 'SetOutPath "${NEW}"'
  while read -r d; do echo "CreateDirectory \"\${NEW}\\$d\""; done <"$work/folders"
  while read -r f; do
    echo "File \"/oname=\${NEW}\\$f\" \"$folder/${f//\\//}\""
  done <"$work/files"
} >"$work/staged.nsh"
# Each old file aside, the new one into its place; a failure goes to the label "failed" with
# the file in $R2.
{
  echo 'CreateDirectory "${OLD}"'
  while read -r d; do
    echo "CreateDirectory \"\$INSTDIR\\$d\""
    echo "CreateDirectory \"\${OLD}\\$d\""
  done <"$work/folders"
  while read -r f; do
    echo "StrCpy \$R2 \"\$INSTDIR\\$f\""
    echo "IfFileExists \"\$INSTDIR\\$f\" 0 +3"
    echo "Rename \"\$INSTDIR\\$f\" \"\${OLD}\\$f\""
    echo 'IfErrors failed'
    echo "Rename \"\${NEW}\\$f\" \"\$INSTDIR\\$f\""
    echo 'IfErrors failed'
  done <"$work/installed"
} >"$work/swapped.nsh"
# Back as it was: an old file moved aside goes back in place of the new one; a new file with no
# old one, moved in already (no longer among the new files), is removed.
{
  while read -r f; do
    echo "IfFileExists \"\${OLD}\\$f\" 0 +4"
    echo "Delete \"\$INSTDIR\\$f\""
    echo "Rename \"\${OLD}\\$f\" \"\$INSTDIR\\$f\""
    echo 'Goto +3'
    echo "IfFileExists \"\${NEW}\\$f\" +2"
    echo "Delete \"\$INSTDIR\\$f\""
  done <"$work/installed"
  sort -r "$work/folders" | while read -r d; do
    echo "RMDir \"\${OLD}\\$d\""
    echo "RMDir \"\$INSTDIR\\$d\""
  done
  echo 'RMDir "${OLD}"'
} >"$work/restored.nsh"
# Each installed file removed; one that stays is named in $R2.
{
  while read -r f; do
    echo "Delete \"\$INSTDIR\\$f\""
    echo "IfFileExists \"\$INSTDIR\\$f\" 0 +2"
    echo "StrCpy \$R2 \"\$INSTDIR\\$f\""
  done <"$work/files"
  sort -r "$work/folders" | while read -r d; do echo "RMDir \"\$INSTDIR\\$d\""; done
} >"$work/uninstalled.nsh"
# What the list of installed apps shows as the size, in KiB.
bytes=$(find "$folder" -type f -printf '%s\n' | awk '{ sum += $1 } END { print sum }')
makensis -V2 -DVERSION="$version" -DURL="$url" -DSIZE=$(((bytes + 1023) / 1024)) \
  -DCOPYRIGHT="$(grep -m 1 '^Copyright' LICENSE)" -DORIGINAL_NAME="$(basename "$installer")" \
  -DSTAGED="$work/staged.nsh" -DSWAPPED="$work/swapped.nsh" -DRESTORED="$work/restored.nsh" \
  -DUNFILES="$work/uninstalled.nsh" -DICON="$PWD/app/windows/kerbwise.ico" \
  -DOUTFILE="$installer" app/windows/kerbwise.nsi
echo "--- $installer: $(du -k "$installer" | cut -f1) KiB"
