#!/usr/bin/env bash
# Packs the icon images drawn into ui/icons (16 to 256 px, the 20, 24 and 40 of 125 % and 150 % among them) into one Windows icon,
# app/windows/kerbwise.ico, which the program's resources carry; run it after drawing them
# again. Each image goes in as the PNG it is, which Windows takes at every size since Vista.
#   bash tools/windows-icon.sh [ICO]
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - "${1:-app/windows/kerbwise.ico}" ui/icons/kerbwise-{16,20,24,32,40,48,64,128,256}.png <<'PY'
import struct, sys
out, images = sys.argv[1], [open(name, "rb").read() for name in sys.argv[2:]]
head = struct.pack("<HHH", 0, 1, len(images))
offset = len(head) + 16 * len(images)
entries = b""
for png in images:
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG image")
    width, height = struct.unpack(">II", png[16:24])
    # A size of 256 is written as 0.
    entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
with open(out, "wb") as ico:
    ico.write(head + entries + b"".join(images))
PY
