#!/usr/bin/env bash
# Makes the workbooks of the example models: masters written with openpyxl
# (make_example_masters.py), then written again by Gnumeric (ssconvert) as
# the workbooks the models use: .xlsx for the current models, "MS Excel
# 5.0/95" .xls for the model of the older layout. Writes the older model's
# quormodl.ini too. The model files (QuorModel.qorx) are kept as committed.
# Needs: python3-openpyxl, gnumeric (ssconvert). Writes next to itself.
# Arguments: the models to write (Refinery, Periodic, Pooling, ...); all when none.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
/usr/bin/python3 "$here/make_example_masters.py" "$work"
wanted() { [ $# -eq 0 ] || [[ " $* " == *" $model "* ]]; }
for master in "$work"/*__*.xlsx; do
  base=$(basename "$master" .xlsx)
  model=${base%%__*}
  book=${base#*__}
  wanted "$@" || continue
  mkdir -p "$here/$model"
  if [ "$model" = Legacy ]; then
    ssconvert -T Gnumeric_Excel:excel_biff7 "$master" "$here/$model/$book.xls" 2>/dev/null
  else
    ssconvert -T Gnumeric_Excel:xlsx2 "$master" "$here/$model/$book.xlsx" 2>/dev/null
  fi
done
model=Legacy
wanted "$@" && printf '%s\r\n' '[QUORMENU]' 'ValidRepOn=0' 'BCDOut=' 'CaseStack=BASE' 'FullRep=' 'SummaryRepOn=1' 'ItlogRep=itlog.lst' \
  > "$here/Legacy/quormodl.ini"
ls -lR "$here" | grep -v '^total'
