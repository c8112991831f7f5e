#!/bin/sh
# Rebuilds the archives the ZIP tests read, with real peers: Info-ZIP's zip
# (traditional encryption, a symbolic link) and Python's zipfile (names no
# ZIP writer of ours would make). Run it in this folder.
set -e
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Models/Refinery"
printf '<QuorModel/>\n' > "$work/Models/Refinery/QuorModel.qorx"
printf 'crude data\n' > "$work/Models/Refinery/Crudes.txt"
rm -f traditional.zip symlink.zip hostile.zip badcrc.zip truncated.zip notzip.zip hugemodel.zip
(cd "$work" && zip -q -X -r -P secret "$here/traditional.zip" Models)
ln -s /etc/passwd "$work/link"
(cd "$work" && zip -q -X -y "$here/symlink.zip" link)
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("hostile.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Models/Refinery/QuorModel.qorx", "<QuorModel/>\n")
    z.writestr("Models/../../escape.txt", "outside\n")
with zipfile.ZipFile("badcrc.zip", "w", zipfile.ZIP_STORED) as z:
    z.writestr("Models/Refinery/Crudes.txt", "crude data, stored so that one byte can be changed\n")
data = bytearray(open("badcrc.zip", "rb").read())
at = data.find(b"crude data")
data[at] = ord("C")
open("badcrc.zip", "wb").write(bytes(data))
with zipfile.ZipFile("whole.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Models/Refinery/QuorModel.qorx", "<QuorModel/>\n" * 200)
data = open("whole.zip", "rb").read()
open("truncated.zip", "wb").write(data[: len(data) // 2])
import struct
with zipfile.ZipFile("hugemodel.zip", "w", zipfile.ZIP_STORED) as z:
    z.writestr("Models/Huge/QuorModel.qorx", "<QuorModel/>\n")
data = bytearray(open("hugemodel.zip", "rb").read())
struct.pack_into("<I", data, data.find(b"PK\x03\x04") + 22, 0xFFFFFFF0)
struct.pack_into("<I", data, data.find(b"PK\x01\x02") + 24, 0xFFFFFFF0)
open("hugemodel.zip", "wb").write(bytes(data))
PY
rm -f whole.zip
printf 'This is not an archive.\n' > notzip.zip
