#!/usr/bin/env bash
# Seeds of the worksheet fuzz corpus: the BIFF2-4 fixtures as they are, and the
# workbook stream of the BIFF5 fixture taken out of its container (the fuzz
# target reads it as a BIFF5 workbook stream). Needs python3-olefile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/fuzz/worksheet"
for f in biff2.xls biff2-unordered.xls biff3.xls biff4.xls biff4-bundle.xlw; do
  cp "$here/$f" "$here/fuzz/worksheet/seed-$f"
done
/usr/bin/python3 - "$here/biff5.xls" "$here/fuzz/worksheet/seed-biff5.book" <<'PY'
import sys
import olefile
with olefile.OleFileIO(sys.argv[1]) as ole:
    data = ole.openstream("Book").read()
open(sys.argv[2], "wb").write(data)
PY
