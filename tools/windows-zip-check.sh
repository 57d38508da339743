#!/usr/bin/env bash
# Uses the Windows programs as a person would, under Wine on an Xvfb display of its own: unpacks
# the zip into an empty folder, checks its notices (tools/windows-notices.sh), has both
# programs answer --version there and kerbwise-cli.exe read a track length; has its kerbwise.exe
# crash on purpose (KERBWISE_TEST_CRASH) and checks that it leaves a minidump and a box; then
# starts its kerbwise.exe and fails unless its window titled "Kerbwise" shows within three
# minutes. Then,
# through Windows' own file dialog, loads a track length and reads the FB values from files in
# a folder whose name goes beyond ASCII, edits a value in the cell editor (which must draw the
# text typed), writes it into the track object file and checks that file byte by byte, and
# closes the window. Started with a track object file, kerbwise.exe must read it, and started
# with a file of neither kind and no console, say why in a box. Pictures of the window as it
# opened and after the write go beside the zip (windows-start.png, windows-screenshot.png).
# Given the installer, it then installs it with /S for the user of the Wine prefix, checks the
# files, the Start-menu entry and the uninstaller's key with its values (the project's page URL
# among them) and Kerbwise in "Open with" for .3do and .trk files, leaving another program's
# choice for .3do files as it was; tries both programs, uses the installed kerbwise.exe in the
# same way and opens a track object file with the command "Open with" runs. With
# the installed kerbwise.exe running, an install with /S and one through the installer's window
# whose question is answered with Cancel must fail and leave the folder byte for byte as it was,
# and one answered with Retry after the program was closed must install; with a file of the
# folder held open by another program, an install must fail and leave the folder as it was; an
# uninstall with /S with kerbwise.exe running must fail and change nothing. Last, it uninstalls
# with /S and checks that no file, folder or key of it is left, in %TEMP% neither, and that the
# other program's choice for .3do files is still as it was.
#   bash tools/windows-zip-check.sh ZIP VERSION [INSTALLER URL]
set -euo pipefail
cd "$(dirname "$0")/.."
zip="$(realpath "$1")"
version="$2"
installer="${3:+$(realpath "$3")}"
url="${4:-}"
out="$(dirname "$zip")"
name="$(basename "$zip" .zip)"
bash tools/install-deps.sh wine64 xvfb xdotool imagemagick python3 binutils

unpacked="$out/unpacked"
tracks="$out/tracks/Pistes d'été"
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
bash tools/windows-notices.sh check "$unpacked/$name"

# Fresh tracks for each use of a program:
# A track file of 4830 m and a track object file of 32 FB records, laid out by hand: the
# magic, the marker 16, the count, four words a record (Forward1, Forward2, Back1, Back2) in
# file units, 19685 to the metre.
MakeTracks() {
  rm -rf "$out/tracks"
  mkdir -p "$tracks"
  python3 - "$tracks" <<'EOF'
import struct, sys
folder = sys.argv[1]
with open(f"{folder}/speedway.trk", "wb") as f:
    f.write(b"KART" + struct.pack("<ii", 3000, 4830 * 19685))
words = []
for k in range(32):
    forward1, back1 = 120 + 7 * (k % 5), 95 - 3 * (k % 4)
    forward2, back2 = 140 + 11 * (k % 3), 80 + 5 * (k % 6)
    words += [forward1 * 19685, forward2 * 19685, back1 * 19685, back2 * 19685]
block = struct.pack(f"<ii{len(words)}i", 16, len(words), *words)
with open(f"{folder}/speedway.3do", "wb") as f:
    f.write(b"4OD3" + bytes(36) + block + bytes(8))
EOF
  cp "$tracks/speedway.3do" "$out/tracks/speedway.3do"
}

# Wine's server must have been started with the display it is to use.
exec 3>"$out/xvfb-display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
source tools/wine.sh "$out/wineprefix"
# The installer's Start-menu entry stays in the prefix: none reaches the host's desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
trap 'StopWine; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -s "$out/xvfb-display" ] && break
  sleep 0.2
done
if [ ! -s "$out/xvfb-display" ]; then
  echo "Xvfb did not start:"
  cat "$out/xvfb.log"
  exit 1
fi
export DISPLAY=":$(cat "$out/xvfb-display")"
StartWine

# What the display shows, for a check that gives up: the titles of the visible windows and a
# picture of the screen beside the zip (windows-failure.png).
ShowWhatIsThere() {
  local id
  echo "Visible windows:" >&2
  for id in $(VisibleWindows); do
    echo "  $id \"$(xdotool getwindowname "$id" 2>/dev/null || true)\"" >&2
  done
  import -window root "$out/windows-failure.png" 2>/dev/null || true
  echo "The screen: $out/windows-failure.png; the program's output:" >&2
  cat "$out/program.log" >&2
}
# The visible windows; a window that goes while they are listed may cut the list short.
VisibleWindows() { xdotool search --onlyvisible --name '.*' 2>/dev/null | sort || true; }
# Gives the id of a visible window of that exact title, or nothing.
WindowTitled() { xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -n 1 || true; }
# Waits up to SECONDS for a visible window of that exact title, and gives its id. The limits
# are generous: on a loaded machine Wine may take a long while to draw a window.
WaitForWindow() {
  local title="$1" seconds="$2" found
  for _ in $(seq "$seconds"); do
    found=$(WindowTitled "$title")
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 1
  done
  echo "No window \"$title\" within $seconds s" >&2
  ShowWhatIsThere
  return 1
}
# Presses the focused button, waits for the file dialog (a window more, with no title, there
# on two looks a second apart), chooses PATH in it, and waits until the window's caption is
# TITLE. Keys typed before the dialog's name field has the focus are lost, so while the dialog
# stays open without that caption, the name is typed again over what the field holds.
ChooseInDialog() {
  local path="$1" title="$2" before added
  sleep 1
  before=$(VisibleWindows)
  xdotool key space
  for _ in $(seq 120); do
    sleep 1
    added=$(comm -13 <(echo "$before") <(VisibleWindows))
    [ -n "$added" ] || continue
    sleep 1
    [ "$added" = "$(comm -13 <(echo "$before") <(VisibleWindows))" ] && break
    added=
  done
  if [ -z "$added" ]; then
    echo "No file dialog within 120 s" >&2
    ShowWhatIsThere
    return 1
  fi
  for attempt in 1 2 3 4 5 6; do
    if [ "$attempt" -gt 1 ]; then
      # A box over the dialog (a name that does not exist) is closed with its OK first.
      [ "$(comm -13 <(echo "$before") <(VisibleWindows) | wc -l)" -gt "$(echo "$added" | wc -l)" ] &&
        xdotool key Return && sleep 1
      xdotool key Home shift+End
    fi
    xdotool type --delay 20 "$(basename "$path")"
    xdotool key Return
    for _ in $(seq 20); do
      sleep 1
      [ -n "$(WindowTitled "$title")" ] && return 0
    done
    echo "No window \"$title\" 20 s after typing the name (try $attempt)" >&2
  done
  ShowWhatIsThere
  return 1
}
# The editor's place in a picture of the window, or nothing while it is not drawn.
EditorPlace() {
  import -window "$window" "$out/editor.png"
  convert "$out/editor.png" -fill black +opaque 'srgb(192,192,255)' \
    -fill white -opaque 'srgb(192,192,255)' -format '%@' info: | grep -v '^0x0' || true
}
# The colours inside the editor: its blue and the grey of its frame alone, four at most, where
# it shows no text.
EditorColours() {
  convert "$out/editor.png" -crop "$1" +repage -format '%k' info:
}
# The track object file must be as it was but for Forward1 of the second record, at 48 + 16
# (the marker lies at 40): every other word is written back as it was stored.
expect_write='import struct, sys
before, now = (open(name, "rb").read() for name in sys.argv[1:])
sys.exit(now != before[:64] + struct.pack("<i", 777 * 19685) + before[68:])'

# Both programs of FOLDER answer --version with the full version, without a window, and
# kerbwise-cli.exe reads the track length of a file in the folder named beyond ASCII, given
# its whole Windows path.
CheckPrograms() {
  local folder="$1" program answer expected track
  for program in kerbwise.exe kerbwise-cli.exe; do
    expected="Kerbwise ${version}"
    [ "$program" = kerbwise.exe ] || expected="kerbwise-cli ${version}"
    answer=$(timeout 120 "$wine" "$folder/$program" --version </dev/null 2>&1 | tr -d '\r')
    if [ "$answer" != "$expected" ]; then
      echo "$folder/$program --version says: $answer"
      exit 1
    fi
  done
  MakeTracks
  track="Z:${tracks//\//\\}\\speedway.trk"
  answer=$(timeout 120 "$wine" "$folder/kerbwise-cli.exe" length "$track" </dev/null 2>&1 |
    tr -d '\r')
  if [ "$answer" != 4830 ]; then
    echo "$folder/kerbwise-cli.exe length says of $tracks/speedway.trk: $answer"
    exit 1
  fi
  echo "--- kerbwise.exe and kerbwise-cli.exe of $folder say version $version;" \
    "kerbwise-cli.exe read 4830 m from $tracks"
}

# Uses the kerbwise.exe of FOLDER through its window, on fresh tracks; the pictures' names end
# in SUFFIX.
UseWindow() {
  local folder="$1" suffix="$2"
  MakeTracks
  # Started in the folder of the tracks, so that its file dialog opens there first and only the
  # files' own names are typed: xdotool types a character that the keyboard map lacks by
  # mapping a spare key to it for a moment, and on a loaded machine Wine may read the key after
  # the map was put back, so the "é" of the folder's name went missing.
  (cd "$tracks" && exec "$wine" "$folder/kerbwise.exe" </dev/null >"$out/program.log" 2>&1) &
  program=$!

  window=$(WaitForWindow "Kerbwise" 180)
  sleep 2
  import -window "$window" "$out/windows-start${suffix}.png"
  echo "--- the window of $folder/kerbwise.exe is open"

  xdotool windowfocus "$window"
  sleep 1
  xdotool key Tab  # from the grid past the disabled read to "Get Track Length from .trk"
  ChooseInDialog "$tracks/speedway.trk" "Kerbwise speedway.trk"
  window=$(WaitForWindow "Kerbwise speedway.trk" 60)
  xdotool key shift+Tab  # "Read FB Values from 3DO"
  ChooseInDialog "$tracks/speedway.3do" "Kerbwise speedway.trk speedway.3do"
  window=$(WaitForWindow "Kerbwise speedway.trk speedway.3do" 60)
  echo "--- track length and FB values read through the file dialog from $tracks"

  # Forward1 of the second record, at Wine's 96 dpi: the grid lies 9 pixels in, its columns
  # are 1000 twips (67 pixels) wide, its rows 16 pixels high. The cell editor, light blue, opens
  # over the cell.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 177)) $((Y + 49)) click 1
  editor=
  for _ in $(seq 60); do
    sleep 1
    editor=$(EditorPlace)
    [ -n "$editor" ] && break
  done
  if [ -z "$editor" ]; then
    echo "No cell editor within 60 s of the click" >&2
    ShowWhatIsThere
    exit 1
  fi
  xdotool type --delay 50 777
  colours=0
  for _ in $(seq 60); do
    sleep 1
    editor=$(EditorPlace)
    [ -n "$editor" ] && colours=$(EditorColours "$editor")
    [ "$colours" -gt 4 ] && break
  done
  if [ "$colours" -le 4 ]; then
    echo "The cell editor (${editor:-gone}) shows no text: $colours colours" >&2
    ShowWhatIsThere
    exit 1
  fi
  xdotool key Return
  xdotool key Tab Tab Tab space  # from the grid to "Write FB Values to 3DO"
  written=1
  for _ in $(seq 120); do
    python3 -c "$expect_write" "$out/tracks/speedway.3do" "$tracks/speedway.3do" &&
      written=0 && break
    sleep 1
  done
  if [ "$written" != 0 ]; then
    echo "speedway.3do does not hold 777 m in the second record and the rest as it was" >&2
    ShowWhatIsThere
    exit 1
  fi
  sleep 1
  import -window "$window" "$out/windows-screenshot${suffix}.png"
  echo "--- 777 m written into the second record of speedway.3do"

  xdotool key alt+F4
  for _ in $(seq 120); do
    kill -0 "$program" 2>/dev/null || break
    sleep 1
  done
  if kill -0 "$program" 2>/dev/null; then
    echo "The program did not end when its window was closed"
    exit 1
  fi
  wait "$program"
  echo "--- the window closed and the program ended; pictures in $out"
}

# Starts PROGRAM (a Windows path or a path here) with the track object file, as a file manager
# does with a file opened with it, and waits until the window has read it: without a track
# length, its caption is then "Kerbwise speedway.3do". The window is then closed.
ReadGiven() {
  local program_file="$1"
  MakeTracks
  (cd "$out" && exec "$wine" "$program_file" "Z:${tracks//\//\\}\\speedway.3do" </dev/null \
    >"$out/program.log" 2>&1) &
  program=$!
  window=$(WaitForWindow "Kerbwise speedway.3do" 180)
  xdotool windowfocus --sync "$window" key alt+F4
  wait "$program"
  echo "--- $program_file started with speedway.3do read it"
}

# Closes the box BOX of the kerbwise.exe started last ($program) and waits for the program to
# end, its status then in closedStatus; fails, saying what the program was (WHAT), if it does
# not end.
CloseBoxAndWait() {
  local box="$1" what="$2"
  closedStatus=0
  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 60); do
    kill -0 "$program" 2>/dev/null || break
    sleep 1
  done
  if kill -0 "$program" 2>/dev/null; then
    echo "kerbwise.exe $what did not end when its box was closed"
    ShowWhatIsThere
    exit 1
  fi
  wait "$program" || closedStatus=$?
}

# kerbwise.exe of FOLDER started with a name of neither kind, with no console and no stream to
# print to (start.exe gives a program with a window none): a box says why, and once it is closed
# the program ends with status 2, which start.exe /wait gives back.
RefusedInABox() {
  local folder="$1" box status=0
  (cd "$out" && exec "$wine" start /wait /unix "$folder/kerbwise.exe" notes.txt </dev/null \
    >/dev/null 2>&1) &
  program=$!
  box=$(WaitForWindow "Kerbwise" 180)
  import -window root "$out/windows-refused.png"
  CloseBoxAndWait "$box" "with a name of neither kind"
  status=$closedStatus
  if [ "$status" != 2 ]; then
    echo "kerbwise.exe with a name of neither kind ended with status $status, not 2"
    exit 1
  fi
  echo "--- kerbwise.exe started with a name of neither kind and no console said why in a box" \
    "and ended with status 2"
}

# Fails, with what STEP was, unless the status is the one EXPECTED (0, or "failure").
ExpectStatus() {
  local step="$1" expected="$2" status="$3"
  if ! [[ $status =~ ^[0-9]+$ ]] || { [ "$expected" = 0 ] && [ "$status" != 0 ]; } ||
    { [ "$expected" != 0 ] && [ "$status" = 0 ]; }; then
    echo "$step: status $status, not ${expected}"
    exit 1
  fi
}

# kerbwise.exe made to crash, as only the tests do: a minidump in the user's temporary folder
# and a box that says where it is; closed, the program ends with the crash's status. (The words
# are kerbwise-cli.exe's, which its tests read; windows-crash.png shows the box.)
CheckCrashReport() {
  local folder="$1" box status=0 reports
  find "$WINEPREFIX/drive_c/users" -name 'kerbwise-*.dmp' -delete
  (cd "$out" && KERBWISE_TEST_CRASH=kerbwise exec "$wine" "$folder/kerbwise.exe" </dev/null \
    >"$out/program.log" 2>&1) &
  program=$!
  box=$(WaitForWindow "Kerbwise" 180)
  reports=$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/kerbwise-*.dmp')
  if [ "$(echo "$reports" | grep -c .)" != 1 ] || [ "$(head -c 4 "$reports")" != MDMP ]; then
    echo "kerbwise.exe made to crash left no single minidump in the user's temporary folder:"
    echo "$reports"
    exit 1
  fi
  sleep 1
  import -window root "$out/windows-crash.png"
  CloseBoxAndWait "$box" "made to crash"
  status=$closedStatus
  ExpectStatus "kerbwise.exe made to crash" failure $status
  echo "--- kerbwise.exe made to crash left $(basename "$reports") and said so in a box"
}

CheckPrograms "$unpacked/$name"
CheckCrashReport "$unpacked/$name"
UseWindow "$unpacked/$name" ""
ReadGiven "$unpacked/$name/kerbwise.exe"
RefusedInABox "$unpacked/$name"
[ -n "$installer" ] || exit 0

# The installer, for the user of the Wine prefix, and what it leaves behind when uninstalled.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kerbwise'
users="$WINEPREFIX/drive_c/users"
setup_title="Kerbwise ${version} Setup"
# A value of the uninstaller's key, or nothing.
# Wine's reg now and then ends having printed nothing, so an empty answer is asked again.
KeyValue() {
  local value=""
  for _ in 1 2 3; do
    value=$("$wine" reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
      sed -n "s/^ *$1 *REG_[A-Z]* *//p")
    [ -n "$value" ] && break
  done
  printf '%s\n' "$value"
}
# The installed folder as it is now, and whether it is still byte for byte the same.
TakeSnapshot() {
  rm -rf "$out/snapshot"
  cp -a "$installed" "$out/snapshot"
}
ExpectUnchanged() {
  if ! diff -r "$out/snapshot" "$installed"; then
    echo "$1 changed the installed folder"
    exit 1
  fi
  if [ -n "$(find "$installed" -path '*~kerbwise-*')" ]; then
    echo "$1 left the folders of new or old files"
    exit 1
  fi
}
ExpectInstalled() {
  if ! diff -r "$unpacked/$name" "$installed" --exclude=uninstall.exe ||
    [ ! -f "$installed/uninstall.exe" ]; then
    echo "$1: the installed folder does not hold the zip's files and an uninstaller"
    exit 1
  fi
}
# The installed kerbwise.exe, running with its window until StopProgram. (WaitForWindow gives up
# when $program has ended.)
StartProgram() {
  (cd "$out" && exec "$wine" "$installed/kerbwise.exe" </dev/null >"$out/program.log" 2>&1) &
  running=$!
  program=$running
  WaitForWindow "Kerbwise" 180 >/dev/null
}
StopProgram() {
  kill "$running"
  wait "$running" || true
}
# The installer with its window: its folder page, whose Install is pressed, then the question
# whether to retry, a second window of the installer's title.
AskedByTheInstaller() {
  local page
  rm -f "$out/setup.status"
  (
    status=0
    timeout 600 "$wine" "$installer" </dev/null >"$out/setup.log" 2>&1 || status=$?
    echo "$status" >"$out/setup.status"
  ) &
  setup=$!
  program=$setup
  page=$(WaitForWindow "$setup_title: Installation Folder" 120)
  xdotool windowfocus --sync "$page" key Return
  for _ in $(seq 120); do
    box=$(WindowTitled "$setup_title")
    [ -n "$box" ] && return 0
    sleep 1
  done
  echo "The installer asked nothing within 120 s" >&2
  ShowWhatIsThere
  exit 1
}
# Waits until the installer has ended, and gives its status in setup_status.
WaitForSetup() {
  wait "$setup" || true
  setup_status=$(cat "$out/setup.status")
}

# Another program's choice for .3do files, which Kerbwise's "Open with" leaves as it is.
classes='HKCU\Software\Classes'
"$wine" reg add "$classes\.3do" /ve /d Other.3do /f </dev/null >/dev/null
"$wine" reg add "$classes\.3do\OpenWithProgids" /v Other.3do /d "" /f </dev/null >/dev/null
# Whether the key, or its value, is there.
Registered() { "$wine" reg query "$classes\\$1" ${2:+/v "$2"} </dev/null >/dev/null 2>&1; }
OtherChoiceStays() {
  "$wine" reg query "$classes\.3do" /ve </dev/null 2>/dev/null | tr -d '\r' |
    grep -q 'REG_SZ *Other\.3do$' && Registered '.3do\OpenWithProgids' Other.3do
}
# Each key and value of Kerbwise in "Open with", named with the value or "" for a key alone.
OpenWith() {
  printf '%s\n' 'Applications\kerbwise.exe\shell\open\command:' 'Kerbwise.3do\shell\open\command:' \
    'Kerbwise.trk\shell\open\command:' '.3do\OpenWithProgids:Kerbwise.3do' \
    '.trk\OpenWithProgids:Kerbwise.trk' '.3do\OpenWithList\kerbwise.exe:' \
    '.trk\OpenWithList\kerbwise.exe:'
}

today=$(date +%Y%m%d)
timeout 300 "$wine" "$installer" /S </dev/null
installed=$(find "$users" -path '*/AppData/Local/Programs/Kerbwise' -type d)
if [ -z "$installed" ]; then
  echo "the installer did not install into the user's programs"
  find "$users" -path '*Programs*' | head -40
  exit 1
fi
ExpectInstalled "the installer"
if [ -z "$(find "$users" -name Kerbwise.lnk -path '*Start Menu/Programs/*')" ]; then
  echo "the installer made no Start-menu entry"
  exit 1
fi
location=$(KeyValue InstallLocation)
size_kib=$(($(find "$unpacked/$name" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') / 1024))
for value in "UninstallString \"$location\\uninstall.exe\" _?=$location" \
  "QuietUninstallString \"$location\\uninstall.exe\" /S _?=$location" \
  "URLInfoAbout $url" "HelpLink $url" "DisplayVersion $version"; do
  found=$(KeyValue "${value%% *}")
  if [ "$found" != "${value#* }" ]; then
    echo "the uninstaller's key has ${value%% *} \"$found\", not \"${value#* }\""
    exit 1
  fi
done
date=$(KeyValue InstallDate)
if [ "$date" != "$today" ] && [ "$date" != "$(date +%Y%m%d)" ]; then
  echo "the uninstaller's key has InstallDate \"$date\", not $today"
  exit 1
fi
estimated=$(($(KeyValue EstimatedSize)))
if [ "$estimated" -lt "$size_kib" ] || [ "$estimated" -gt $((size_kib + 1)) ]; then
  echo "the uninstaller's key has EstimatedSize $estimated KiB; the files take $size_kib KiB"
  exit 1
fi
echo "--- installed by /S for the user, with a Start-menu entry and an uninstaller's key" \
  "whose values are right"
while IFS=: read -r path value; do
  if ! Registered "$path" "$value"; then
    echo "the installer did not register $path${value:+, value $value}"
    exit 1
  fi
done < <(OpenWith)
if ! OtherChoiceStays; then
  echo "the installer changed another program's choice for .3do files"
  exit 1
fi
opens=$("$wine" reg query "$classes\Applications\kerbwise.exe\shell\open\command" /ve \
  </dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
if [ "$opens" != "\"$location\\kerbwise.exe\" \"%1\"" ]; then
  echo "\"Open with\" runs $opens"
  exit 1
fi
echo "--- Kerbwise is in \"Open with\" for .3do and .trk files; another program's choice stays"
CheckPrograms "$installed"
UseWindow "$installed" -installed
ReadGiven "$location\\kerbwise.exe"

# An installed file that the zip does not hold as it is, so that a new install shows.
echo "changed" >>"$installed/README.txt"
TakeSnapshot
StartProgram
status=0
timeout 300 "$wine" "$installer" /S </dev/null || status=$?
ExpectStatus "an install by /S while kerbwise.exe runs" failure $status
ExpectUnchanged "an install by /S while kerbwise.exe runs"
AskedByTheInstaller
import -window root "$out/installer-question.png"
# Under Wine the box takes no Escape: Tab goes from Retry to Cancel.
xdotool windowfocus --sync "$box" key Tab Return
WaitForSetup
ExpectStatus "an install whose question was answered with Cancel" failure "$setup_status"
ExpectUnchanged "an install whose question was answered with Cancel"
echo "--- with kerbwise.exe running, an install by /S and one cancelled at the question" \
  "failed and changed nothing"
AskedByTheInstaller
StopProgram
xdotool windowfocus --sync "$box" key Return
done_page=$(WaitForWindow "$setup_title: Completed" 120)
xdotool windowfocus --sync "$done_page" key Return
WaitForSetup
ExpectStatus "an install retried after kerbwise.exe was closed" 0 "$setup_status"
ExpectInstalled "an install retried after kerbwise.exe was closed"
echo "--- retried after kerbwise.exe was closed, the install replaced every file"

# A file late in the order of replacing held open by another program: the files before it are
# replaced, then put back.
echo "changed" >>"$installed/README.txt"
TakeSnapshot
x86_64-w64-mingw32-gcc -municode -O2 -Wall -Werror -o "$out/windows-hold-file.exe" \
  tools/windows-hold-file.c
held=$(cd "$unpacked/$name" && find . -type f | sort | tail -n 1)
held=${held#./}
"$wine" "$out/windows-hold-file.exe" "$location\\${held//\//\\}" </dev/null >"$out/hold.log" 2>&1 &
holder=$!
for _ in $(seq 60); do
  grep -q held "$out/hold.log" && break
  sleep 1
done
if ! grep -q held "$out/hold.log"; then
  echo "the installed $held could not be held open:"
  cat "$out/hold.log"
  exit 1
fi
status=0
timeout 300 "$wine" "$installer" /S </dev/null || status=$?
kill "$holder"
wait "$holder" || true
ExpectStatus "an install that cannot replace $held" failure $status
ExpectUnchanged "an install that cannot replace $held"
echo "--- an install that could not replace $held failed and left the folder as it was"
timeout 300 "$wine" "$installer" /S </dev/null
ExpectInstalled "an install after $held was let go"

# The uninstaller runs in place as its key says, and gives its status.
TakeSnapshot
StartProgram
status=0
timeout 300 "$wine" "$installed/uninstall.exe" /S "_?=$location" </dev/null || status=$?
ExpectStatus "an uninstall by /S while kerbwise.exe runs" failure $status
ExpectUnchanged "an uninstall by /S while kerbwise.exe runs"
if [ "$(KeyValue InstallLocation)" != "$location" ]; then
  echo "an uninstall by /S while kerbwise.exe runs removed the uninstaller's key"
  exit 1
fi
StopProgram
echo "--- with kerbwise.exe running, an uninstall by /S failed and changed nothing"

timeout 300 "$wine" "$installed/uninstall.exe" /S "_?=$location" </dev/null
# The uninstaller's own file goes once it has ended.
for _ in $(seq 120); do
  [ ! -e "$installed" ] && break
  sleep 0.5
done
left=$(find "$users" -path '*Kerbwise*' -o -name '~nsu*')
if [ -n "$left" ] || "$wine" reg query "$key" </dev/null >/dev/null 2>&1; then
  echo "the uninstaller left behind:"
  echo "$left"
  "$wine" reg query "$key" </dev/null || true
  exit 1
fi
while IFS=: read -r path value; do
  if Registered "$path" "$value"; then
    echo "the uninstaller left $path${value:+, value $value}"
    exit 1
  fi
done < <(OpenWith)
if Registered .trk || ! OtherChoiceStays; then
  echo "the uninstaller left a .trk key, or changed another program's choice for .3do files"
  exit 1
fi
echo "--- uninstalled by /S: no file, folder or key of it left, in %TEMP% neither; another" \
  "program's choice for .3do files as it was"
