#!/usr/bin/env bash
# Reads a generated workbook of 200 sheets x 500 rows x 30 columns through the
# model-table path and with python3-openpyxl (read-only mode) in one run and
# prints both times. Usage: run-model-table-bench.sh BUILD_DIR [sheets rows]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
sheets=${2:-200}
rows=${3:-500}
# The peer and the tools this comparison runs; scripts/setup installs them.
missing=()
[ -x /usr/bin/python3 ] || missing+=(python3)
[ -x /usr/bin/python3 ] && ! /usr/bin/python3 -c 'import openpyxl' 2>/dev/null && missing+=(python3-openpyxl)
command -v bc >/dev/null || missing+=(bc)
if [ ${#missing[@]} -gt 0 ]; then
  echo "run-model-table-bench.sh: missing ${missing[*]} (run scripts/setup)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
book="$work/bench.xlsx"
/usr/bin/python3 "$here/make_bench_workbook.py" "$book" "$sheets" "$rows"
start=$(date +%s.%N)
QUOR_BENCH_WORKBOOK="$book" QUOR_BENCH_SHEETS="$sheets" "$build/bench/tables/bench_tables_worksheet" >"$work/ours.txt"
ours=$(echo "$(date +%s.%N) - $start" | bc)
read -r theirs cells < <(/usr/bin/python3 "$here/read_openpyxl.py" "$book")
cat "$work/ours.txt"
echo "model-table path: ${ours} s (whole process); openpyxl read-only: ${theirs} s for ${cells} cells"
echo "ratio: $(echo "scale=1; $theirs / $ours" | bc)"
