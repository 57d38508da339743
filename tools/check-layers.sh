#!/usr/bin/env bash
# Fails when a file of the program includes a header from a layer above its own. The layers,
# from the bottom: common < filesystem < trackfiles < workspace < ui < app, with cli beside ui:
# above workspace, and neither of cli and ui includes the other. The tests, the benchmarks and
# the fuzz targets stand outside them and may include anything; inside ui/, the files stand in
# an order too (below). Prints nothing when every include points down.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(common filesystem trackfiles workspace ui app)
rank() {
  local i
  # cli stands at ui's rank; the two are told apart below.
  [ "$1" = cli ] && set -- ui
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](\.\./)*([a-z_]+)/'
found=0
while IFS=: read -r file line text; do
  [[ $text =~ $include ]]
  own=$(rank "${file%%/*}")
  theirs=$(rank "${BASH_REMATCH[2]}")
  ownName=${file%%/*}
  theirName=${BASH_REMATCH[2]}
  if [ "$theirs" -gt "$own" ]; then
    echo "$file:$line: $ownName includes from $theirName, a layer above it: $text"
    found=1
  elif [ "$theirs" -eq "$own" ] && [ "$ownName" != "$theirName" ]; then
    echo "$file:$line: $ownName includes from $theirName, a layer beside it: $text"
    found=1
  fi
done < <(git ls-files -z -- 'common/*' 'filesystem/*' 'trackfiles/*' 'workspace/*' 'ui/*' 'cli/*' \
  'app/*' |
  grep -zE '\.(h|cpp)$' | xargs -0 grep -nE "$include" /dev/null || true)

# Inside ui/ the files stand in an order of their own, from the bottom: the parts that know no
# widget, the interfaces of the dialogs and of the window under the commands, the Qt dialogs,
# the controls, the commands, the main window, and the accessibility that knows them all. A
# file includes only the headers of the files before it, and its own.
ui_order=(program_name twips file_path fitted_font cell_colours profile_colours grid_geometry
  grid_keys file_dialog message_dialog progress_dialog command_window qt_file_dialog
  qt_message_dialog qt_progress_dialog caption_label wrapping_button grid accessible_grid
  cell_editor track_profile commands window_controls main_window accessibility)
ui_rank() {
  local i
  for i in "${!ui_order[@]}"; do
    if [ "${ui_order[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}
ui_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"ui/([a-z_]+)\.h"'
while IFS=: read -r file line text; do
  [[ $text =~ $ui_include ]]
  own=$(basename "${file%.*}")
  # A file of one platform (file_path_posix.cpp) belongs to its header's place.
  own=${own%_posix}
  own=${own%_windows}
  theirs=${BASH_REMATCH[1]}
  [ "$own" = "$theirs" ] && continue
  if [ "$(ui_rank "$own")" -lt 0 ] || [ "$(ui_rank "$theirs")" -lt 0 ]; then
    echo "$file:$line: ui/$own or ui/$theirs is not in the order of ui/ in tools/check-layers.sh; put it in its place there"
    found=1
  elif [ "$(ui_rank "$theirs")" -ge "$(ui_rank "$own")" ]; then
    echo "$file:$line: ui/$own includes ui/$theirs, which stands above it in ui/: $text"
    found=1
  fi
done < <(git ls-files -z -- 'ui/*.h' 'ui/*.cpp' | xargs -0 grep -nE "$ui_include" /dev/null || true)

# The scan's tuning reaches it only from trackfiles/ itself and from the tests, the benchmarks
# and the fuzz targets: the program above trackfiles/ keeps the defaults.
while IFS=: read -r file line text; do
  echo "$file:$line: the program above trackfiles/ keeps the scan's defaults; tune it only in tests: $text"
  found=1
done < <(git ls-files -z -- 'workspace/*' 'ui/*' 'cli/*' 'app/*' | grep -zE '\.(h|cpp)$' |
  xargs -0 grep -nE 'trackfiles/(tuned_scan|scan_tuning)\.h|ScanTuning' /dev/null || true)

if [ "$found" -ne 0 ]; then
  echo "Move the code down, or pass in what it needs, so that every layer includes only its own and those below it."
  exit 1
fi
