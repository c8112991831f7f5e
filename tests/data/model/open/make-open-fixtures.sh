#!/usr/bin/env bash
# Makes Fixtures.xlsx of the model-opening tests: a master written with
# openpyxl (make_open_masters.py), written again by Gnumeric (ssconvert).
# Needs: python3-openpyxl, gnumeric. Writes next to itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
/usr/bin/python3 "$here/make_open_masters.py" "$work"
ssconvert -T Gnumeric_Excel:xlsx2 "$work/Fixtures.xlsx" "$here/Fixtures.xlsx" 2>/dev/null
ls -l "$here"
