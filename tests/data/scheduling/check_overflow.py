#!/usr/bin/env python3
"""Checks a run of the overflowing diesel copy of examples/Scheduling (made
by make_overflow_case.py, run by the test QuorSchedulingOverflow):

- the last case's first pass report in ExecutionLog.lst (its intraperiod
  violation lines, their count and the total of underflows and overflows)
  equals a scan of the level points in SX-Pass-001.shd (read back by
  tests/data/schedule/read_shd_levels.py) against each tank's limits: per
  material and period the largest rise above the maximum and the largest
  fall below the minimum over the period's points;
- the diesel and crude tanks' limits in the schedule are PINV's of the
  workbook (read with openpyxl);
- the diesel tank overflows in February at a point inside the period;
- the next plan (the columns stored in SX-Pass-002.shd) has the closing
  stock's room above its target (IEXC) lowered by each overflow the scan
  found, as the deviation records of the first pass say, and its diesel
  closing stock kept inside that room.

Prints what differs, nothing when all agree.
  python3 check_overflow.py MODEL_FOLDER
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "schedule"))
import read_shd_levels  # noqa: E402

LINE = re.compile(r"^\s+(\S+)--.*violates (minimum|maximum) inventory limit in period (\d+) by\s+(\S+) BBLS$")
TOTAL = "Total underflow and overflow infeasibilities:"


def last_first_pass_report(log):
    """The violation lines (code, kind, period, amount) and the total of the
    last pass report headed "Pass 1"."""
    lines = log.splitlines()
    heads = [k for k, line in enumerate(lines) if line.strip() == "QUOR-SX Recursion Messages Pass 1"]
    if not heads:
        return None, None
    violations, total = [], None
    for line in lines[heads[-1]:]:
        m = LINE.match(line)
        if m:
            violations.append((m.group(1), m.group(2), int(m.group(3)), float(m.group(4))))
        if line.startswith(TOTAL):
            total = float(line[len(TOTAL):])
            break
    return violations, total


def scan(doc):
    """Per material and scheduled period (the report leaves out the periods
    after the last scheduled one) the largest underflow and overflow over
    the level points of the period (its start and end included)."""
    out = []
    starts, ends = doc["starts"], doc["ends"]
    for m in doc["materials"]:
        code = m["name"][4:]
        for p in range(1, doc["last_scheduled"] + 1):
            points = [v for t, v in m["levels"] if starts[p] - 1e-9 <= t <= ends[p] + 1e-9]
            if not points:
                continue
            under = max(m["low"] - v for v in points)
            over = max(v - m["high"] for v in points)
            if under > 0:
                out.append((code, "minimum", p, under))
            if over > 0:
                out.append((code, "maximum", p, over))
    return out


def pinv_limits(folder):
    import openpyxl
    ws = openpyxl.load_workbook(os.path.join(folder, "Scheduling.xlsx"), read_only=True)["PINV"]
    rows = list(ws.iter_rows(values_only=True))
    head = list(rows[0])
    return {r[0]: (r[head.index("MIN")], r[head.index("MAX")]) for r in rows[1:] if r[0]}


def main():
    folder = sys.argv[1]
    problems = []
    with open(os.path.join(folder, "ExecutionLog.lst"), encoding="cp1252") as f:
        reported, total = last_first_pass_report(f.read())
    if reported is None or total is None:
        print("no first pass report with its total in the run log")
        return 1
    doc = read_shd_levels.read(os.path.join(folder, "SX-Pass-001.shd"))
    found = scan(doc)

    # The report's lines, their count and total against the scan.
    if len(reported) != len(found):
        problems.append("the report has %d violation lines, the scan finds %d" % (len(reported), len(found)))
    for r, s in zip(sorted(reported), sorted(found)):
        if r[:3] != s[:3] or abs(r[3] - s[3]) > 0.0005 + 1e-9:
            problems.append("report %s against scan %s" % (r, s))
    if abs(total - sum(s[3] for s in found)) > 0.0005 + 1e-6 * abs(total):
        problems.append("report total %.3f, scan total %.6f" % (total, sum(s[3] for s in found)))

    # The limits are PINV's.
    materials = {m["name"][4:]: m for m in doc["materials"]}
    for code, (low, high) in pinv_limits(folder).items():
        m = materials.get(code)
        if m is None or (m["low"], m["high"]) != (float(low), float(high)):
            problems.append("%s: limits %s in the schedule, PINV %s" %
                            (code, None if m is None else (m["low"], m["high"]), (low, high)))

    # The diesel tank overflows in February at a point inside the period.
    dsl = materials.get("DSL")
    inside = [t for t, v in (dsl["levels"] if dsl else []) if doc["starts"][2] < t < doc["ends"][2] and
              v > dsl["high"] + 1]
    if not inside:
        problems.append("the diesel tank does not overflow inside February")

    # The next plan: IEXC's upper bound of each overflowing material and
    # period lowered by the overflow.
    nxt = read_shd_levels.read(os.path.join(folder, "SX-Pass-002.shd"))["primals"]
    first = doc["primals"]
    overflows = [s for s in found if s[1] == "maximum" and "IEXC" + s[0] in first]
    if not any(s[0] == "DSL" for s in overflows):
        problems.append("no diesel overflow with an IEXC column in the first plan")
    for code, _, p, amount in overflows:
        before, after = first["IEXC" + code]["high"][p], nxt["IEXC" + code]["high"][p]
        if abs(after - max(before - amount, 0.0)) > 1e-3:
            problems.append("IEXC%s period %d: upper bound %.6f, the first plan's %.6f less the overflow %.6f" %
                            (code, p, after, before, amount))
        if nxt["IEXC" + code]["activity"][p] > after + 1e-6:
            problems.append("IEXC%s period %d: %.6f above its bound %.6f" %
                            (code, p, nxt["IEXC" + code]["activity"][p], after))
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
