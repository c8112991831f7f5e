#!/usr/bin/env python3
"""The MathProg twin of the example refinery with the changes the blending
windows make: a formula blend's recipe given anew (its stocks and their
shares) and a component's quality changed. Solves it with glpsol and prints
the objective.

Usage: blend_edit_twin.py [--recipe BLEND STREAM=SHARE...] [--quality STREAM QUALITY VALUE]...
(e.g. blend_edit_twin.py --recipe FOL RES=0.85 LCO=0.1 LGO=0.05 --quality LNA RON 70).
Needs glpsol (glpk-utils)."""
import argparse
import os
import re

from new_blend_twin import HERE, solve


def with_recipe(data, blend, shares):
    """The recipe table with the blend's entries replaced by the shares given."""
    table = re.search(r"param recipe :=\n(.*?);", data, re.S)
    rows = [r for r in table.group(1).rstrip().splitlines() if r.split()[1] != blend]
    rows += ["  %s %s %s" % (stream, blend, share) for stream, share in shares]
    return data.replace(table.group(1), "\n".join(rows) + " ")


def with_quality(data, stream, quality, value):
    """The component quality table with one value replaced."""
    table = re.search(r"param qual :\n(.*?);", data, re.S)
    rows = table.group(1).rstrip().splitlines()
    column = rows[0].split().index(quality)
    out = [rows[0]]
    found = False
    for row in rows[1:]:
        cells = row.split()
        if cells[0] == stream:
            cells[1 + column] = value
            found = True
        out.append("  " + "  ".join(cells))
    if not found:
        raise SystemExit("no quality %s of %s in the twin" % (quality, stream))
    return data.replace(table.group(1), "\n".join(out) + " ")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--recipe", nargs="+", action="append", default=[], metavar="BLEND STREAM=SHARE")
    parser.add_argument("--quality", nargs=3, action="append", default=[], metavar=("STREAM", "QUALITY", "VALUE"))
    args = parser.parse_args()
    with open(os.path.join(HERE, "base.dat")) as f:
        data = f.read()
    for blend, *shares in args.recipe:
        data = with_recipe(data, blend, [share.split("=", 1) for share in shares])
    for stream, quality, value in args.quality:
        data = with_quality(data, stream, quality, value)
    print(solve(data))


if __name__ == "__main__":
    main()
