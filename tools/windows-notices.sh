#!/usr/bin/env bash
# The notices of the Windows zip's folder, from what its two programs hold (strings of
# kerbwise.exe and kerbwise-cli.exe) and the parts of tools/windows-notices.txt.
#   bash tools/windows-notices.sh write FOLDER VERSION
# prints NOTICES.txt (Unix line ends): each part that a program holds, with the programs that
# hold it and what the list says of it.
#   bash tools/windows-notices.sh check FOLDER
# fails unless NOTICES.txt names every part that a program holds, with exactly the programs
# that hold it and its licence file in the folder holding the part's text, and names no part
# that no program holds or the list lacks; a source path of the runtime or of Qt's bundled code
# in a program that no part's texts cover is a part the list lacks.
set -euo pipefail
command="$1"
folder="$2"
parts="$(dirname "$0")/windows-notices.txt"
programs=(kerbwise.exe kerbwise-cli.exe)
declare -A held
for program in "${programs[@]}"; do
  if [ ! -f "$folder/$program" ]; then
    echo "$folder has no $program"
    exit 1
  fi
  held[$program]=$(strings -n 6 "$folder/$program")
done

# The programs that hold a part shown by any of the texts MARKERS (separated by "|"), as
# NOTICES.txt names them: "kerbwise.exe", "kerbwise.exe and kerbwise-cli.exe", or nothing.
Holders() {
  local program marker found=()
  for program in "${programs[@]}"; do
    while read -r -d '|' marker; do
      if grep -qF -- "$marker" <<<"${held[$program]}"; then
        found+=("$program")
        break
      fi
    done <<<"$1|"
  done
  [ ${#found[@]} = 0 ] || echo "${found[*]}" | sed 's/ / and /g'
}
# A part's line in NOTICES.txt.
Named() { echo "- $1, in $2"; }

if [ "$command" = write ]; then
  version="$3"
  {
    echo "Kerbwise ${version} for Windows:" \
      "the third-party parts in kerbwise.exe and kerbwise-cli.exe"
    echo
    echo "Besides Kerbwise's own code (LICENSE.txt), the two programs hold these parts, each"
    echo "under its own licence, whose text is in the file named beside it:"
    echo
    while IFS=$'\t' read -r part markers _ _ says; do
      holders=$(Holders "$markers")
      if [ -n "$holders" ]; then
        Named "$part" "$holders"
        fold -s -w 88 <<<"$says" | sed 's/ *$//; s/^/  /'
        echo
      fi
    done < <(grep -v '^#' "$parts")
  }
  exit 0
fi

notices=$(tr -d '\r' <"$folder/NOTICES.txt")
failed=0
all_markers=()
listed=()
while IFS=$'\t' read -r part markers file text _; do
  listed+=("$part")
  IFS='|' read -r -a some <<<"$markers"
  all_markers+=("${some[@]}")
  holders=$(Holders "$markers")
  named=$(grep -F -- "- $part, in " <<<"$notices" || true)
  if [ -z "$holders" ]; then
    if [ -n "$named" ]; then
      echo "NOTICES.txt names $part, which no program holds (no \"$markers\")"
      failed=1
    fi
    continue
  fi
  if [ "$named" != "$(Named "$part" "$holders")" ]; then
    echo "$holders holds $part (\"$markers\"), but NOTICES.txt says: ${named:-nothing of it}"
    failed=1
  fi
  licence="$folder/${file//\\//}"
  if ! grep -qF -- "$text" "$licence" 2>/dev/null; then
    echo "the licence of $part, $file, is missing from the folder or lacks \"$text\""
    failed=1
  fi
done < <(grep -v '^#' "$parts")
# The source paths of the runtime and of Qt's bundled code that a program's strings show.
source_paths='(mingw-w64-crt|mingw-w64-libraries/[A-Za-z0-9_-]+|lib[a-z+]*-v3|'
source_paths+='3rdparty/[A-Za-z0-9_-]+)'
while read -r part; do
  if ! printf '%s\n' "${listed[@]}" | grep -qxF -- "$part"; then
    echo "NOTICES.txt names $part, which $parts does not list"
    failed=1
  fi
done < <(sed -n 's/^- \(.*\), in .*/\1/p' <<<"$notices")
for program in "${programs[@]}"; do
  while read -r path; do
    covered=0
    for marker in "${all_markers[@]}"; do
      case "$path/" in "$marker"* | *"/$marker"*) covered=1 ;; esac
    done
    if [ $covered = 0 ]; then
      echo "$program holds code from $path, which no part of $parts covers"
      failed=1
    fi
  done < <(grep -oE "$source_paths" <<<"${held[$program]}" | sort -u)
done
[ $failed = 0 ] || exit 1
echo "--- NOTICES.txt names every third-party part of kerbwise.exe and kerbwise-cli.exe," \
  "each with its licence"
