#!/usr/bin/env python3
"""Solves the MathProg twin of the example refinery (Refinery.mod) with glpsol
for every case and writes expected.txt: per case its objective, purchases,
sales, unit throughputs, capacity use, blend recipes and the quality of every
specification recomputed from the recipe, named as the generated matrix names
them. Refuses a case whose optimum is not unique (a nonbasic column or row
with a zero reduced cost), so that any solver reaches the same point.

Needs glpsol (glpk-utils). Run from anywhere; writes next to itself.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Case number, title, the data files after base.dat.
CASES = [
    (1, "Base", []),
    (2, "Price: heavy crude 76 $/bbl instead of 70", ["case2.dat"]),
    (3, "Capacity: reformer 22 bbl/day instead of 18", ["case3.dat"]),
    (4, "Specification: diesel sulfur at most 3000 ppm by weight instead of 3500", ["case4.dat"]),
    (5, "Bound: at most 50 bbl/day of light crude instead of 90", ["case5.dat"]),
    (6, "Yield: cracked naphtha 0.60 instead of 0.56 in the cracker's gasoline mode", ["case6.dat"]),
]

def degenerate_entries(report):
    """Names of nonbasic rows and columns (NL, NU, NF) whose marginal is zero
    in glpsol's -o report. The report has fixed columns: the status at 20-21,
    the marginal from 65 on; a long name sits on a line of its own, the
    status line following it."""
    found = []
    name = None
    for line in report.splitlines():
        if line[:6].strip().isdigit() and line[7:].split():
            name = line[7:].split()[0]
        status = line[20:22]
        if name is None or status not in ("B ", "NL", "NU", "NF", "NS"):
            continue
        if status in ("NL", "NU", "NF"):
            marginal = line[65:].strip()
            if marginal in ("", "< eps") or abs(float(marginal)) < 1e-9:
                found.append(name)
        name = None
    return found


def solve(data_files, work):
    out = os.path.join(work, "display.txt")
    report = os.path.join(work, "report.txt")
    args = ["glpsol", "--math", "Refinery.mod", "-d", "base.dat"]
    for f in data_files:
        args += ["-d", f]
    args += ["-y", out, "-o", report]
    run = subprocess.run(args, cwd=HERE, capture_output=True, text=True)
    if run.returncode != 0 or "OPTIMAL LP SOLUTION FOUND" not in run.stdout:
        sys.exit("glpsol did not find an optimum:\n" + run.stdout + run.stderr)
    with open(report) as f:
        degenerate = degenerate_entries(f.read())
    if degenerate:
        sys.exit("the optimum of %s is not unique: zero reduced cost on %s" % (data_files, ", ".join(degenerate)))
    with open(out) as f:
        return f.read()


def main():
    lines = [
        "# The example refinery (README.md) per case: Refinery.mod solved by glpsol.",
        "# Written by make_expected.py; run it again after changing the model or its data.",
        "# Names are those of the generated matrix: PURC/SELL columns, S+unit+mode",
        "# throughputs, CCAP rows (use and marginal value), B+component+blend",
        "# recipes, BVBL/BWBL blend volume and weight, FBLN formula blends, and for",
        "# every specification row N/X+quality+blend the quality recomputed from the",
        "# recipe and the limit it is held to. Every optimum here is unique.",
    ]
    with tempfile.TemporaryDirectory() as work:
        for number, title, files in CASES:
            lines.append("")
            lines.append("case %d %s" % (number, " ".join(["base.dat"] + files)))
            lines.append("title " + title)
            lines.extend(solve(files, work).splitlines())
            lines.append("end")
    with open(os.path.join(HERE, "expected.txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
