#!/usr/bin/env bash
# Seeds the fuzz corpora from the small fixtures: whole compound files, the
# bare workbook streams (BIFF8 and BIFF5), small .xlsx packages and bare sheet parts. The fuzz
# runs add what they find; the corpora are then minimised and committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/fuzz/cfb" "$here/fuzz/biff" "$here/fuzz/xlsx" "$here/fuzz/xlsx-sheet"
for f in lo-master1904.xls gn-master1904.xls gn-master1904-biff7.xls encrypted.xlsx; do
  cp "$here/$f" "$here/fuzz/cfb/seed-$f"
done
for f in lo-master1904.xlsx gn-master1904.xlsx; do
  cp "$here/$f" "$here/fuzz/xlsx/seed-$f"
done
for f in lo-master gn-master; do
  unzip -p "$here/$f.xlsx" xl/worksheets/sheet1.xml > "$here/fuzz/xlsx-sheet/seed-$f-sheet1.xml"
done
/usr/bin/python3 - "$here" <<'PY'
import olefile, os, sys
here = sys.argv[1]
for f in ["lo-master.xls", "gn-master.xls", "gn-master-biff7.xls", "lo-master1904.xls", "gn-master1904-biff7.xls", "encrypted.xls"]:
    ole = olefile.OleFileIO(os.path.join(here, f))
    name = "Workbook" if ole.exists("Workbook") else "Book"
    with open(os.path.join(here, "fuzz", "biff", "seed-" + f + ".stream"), "wb") as out:
        out.write(ole.openstream(name).read())
PY
