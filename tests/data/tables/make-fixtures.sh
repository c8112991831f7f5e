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

$py "$here/make_biff5_master.py" "$work/master.xlsx"
ssconvert --recalc -T Gnumeric_Excel:excel_biff7 "$work/master.xlsx" "$here/biff5.xls" 2>/dev/null
$py "$here/dump_xlrd.py" "$here/biff5.xls" > "$here/biff5.xls.xlrd.txt"
ls -l "$here"
