#!/usr/bin/env bash
# Makes the model-table fixtures: master workbooks written with openpyxl,
# converted by Gnumeric to "MS Excel 5.0/95" workbooks in Models/Base (the
# model folder of the tests, with file names in mixed case), and an xlrd dump
# of each for an independent check. Needs: python3-openpyxl, python3-xlrd,
# gnumeric (ssconvert). Writes next to itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
out="$here/Models/Base"
mkdir -p "$out"
$py "$here/make_model_masters.py" "$work"
for name in book1 book2 TabLib Bounds; do
  ssconvert -T Gnumeric_Excel:excel_biff7 "$work/$name.xlsx" "$out/$name.xls" 2>/dev/null
  $py "$here/../dump_xlrd.py" "$out/$name.xls" > "$here/$name.xls.xlrd.txt"
done
ls -l "$out"
