#!/usr/bin/env bash
# Makes the worksheet fixtures of the table library and dumps what an
# independent reader (python3-xlrd) sees in them. BIFF2-4 files are built from
# the record layouts (no program writes them any more); the BIFF5 workbook is
# written by Gnumeric ("MS Excel 5.0/95"). Needs: python3-xlrd,
# python3-openpyxl, gnumeric (ssconvert). Writes next to itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work

$py "$here/make-biff-fixtures.py"

# The same master as BIFF5 (read by the system's own readers), BIFF8 and xlsx
# (read through the workbook library); openpyxl writes the Unicode workbook.
$py "$here/make_biff5_master.py" "$work/master.xlsx" "$here/unicode.xlsx"
ssconvert --recalc -T Gnumeric_Excel:excel_biff7 "$work/master.xlsx" "$here/biff5.xls" 2>/dev/null
ssconvert --recalc -T Gnumeric_Excel:excel_biff8 "$work/master.xlsx" "$here/biff8.xls" 2>/dev/null
ssconvert --recalc -T Gnumeric_Excel:xlsx2 "$work/master.xlsx" "$here/gnumeric.xlsx" 2>/dev/null
for f in biff5.xls biff8.xls gnumeric.xlsx; do
  $py "$here/dump_xlrd.py" "$here/$f" > "$here/$f.xlrd.txt"
done
ls -l "$here"
