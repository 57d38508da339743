#!/usr/bin/env bash
# Fails when a file of the program includes a header from a layer above its own. The layers,
# from the bottom: common < filesystem < trackfiles < workspace < ui < app, with cli beside ui:
# above workspace, and neither of cli and ui includes the other. The tests, the benchmarks and
# the fuzz targets stand outside them and may include anything. Prints nothing when every
# include points down.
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

if [ "$found" -ne 0 ]; then
  echo "Move the code down, or pass in what it needs, so that every layer includes only its own and those below it."
  exit 1
fi
