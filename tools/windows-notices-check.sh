#!/usr/bin/env bash
# Checks an unpacked Windows zip's notices against what its kerbwise.exe holds: every part of
# tools/windows-notices.txt that the program shows (strings kerbwise.exe) must be named in
# NOTICES.txt, with its licence file in the zip holding the part's text, and NOTICES.txt must
# name no part the program does not hold. A source path of the runtime or of Qt's bundled
# code in the program that no part's text covers is a part the list lacks.
#   bash tools/windows-notices-check.sh FOLDER
set -euo pipefail
folder="$1"
parts="$(dirname "$0")/windows-notices.txt"
held=$(strings -n 6 "$folder/kerbwise.exe")
notices=$(tr -d '\r' <"$folder/NOTICES.txt")
failed=0
markers=()
while IFS=$'\t' read -r part marker file text _; do
  markers+=("$marker")
  named=0
  grep -qxF -- "- $part" <<<"$notices" && named=1
  if ! grep -qF -- "$marker" <<<"$held"; then
    if [ $named = 1 ]; then
      echo "NOTICES.txt names $part, which kerbwise.exe does not hold (no \"$marker\")"
      failed=1
    fi
    continue
  fi
  if [ $named = 0 ]; then
    echo "kerbwise.exe holds $part (\"$marker\"), which NOTICES.txt does not name"
    failed=1
  fi
  licence="$folder/${file//\\//}"
  if ! grep -qF -- "$text" "$licence" 2>/dev/null; then
    echo "the licence of $part, $file, is missing from the zip or lacks \"$text\""
    failed=1
  fi
done < <(grep -v '^#' "$parts")
while read -r path; do
  covered=0
  for marker in "${markers[@]}"; do
    case "$path/" in "$marker"* | *"/$marker"*) covered=1 ;; esac
  done
  if [ $covered = 0 ]; then
    echo "kerbwise.exe holds code from $path, which no part of $parts covers"
    failed=1
  fi
done < <(grep -oE '(mingw-w64-crt|mingw-w64-libraries/[A-Za-z0-9_-]+|lib[a-z+]*-v3|3rdparty/[A-Za-z0-9_-]+)' <<<"$held" | sort -u)
[ $failed = 0 ] || exit 1
echo "--- NOTICES.txt names every third-party part that kerbwise.exe holds, each with its licence"
