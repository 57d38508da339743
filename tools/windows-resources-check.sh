#!/usr/bin/env bash
# Reads the header and the resources of kerbwise.exe, kerbwise-cli.exe or the installer
# (kerbwise-VERSION-windows-x64-setup.exe) back, as Windows would find them, and fails unless it
# carries the version information of project(VERSION ...) and the manifest Windows 10 and 11
# read: long paths, the supported systems, the user's rights alone. The two programs must carry
# their major and minor as the header's image version too (NSIS sets none for the installer).
# kerbwise.exe, a window program, must carry the project's icon at every size drawn in ui/icons
# too, and ask for PerMonitorV2, common controls 6 and UTF-8 as its code page; the installer,
# a window program too, PerMonitorV2 and common controls 6; kerbwise-cli.exe must be a console
# program.
#   bash tools/windows-resources-check.sh EXE VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
exe="$1"
version="$2"
IFS=. read -r major minor patch <<<"$version"
program=$(basename "$exe")
case "$program" in
  kerbwise.exe) subsystem="Windows GUI" ;;
  kerbwise-cli.exe) subsystem="Windows CUI" ;;
  kerbwise-*-setup.exe) subsystem="Windows GUI" ;;
  *)
    echo "$exe: not a program of Kerbwise"
    exit 1
    ;;
esac
header=$(x86_64-w64-mingw32-objdump -p "$exe" | tr -s '\t' ' ')
fields=("Subsystem .*($subsystem)")
[[ $program == *-setup.exe ]] || fields+=("MajorImageVersion $major" "MinorImageVersion $minor")
for field in "${fields[@]}"; do
  if ! grep -qx -- "$field" <<<"$header"; then
    echo "$exe: its header has no \"$field\", but:"
    grep -E '^(MajorImageVersion|MinorImageVersion|Subsystem)' <<<"$header"
    exit 1
  fi
done
if ! x86_64-w64-mingw32-objdump -h "$exe" | grep -q ' \.rsrc '; then
  echo "$exe: it has no resources"
  exit 1
fi
res=$(mktemp --suffix=.res)
trap 'rm -f "$res"' EXIT
x86_64-w64-mingw32-windres -i "$exe" -O res -o "$res"
python3 - "$res" "$program" "$major" "$minor" "$patch" \
  ui/icons/kerbwise-{16,20,24,32,40,48,64,128,256}.png <<'PY'
import re, struct, sys
import xml.etree.ElementTree as ET

res, program = sys.argv[1:3]
major, minor, patch = map(int, sys.argv[3:6])
drawn = [open(name, "rb").read() for name in sys.argv[6:]]
window = program == "kerbwise.exe"
installer = program.endswith("-setup.exe")
data = open(res, "rb").read()

def name_at(at):
    if data[at:at + 2] == b"\xff\xff":
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = data.index(b"\0\0", at)
    while (end - at) % 2:
        end = data.index(b"\0\0", end + 1)
    return data[at:end].decode("utf-16-le"), end + 2

resources = {}
at = 0
while at < len(data):
    size, header = struct.unpack_from("<II", data, at)
    kind, after = name_at(at + 8)
    name, _ = name_at(after)
    if size:
        resources.setdefault(kind, []).append((name, data[at + header:at + header + size]))
    at = (at + header + size + 3) & ~3

failures = []
if window:
    icons = sorted(body for _, body in resources.get(3, []))
    if icons != sorted(drawn):
        failures.append(f"its icons are not the {len(drawn)} images drawn in ui/icons")
    if len(resources.get(14, [])) != 1:
        failures.append("it has no single icon group")

versions = resources.get(16, [])
if len(versions) != 1:
    failures.append("it has no single version resource")
else:
    info = versions[0][1]
    fixed = info.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", info, fixed + 8)
    wanted = ((major << 16) | minor, patch << 16)
    if (file_ms, file_ls) != wanted or (product_ms, product_ls) != wanted:
        failures.append("its fixed version is not the project's")
    text = info.decode("utf-16-le", errors="replace")
    for key, value in [("ProductName", "Kerbwise"), ("OriginalFilename", program),
                       ("CompanyName", "The Kerbwise developers"),
                       ("FileVersion", f"{major}.{minor}.{patch}"),
                       ("ProductVersion", f"{major}.{minor}.{patch}"),
                       ("LegalCopyright", "Copyright"), ("FileDescription", "Kerbwise")]:
        if not re.search(key + "\0+" + re.escape(value), text):
            failures.append(f"its version information lacks {key} {value}")

manifests = resources.get(24, [])
if [name for name, _ in manifests] != [1]:
    failures.append("it has no manifest of id 1")
else:
    root = ET.fromstring(manifests[0][1])
    def texts(tag):
        return [e.text for e in root.iter() if e.tag.endswith("}" + tag)]
    def attributes(tag, key):
        return [e.get(key) for e in root.iter() if e.tag.endswith("}" + tag)]
    wanted = [("longPathAware", "true")]
    if window or installer:
        wanted += [("dpiAwareness", "PerMonitorV2")]
    if window:
        wanted += [("activeCodePage", "UTF-8")]
    for tag, value in wanted:
        if texts(tag) != [value]:
            failures.append(f"its manifest's {tag} is not {value}")
    if attributes("supportedOS", "Id") != ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]:
        failures.append("its manifest names not Windows 10 and 11 as its systems")
    if (window or installer) and ("Microsoft.Windows.Common-Controls", "6.0.0.0") not in zip(
            attributes("assemblyIdentity", "name"), attributes("assemblyIdentity", "version")):
        failures.append("its manifest asks not for common controls 6")
    if attributes("requestedExecutionLevel", "level") != ["asInvoker"]:
        failures.append("its manifest asks for more than the user's rights")

for failure in failures:
    print(f"{program}: {failure}")
sys.exit(1 if failures else 0)
PY
what="its header and its resources, its manifest"
[ "$program" = kerbwise.exe ] && what="$what and its icon"
[[ $program == *-setup.exe ]] && what="its resources, its manifest"
echo "--- $exe: version $version in $what"
