#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the emulator of the Windows presets): its output
# passed on once it ends, its exit status returned.
#   tools/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# Under load Wine now and then fails to start a program at all: it ends at once (within two
# seconds), not with 0, having printed nothing, where every test program prints from its first
# moment. Only such a start is made again, up to five times, and said on standard error (kept
# in CTest's log). Wine's own loader also, now and then, stops a program that has finished its
# work with an assertion of its own on the way out ("Inconsistency detected by ld.so:
# dl-fini.c"); such a run is made again the same way, and must then end well by itself. A
# program that printed anything else and failed is never run again.
set -uo pipefail
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for start in 1 2 3 4 5; do
  began=$SECONDS
  /usr/lib/wine/wine64 "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -ne 0 ] && grep -qs "Inconsistency detected by ld.so: dl-fini.c" "$out" "$err"; then
    echo "wine-run: Wine's loader stopped $1 on its way out with status $status (start $start of 5)" >&2
    sleep 0.2
    continue
  fi
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ $((SECONDS - began)) -gt 2 ]; then
    break
  fi
  echo "wine-run: Wine ended $1 at once with status $status and no output (start $start of 5)" >&2
  sleep 0.2
done
cat "$out"
cat "$err" >&2
exit "$status"
