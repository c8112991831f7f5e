#!/bin/sh
# Writes pooling-example.nexf: examples/Pooling run to its converged recursion
# (objective 100, pool sulphur 3, viscosity index 40) and exported as NEXF by
# the program itself. Usage: make-pooling-example.sh QUOR
set -e
quor=${1:?usage: make-pooling-example.sh QUOR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/../../../examples/Pooling" "$work/Pooling"
"$quor" run "$work/Pooling" >/dev/null
"$quor" nlp "$work/Pooling" >/dev/null
# The two comment lines name the folder and the time: left out.
sed '1,2d' "$work/Pooling/nexf.mps" > "$here/pooling-example.nexf"
