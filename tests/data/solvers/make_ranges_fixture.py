#!/usr/bin/env python3
"""The ranging oracle of the WINDUP tests: small-ranges.txt holds what
`glpsol --ranges` reports on small.mps (the tests run it in the run form,
its objective negated and maximised: the same optimum), reduced to the
entries that are not degenerate:

    ROW name low high      an active row with a non-zero marginal value:
                           the right-hand side's range
    COL name low high      a basic column away from its bounds, or a
                           non-basic one with a non-zero reduced cost:
                           the objective coefficient's range

Run from this folder: ./make_ranges_fixture.py (needs glpsol)."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def number(text):
    return {"-Inf": "-1e30", "+Inf": "1e30", ".": "0"}.get(text, text)


def main():
    mps = os.path.join(HERE, "small.mps")
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(tmp, "ranges.txt")
        subprocess.run(["glpsol", "--mps", mps, "--ranges", report], check=True,
                       stdout=subprocess.DEVNULL)
        lines = open(report).read().splitlines()
    entries, kind = [], None
    for i, line in enumerate(lines):
        if "Row name" in line:
            kind = "ROW"
        elif "Column name" in line:
            kind = "COL"
        parts = line.split()
        if not parts or not parts[0].isdigit() or i + 1 >= len(lines):
            continue
        second = lines[i + 1].split()
        name, status, activity = parts[1], parts[2], float(number(parts[3]))
        marginal = float(number(second[0]))
        lower, upper = float(number(parts[5])), float(number(second[1]))
        if kind == "ROW" and status != "BS" and marginal != 0:
            entries.append("ROW %s %s %s" % (name, number(parts[6]), number(second[2])))
        elif kind == "COL" and ((status == "BS" and lower < activity < upper) or (status != "BS" and marginal != 0)):
            entries.append("COL %s %s %s" % (name, number(parts[7]), number(second[3])))
    with open(os.path.join(HERE, "small-ranges.txt"), "w", newline="\n") as f:
        f.write("# glpsol --ranges on small.mps, its entries that are not degenerate\n"
                "# (make_ranges_fixture.py)\n")
        f.write("\n".join(entries) + "\n")


if __name__ == "__main__":
    main()
