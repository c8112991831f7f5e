#!/usr/bin/env bash
# Reads a generated workbook of 200 sheets x 500 rows x 30 columns through the
# model-table path (bench_tables_worksheet) and with python3-openpyxl
# (read-only mode), whole process against whole process: each round runs ours,
# then openpyxl, timed from start to end (the interpreter's start and the
# import of openpyxl count, as our program's start does). Prints the build
# type, the medians of the rounds (wall-clock and CPU time of each process) and
# their ratios.
# Usage: run-model-table-bench.sh BUILD_DIR [sheets rows rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
sheets=${2:-200}
rows=${3:-500}
rounds=${4:-5}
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

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# One whole process, its wall and CPU (user + system) seconds as "WALL CPU";
# its standard output into the file named first.
TIMEFORMAT='%R %U %S'
timed() {
  local out=$1 times
  shift
  times=$({ time "$@" >"$out" 2>"$out.err"; } 2>&1)
  read -r real user sys <<<"$times"
  echo "$real $(echo "$user + $sys" | bc)"
}
ours=()
ours_cpu=()
theirs=()
theirs_cpu=()
inside=()
for _ in $(seq "$rounds"); do
  read -r w c < <(timed "$work/ours.txt" env QUOR_BENCH_WORKBOOK="$book" QUOR_BENCH_SHEETS="$sheets" \
    "$build/bench/tables/bench_tables_worksheet")
  ours+=("$w")
  ours_cpu+=("$c")
  read -r w c < <(timed "$work/theirs.txt" /usr/bin/python3 "$here/read_openpyxl.py" "$book")
  theirs+=("$w")
  theirs_cpu+=("$c")
  read -r seconds cells <"$work/theirs.txt"
  inside+=("$seconds")
done
cat "$work/ours.txt"
o=$(median "${ours[@]}")
t=$(median "${theirs[@]}")
oc=$(median "${ours_cpu[@]}")
tc=$(median "${theirs_cpu[@]}")
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
echo "build type ${type:-unknown}; medians of $rounds rounds, whole processes, wall / CPU seconds:"
echo "model-table path $o / $oc; openpyxl read-only $t / $tc for $cells cells (its read alone, inside the interpreter: $(median "${inside[@]}") s)"
echo "ratio openpyxl / ours: wall $(echo "scale=2; $t / $o" | bc), CPU $(echo "scale=2; $tc / $oc" | bc)"
