# Wine for the Windows builds, sourced by the scripts that run Windows programs:
#   source tools/wine.sh PREFIX
# Wine keeps its prefix (its C: drive and registry) in PREFIX, and must not offer to install
# Mono or Gecko: nothing may wait on a window that nobody answers.
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Starts one wine server for all that follows, on the display there is then (or none), and
# Wine's own services: a program that starts while a short-lived server is shutting down fails
# to connect to it, and the first one of a run would otherwise start the services itself.
StartWine() {
  # A server left by an earlier run of the prefix, or one still ending, holds the prefix's
  # lock: the persistent one would not start ("wineserver -p" gives up with status 2).
  "$wineserver" -k 2>/dev/null || true
  timeout 120 "$wineserver" -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix ${WINEPREFIX} (about 15 seconds)"
    timeout 300 "$wine" wineboot --init </dev/null
    timeout 120 "$wineserver" -w
  fi
  "$wineserver" -p
  timeout 300 "$wine" wineboot </dev/null
}

# Ends the wine server and every Windows program still running on it.
StopWine() {
  "$wineserver" -k 2>/dev/null || true
  timeout 60 "$wineserver" -w 2>/dev/null || true
}
