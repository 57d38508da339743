#!/usr/bin/env bash
# Fails when the manual page (app/kerbwise.1.in) or the Windows README.txt
# (tools/windows-readme.txt) has fallen out of step with README.md, the source of the user
# texts, when a text names a path or a link that leads nowhere, or when docs/cli.md or
# kerbwise-cli's manual page leaves out a command or an option of the program. CONTRIBUTING.md, "The user
# texts", says what is compared. Needs groff (groff-base), which renders the manual page as plain
# text.
set -euo pipefail
cd "$(dirname "$0")/.."

found=0
Fault() {
  echo "$1"
  found=1
}

# A text on one line, blanks run together, without Markdown's backticks.
Words() { tr -d '`' | tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'; }

# The manual page as plain ASCII on long lines: no hyphenation, no bold or underlining.
manual=$(groff -man -Tascii -rLL=2000n -rHY=0 -P-c -P-b -P-u app/kerbwise.1.in)

# README.md's opening: what lies between the title and the first picture or heading.
opening=$(awk 'NR > 1 && /^(#|!\[)/ { exit } NR > 1' README.md | Words)
description=$(awk '/^DESCRIPTION$/ { inside = 1; next } inside && /^[A-Z]/ { exit } inside' \
  <<<"$manual" | Words)
windows=$(awk 'past { print } /^====/ { past = 1 }' tools/windows-readme.txt | Words)
# Where a text parts from the opening: the next words of each.
Parting() {
  local -a ours theirs
  read -ra ours <<<"$opening"
  read -ra theirs <<<"$1"
  local i=0
  while [ "$i" -lt "${#ours[@]}" ] && [ "${ours[$i]}" = "${theirs[$i]:-}" ]; do i=$((i + 1)); done
  echo "  README.md: ${ours[*]:$i:8}"
  echo "  $2: ${theirs[*]:$i:8}"
}
[ -n "$opening" ] || Fault "README.md: no text between the title and the first picture or heading"
if [[ $description != "$opening"* ]]; then
  Fault "app/kerbwise.1.in: DESCRIPTION does not open with README.md's opening, word for word"
  Parting "$description" "the manual page"
fi
if [[ $windows != "$opening"* ]]; then
  Fault "tools/windows-readme.txt: the text under the title is not README.md's opening, word for word"
  Parting "$windows" README.txt
fi

# The texts the manual page quotes are the window's own: quoted alike in README.md, and a
# literal of the program's source.
readme=$(Words <README.md)
program=()
for folder in common filesystem trackfiles workspace ui app; do
  [ -d "$folder" ] && program+=("$folder")
done
while IFS= read -r quoted; do
  [[ $readme == *"$quoted"* ]] ||
    Fault "app/kerbwise.1.in quotes $quoted, which README.md does not quote"
  grep -rqF --include='*.cpp' --include='*.h' -e "$quoted" "${program[@]}" ||
    Fault "app/kerbwise.1.in quotes $quoted, which no source file of the program holds"
done < <(grep -o '"[^"]*"' <<<"$manual" | sort -u)

# Paths in the project, written from its folder: a name under one of its folders or one of its
# own files, with no placeholder (<target>) or pattern (*) in it.
project='^(\.ci|app|bench|cli|cmake|common|debian|docs|filesystem|fuzz|tests|tools|trackfiles|ui|workspace)/[^<>*]+$'
project+='|^(CMakeLists\.txt|CMakePresets\.json|LICENSE|README\.md|CONTRIBUTING\.md|\.clang-format|\.clang-tidy)$'
CheckPaths() {  # the file the words of standard input come from
  local word
  while IFS= read -r word; do
    word=${word#[(\"]}
    while [[ $word == *[.,\;:\)\"] ]]; do word=${word%?}; done
    if [[ $word =~ $project ]] && [ ! -e "$word" ]; then
      Fault "$1 names $word, which does not exist"
    fi
  done < <(tr -s '[:space:]' '\n')
}

# The anchor that a Markdown heading gets: lower case, blanks as dashes, no punctuation.
Anchors() { sed -n 's/^#\{1,6\} //p' "$1" | tr '[:upper:] ' '[:lower:]-' | tr -cd 'a-z0-9_\n-'; }

for file in README.md CONTRIBUTING.md docs/*.md; do
  # Words in backticks and in the indented lines of commands.
  CheckPaths "$file" < <(grep -o '`[^`]*`' "$file" | tr -d '`'; grep '^    ' "$file" || true)
  # Links, from the page's own folder; addresses aside.
  while IFS= read -r link; do
    [[ $link =~ ^[a-z]+: ]] && continue
    target=${link%%#*}
    page="$(dirname "$file")/$target"
    [ -n "$target" ] || page=$file
    if [ ! -e "$page" ]; then
      Fault "$file links to $target, which does not exist"
    elif [[ $link == *'#'* ]] && ! Anchors "$page" | grep -qxF -e "${link#*#}"; then
      Fault "$file links to $link, whose page has no heading for ${link#*#}"
    fi
  done < <(grep -o '\]([^)]*)' "$file" | sed 's/^](//; s/)$//' || true)
done
CheckPaths app/kerbwise.1.in < <(sed 's/\\-/-/g' app/kerbwise.1.in)
CheckPaths cli/kerbwise-cli.1.in < <(sed 's/\\-/-/g' cli/kerbwise-cli.1.in)
CheckPaths tools/windows-readme.txt <tools/windows-readme.txt

# Every command and alias that kerbwise-cli's parser knows (its --help lists them) is told of in
# docs/cli.md and in its manual page.
cliManual=$(groff -man -Tascii -rLL=2000n -rHY=0 -P-c -P-b -P-u cli/kerbwise-cli.1.in)
while read -r word; do
  grep -qF -e "$word" docs/cli.md || Fault "docs/cli.md does not tell of kerbwise-cli's $word"
  grep -qF -e "$word" <<<"$cliManual" || Fault "cli/kerbwise-cli.1.in does not tell of kerbwise-cli's $word"
done < <(grep -oE '(add_subcommand|alias)\("[a-z]+"' cli/program.cpp |
  sed 's/.*("//; s/"$//' | sort -u)

# The long options of kerbwise-cli, as its --help lists them from cli/program.cpp (--help is
# the parser's own), are those its manual page and docs/cli.md describe, and no others.
# An option stands alone: not the end of a word, as the linker's -Wl,--gc-sections is.
Options() { grep -oE -- '(^|[^[:alnum:],=-])--[a-z][a-z-]*' | sed 's/^[^-]*//' | sort -u; }
help=$({ grep -o '"--[a-z][a-z-]*"' cli/program.cpp | tr -d '"'; echo --help; } | Options)
for text in cli/kerbwise-cli.1.in docs/cli.md; do
  described=$(sed 's/\\-/-/g' "$text" | Options)
  while IFS= read -r option; do
    Fault "$text does not describe $option, which kerbwise-cli --help lists"
  done < <(comm -23 <(echo "$help") <(echo "$described"))
  while IFS= read -r option; do
    Fault "$text describes $option, which kerbwise-cli --help does not list"
  done < <(comm -13 <(echo "$help") <(echo "$described"))
done

if [ "$found" -ne 0 ]; then
  echo "README.md is the source of the user texts: bring the manual page and README.txt in step with it."
  exit 1
fi
echo "The manual page and README.txt are in step with README.md, and every path and link they name exists"
