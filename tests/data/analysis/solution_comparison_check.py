#!/usr/bin/python3
"""Checks a solution comparison listing and workbook against the results database.

    solution_comparison_check.py DATABASE LISTING WORKBOOK MODEL SOLUTIONS MASK full|diff TOLERANCE

SOLUTIONS is "id:case,id:case,...", the base first. The activities and which
of them differ come from one sqlite3 query per solution that applies the
relative rule |b - v| / max(|b|, |v|) > tolerance against the base; the
listing (without its date line) and the workbook (read with openpyxl) must
hold exactly the table these give. Prints what differs and exits 1 then.
"""

import fnmatch
import sqlite3
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")
NO_VALUE = 1e30


def main():
    database, listing, workbook, model, solutions, mask, mode, tolerance = sys.argv[1:9]
    full = mode == "full"
    tolerance = float(tolerance)
    solutions = [(s.split(":")[0], int(s.split(":")[1])) for s in solutions.split(",")]
    pieces = [p.strip() for p in mask.split(",")]
    db = sqlite3.connect(database)

    def matches(name):
        return any(fnmatch.fnmatchcase(name, p) for p in pieces)

    base_id, base_case = solutions[0]
    base = {name: activity for name, activity in db.execute(
        "SELECT ColumnName, Activity FROM PrPrimalColumn WHERE SolutionID = ? AND CaseID = ?", (base_id, base_case))
        if matches(name)}
    recorded = [dict() for _ in solutions]
    for i, (sid, case) in enumerate(solutions[1:], start=1):
        query = """
            SELECT o.ColumnName, o.Activity FROM PrPrimalColumn o
            LEFT JOIN PrPrimalColumn b ON b.SolutionID = ? AND b.CaseID = ? AND b.ColumnName = o.ColumnName
            WHERE o.SolutionID = ? AND o.CaseID = ?
              AND (b.Activity IS NULL OR (o.Activity <> b.Activity AND (? OR
                   ABS(b.Activity - o.Activity) / MAX(ABS(b.Activity), ABS(o.Activity)) > ?)))"""
        for name, activity in db.execute(query, (base_id, base_case, sid, case, 1 if full else 0, tolerance)):
            if matches(name):
                recorded[i][name] = activity
                base.setdefault(name, NO_VALUE)

    def printed(i, name):
        if name in recorded[i]:
            return recorded[i][name]
        return NO_VALUE if not full else base[name]

    names = sorted(base, key=lambda n: n.encode())
    rows = []
    for name in names:
        differs = any(name in r for r in recorded[1:])
        if not full and not differs:
            continue
        rows.append((name, differs, [base[name]] + [printed(i, name) for i in range(1, len(solutions))]))

    mark = "  " if full else ""
    expected = ["", mark + " " * 10 + "".join("%-16s" % sid for sid, _ in solutions),
                mark + "%-10s" % "NAME" + "".join("%-16s" % ("%03d" % case) for _, case in solutions),
                mark + "--------  " + "--------------  " * len(solutions)]
    for name, differs, values in rows:
        text = "%-10s" % name + "".join(" " * 16 if v == NO_VALUE else "%14.6e  " % v for v in values)
        expected.append(("* " if differs else "  ") + text if full else text)
    lines = open(listing, encoding="latin-1").read().split("\n")
    problems = []
    if not lines[0].endswith("    MODEL: " + model):
        problems.append("first line: %r" % lines[0])
    got = lines[1:-1] if lines[-1] == "" else lines[1:]
    if got != expected:
        problems.append("listing:\n" + "\n".join(got) + "\nexpected:\n" + "\n".join(expected))

    ws = openpyxl.load_workbook(workbook).active
    cells = {(c.row - 1, c.column - 1): c.value for row in ws.iter_rows() for c in row if c.value is not None}
    want = {(0, 1): model, (3, 0): "NAME"}
    for i, (sid, case) in enumerate(solutions):
        want[(2, 1 + i)] = sid
        want[(3, 1 + i)] = "%03d" % case
    for r, (name, differs, values) in enumerate(rows, start=4):
        want[(r, 0)] = ("* " + name) if full and differs else name
        for i, v in enumerate(values):
            if v != NO_VALUE:
                want[(r, 1 + i)] = v
    got_cells = {k: v for k, v in cells.items() if k != (0, 0)}

    def same(a, b):
        # The workbook keeps ten significant digits of a number.
        if isinstance(a, float) and isinstance(b, (int, float)):
            return abs(a - b) <= 1e-9 * max(abs(a), abs(b))
        return a == b
    if got_cells.keys() != want.keys() or any(not same(got_cells[k], want[k]) for k in want):
        extra = {k: v for k, v in got_cells.items() if k not in want or not same(v, want[k])}
        missing = {k: v for k, v in want.items() if k not in got_cells or not same(got_cells[k], v)}
        problems.append("workbook: unexpected %r, missing %r" % (extra, missing))
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("%d rows" % len(rows))


if __name__ == "__main__":
    main()
