#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the emulator of the Windows presets): its output
# passed on once it ends, its exit status returned.
#   tools/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# Under load Wine now and then fails to start a program at all: it ends at once (within two
# seconds), not with 0, having printed nothing, where every test program prints from its first
# moment. Only such a start is made again, up to five times, and said on standard error (kept
# in CTest's log); a program that printed anything is never run again.
set -uo pipefail
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for start in 1 2 3 4 5; do
  began=$SECONDS
  /usr/lib/wine/wine64 "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ $((SECONDS - began)) -gt 2 ]; then
    break
  fi
  echo "wine-run: Wine ended $1 at once with status $status and no output (start $start of 5)" >&2
  sleep 0.2
done
cat "$out"
cat "$err" >&2
exit "$status"
