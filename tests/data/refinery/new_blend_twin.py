#!/usr/bin/env python3
"""The MathProg twin of the example refinery with one more specification
blend copied from another: the same components, sale bounds and
specifications, but its own price and its own value of one minimum
specification. Solves it with glpsol and prints the objective.

Usage: new_blend_twin.py FROM NEW PRICE QUALITY MINIMUM
(e.g. new_blend_twin.py PGS PGN 118 RON 97). Needs glpsol (glpk-utils)."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def with_blend(data, source, new, price, quality, minimum):
    def add_to_set(name, text):
        pattern = re.compile(r"(set %s :=)([^;]*)(;)" % name, re.S)
        return pattern.sub(lambda m: m.group(1) + m.group(2).rstrip() + " " + new + " " + m.group(3), text)

    for name in ("PRODUCTS", "STREAMS", "SPEC_BLENDS"):
        data = add_to_set(name, data)
    for name in ("MIN_SPECS", "MAX_SPECS", "ALLOWED"):
        block = re.search(r"set %s :=([^;]*);" % name, data, re.S).group(1)
        pairs = re.findall(r"\((\w+), %s\)" % source, block)
        extra = " ".join("(%s, %s)" % (p, new) for p in pairs)
        data = re.sub(r"(set %s :=[^;]*?)\s*;" % name, lambda m: m.group(1) + "\n  " + extra + " ;", data, 1, re.S)
    # The sale line: the source's bounds, the new price.
    line = re.search(r"^  %s +\S+ +(\S+) +(\S+)" % source, data, re.M)
    data = data.replace(line.group(0), line.group(0) + "\n  %s %9.1f %9s %9s" % (new, price, line.group(1), line.group(2)), 1)
    # The blend quality limits table gains a column: the source's values, one replaced.
    table = re.search(r"param spec0 :\n(.*?);", data, re.S)
    rows = table.group(1).rstrip().splitlines()
    head = rows[0].split()
    col = head.index(source)
    out = ["  ".join(head[:-1] + [new, ":="])]
    for row in rows[1:]:
        cells = row.split()
        value = str(minimum) if cells[0] == quality else cells[1 + col]
        out.append("  " + "  ".join(cells + [value]))
    return data.replace(table.group(1), "\n".join(out) + " ")


def solve(data):
    """The objective glpsol gives the twin on the data text (exits when it is not optimal)."""
    with tempfile.TemporaryDirectory() as scratch:
        dat = os.path.join(scratch, "twin.dat")
        with open(dat, "w") as f:
            f.write(data)
        result = subprocess.run(["glpsol", "-m", os.path.join(HERE, "Refinery.mod"), "-d", dat, "-o",
                                 os.path.join(scratch, "report")], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(result.stdout + result.stderr)
        with open(os.path.join(scratch, "report")) as f:
            report = f.read()
    if "Status:     OPTIMAL" not in report:
        sys.exit("not optimal:\n" + report[:400])
    return re.search(r"Objective:\s+\w+ = ([-0-9.e+]+)", report).group(1)


def main(source, new, price, quality, minimum):
    with open(os.path.join(HERE, "base.dat")) as f:
        print(solve(with_blend(f.read(), source, new, float(price), quality, float(minimum))))


if __name__ == "__main__":
    main(*sys.argv[1:6])
