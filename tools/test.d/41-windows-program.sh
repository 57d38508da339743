#!/usr/bin/env bash
# The program for Windows with its tests under Wine, the zip, and the program used from the
# unpacked zip (tools/windows-program.sh). The first run builds Qt for Windows, later ones
# reuse it.
set -euo pipefail
bash tools/windows-program.sh
