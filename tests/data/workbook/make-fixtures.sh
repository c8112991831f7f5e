#!/usr/bin/env bash
# Makes the workbook fixtures with real peers and dumps what independent
# readers see in them. Needs: python3-openpyxl, python3-xlrd,
# python3-msoffcrypto-tool (with python3-olefile), gnumeric (ssconvert),
# libreoffice-calc-nogui (soffice). Run from anywhere; writes next to itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work   # a private LibreOffice profile

$py "$here/make_master.py" "$work"

for m in master master1904; do
  # LibreOffice: loads the master (computing its formulas) and writes both formats.
  soffice --headless --calc --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work/lo" "$work/$m.xlsx" >/dev/null
  soffice --headless --calc --convert-to xls:"MS Excel 97" --outdir "$work/lo" "$work/$m.xlsx" >/dev/null
  cp "$work/lo/$m.xlsx" "$here/lo-$m.xlsx"
  cp "$work/lo/$m.xls" "$here/lo-$m.xls"
  # Gnumeric: BIFF8, BIFF5/7 and xlsx, formulas recalculated on load.
  ssconvert --recalc -T Gnumeric_Excel:excel_biff8 "$work/$m.xlsx" "$here/gn-$m.xls" 2>/dev/null
  ssconvert --recalc -T Gnumeric_Excel:excel_biff7 "$work/$m.xlsx" "$here/gn-$m-biff7.xls" 2>/dev/null
  ssconvert --recalc -T Gnumeric_Excel:xlsx2 "$work/$m.xlsx" "$here/gn-$m.xlsx" 2>/dev/null
done

# Password-protected: an .xls with a FILEPASS record saved by LibreOffice
# (password "secret"), and an encrypted .xlsx package container.
$py "$here/make_encrypted_package.py" "$here/encrypted.xlsx"
$py "$here/save_with_password.py" "$here/lo-master.xlsx" "$here/encrypted.xls" secret

for f in "$here"/lo-*.xls "$here"/lo-*.xlsx "$here"/gn-*.xls "$here"/gn-*.xlsx; do
  $py "$here/dump.py" "$f" > "$f.dump"
done
rm -f "$here"/.~lock.*#   # left by an office that ended before removing it
ls -l "$here"
