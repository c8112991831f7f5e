#!/usr/bin/env python3
"""Checks the receipt allocation of a run of the scheduling example against
glpsol: for each period of the crude (ANS) the allocation LP is written from
its table (group rows, tank rows, cap rows, the two slack columns, the
objective of the receipts' planned shares), solved by glpsol, and the run's
allocation (SXRECPTS of the last case, with the unreceived rest of the plan
in the extra group) must be feasible in it and reach glpsol's optimum. A
feasible allocation with the optimal objective is the optimum itself
wherever the optimum is unique.

The receipts are the example's RECEIVE table (examples/make_scheduling_example.py):
each cargo's amount per period is its time share, and a tank's planned
amount in a period is its cell times that share (at most the period's
amount). Both crude tanks take the crude's one purchase column (the example
allocates no crude to tanks), so each tank's row is the whole purchase.

Usage: check_allocation.py MODEL_FOLDER (after `quor run`); needs glpsol.
Prints what differs and exits 1; exits 0 when all holds.
"""

import os
import re
import sqlite3
import subprocess
import sys
import tempfile

TANKS = ["T01", "T02"]
# Receipt id: (whole amount, {tank: cell}, {period: amount in the period}).
RECEIPTS = {
    1: (3600.0, {"T01": 2000.0, "T02": 1600.0}, {"1": 2400.0, "2": 1200.0}),
    2: (2880.0, {"T01": 1440.0, "T02": 1440.0}, {"2": 600.0, "3": 2280.0}),
}

problems = []


def expect(ok, text):
    if not ok:
        problems.append(text)


def allocation_lp(period, bought):
    """The LP of the period as (objective, rows, columns): rows are
    (name, coefficients {column: value}, sense, rhs)."""
    group = [r for r in sorted(RECEIPTS) if RECEIPTS[r][2].get(period, 0.0) > 0.0]
    amount = {r: RECEIPTS[r][2][period] for r in group}
    planned = {(r, t): min(RECEIPTS[r][1][t] * amount[r] / RECEIPTS[r][0], amount[r]) for r in group for t in TANKS}
    T = len(TANKS)
    tank_rhs = {t: max(0.0, bought) for t in TANKS}
    S = sum(amount.values())
    P = sum(tank_rhs.values()) if bought > 0 else 0.0
    D = P - S
    E = S - P if D < -0.001 else 0.0
    extra = D > 0.001
    R0 = len(group)
    R = R0 + (1 if extra else 0)
    if R == 0:
        return None
    x = lambda g, t: "x_%d_%d" % (g, t)
    columns = [x(g, t) for g in range(R) for t in range(T)] + ["s1", "s2"]
    rows = []
    relaxed = False
    for g in range(R):
        if g < R0:
            b = amount[group[g]]
            if E > 0.0:
                if b > E:
                    b, E = b - E, 0.0
                else:
                    b, E = 0.0, E - b
        else:
            b = D
        sense = "E"
        if not relaxed and b > 0.0:
            sense, b, relaxed = "L", b + 0.999, True
        rows.append(("g%d" % g, {x(g, t): 1.0 for t in range(T)}, sense, b))
    for t in range(T):
        rows.append(("t%d" % t, {x(g, t): 1.0 for g in range(R)}, "E", tank_rhs[TANKS[t]]))
    for g in range(R0):
        for t in range(T):
            p = planned[(group[g], TANKS[t])]
            if p != 0.0:
                rows.append(("c%d_%d" % (g, t), {x(g, t): 1.0, "s1": -1.0}, "L", p))
            else:
                rows.append(("c%d_%d" % (g, t), {x(g, t): 1.0, "s2": -1.0}, "L", 0.0))
    M = max([amount[r] * planned[(r, t)] for r in group for t in TANKS] or [0.0])
    objective = {"s1": -10.0, "s2": -100.0}
    last = 0.0
    for g in range(R0):
        for t in range(T):
            c = g * T + t
            last = 0.0 if M == 0 else 0.01 * (1 - c / 100.0) * amount[group[g]] * planned[(group[g], TANKS[t])] / M
            objective[x(g, t)] = last
    if extra:
        for t in range(T):
            objective[x(R0, t)] = last
    return objective, rows, columns, group, extra


def solve_with_glpsol(objective, rows, columns):
    with tempfile.TemporaryDirectory() as work:
        lp = os.path.join(work, "allocation.lp")
        out = os.path.join(work, "allocation.txt")
        term = lambda coefs: " ".join("%s %.12g %s" % ("-" if v < 0 else "+", abs(v), c)
                                      for c, v in coefs.items() if v != 0) or "0 s1"
        with open(lp, "w") as f:
            f.write("Maximize\n obj: %s\nSubject To\n" % term(objective))
            for name, coefs, sense, rhs in rows:
                if coefs:
                    f.write(" %s: %s %s %.12g\n" % (name, term(coefs), "<=" if sense == "L" else "=", rhs))
            f.write("Bounds\n")
            for c in columns:
                f.write(" 0 <= %s <= 999999\n" % c)
            f.write("End\n")
        done = subprocess.run(["glpsol", "--lp", lp, "-o", out], capture_output=True, text=True)
        if done.returncode != 0:
            return None
        text = open(out).read()
        m = re.search(r"Objective:\s+obj = ([-+0-9.eE]+)", text)
        status = re.search(r"Status:\s+(\S+)", text)
        if not m or not status or status.group(1) != "OPTIMAL":
            return None
        return float(m.group(1))


def value_of(objective, rows, point):
    """The objective at the point, after checking the point against every row."""
    for name, coefs, sense, rhs in rows:
        lhs = sum(v * point.get(c, 0.0) for c, v in coefs.items())
        ok = lhs <= rhs + 1e-6 * (1 + abs(rhs)) if sense == "L" else abs(lhs - rhs) <= 1e-6 * (1 + abs(rhs))
        expect(ok, "row %s: %g %s %g does not hold for the run's allocation" % (name, lhs, sense, rhs))
    for c, v in point.items():
        expect(v >= -1e-9, "column %s is negative: %g" % (c, v))
    return sum(v * point.get(c, 0.0) for c, v in objective.items())


def main(folder):
    db = sqlite3.connect(os.path.join(folder, "Results.Mdb"))
    q = lambda sql, *a: db.execute(sql, a).fetchall()
    case = q('SELECT MAX("CASE") FROM SXRECPTS')[0][0]
    expect(case is not None, "SXRECPTS holds no rows")
    if case is None:
        return
    bought = {tag: activity * days for tag, activity, days in
              q("SELECT p.Tag, u.Activity, p.Days FROM PrPurchase u JOIN PrPeriod p ON p.CaseID=u.CaseID AND "
                "p.PeriodID=u.PeriodID JOIN PrStream s ON s.CaseID=u.CaseID AND s.StreamID=u.StreamID "
                "WHERE u.CaseID=? AND s.Tag='ANS'", case)}
    allocated = {(r, p, t): a for r, p, t, a in
                 q('SELECT SXRqRecID, PERIOD, Tank, SUM(Allocated) FROM SXRECPTS WHERE "CASE"=? GROUP BY 1, 2, 3', case)}
    checked = 0
    for period in sorted(bought):
        lp = allocation_lp(period, bought[period])
        if lp is None:
            continue
        objective, rows, columns, group, extra = lp
        point = {}
        for g, r in enumerate(group):
            for t, tank in enumerate(TANKS):
                point["x_%d_%d" % (g, t)] = allocated.get((r, period, tank), 0.0)
        if extra:
            for t, tank in enumerate(TANKS):
                point["x_%d_%d" % (len(group), t)] = bought[period] - sum(point["x_%d_%d" % (g, t)]
                                                                          for g in range(len(group)))
        point["s1"] = max([0.0] + [point[c] - rhs for name, coefs, sense, rhs in rows
                                   if name.startswith("c") and "s1" in coefs for c in coefs if c != "s1"])
        point["s2"] = max([0.0] + [point[c] for name, coefs, sense, rhs in rows
                                   if name.startswith("c") and "s2" in coefs for c in coefs if c != "s2"])
        ours = value_of(objective, rows, point)
        best = solve_with_glpsol(objective, rows, columns)
        expect(best is not None, "glpsol found no optimum of period %s's allocation" % period)
        if best is not None:
            expect(abs(ours - best) <= 1e-6 * (1 + abs(best)),
                   "period %s: the run's allocation reaches %.9g, glpsol's optimum is %.9g" % (period, ours, best))
        checked += 1
    expect(checked == 3, "%d periods of the crude checked, not 3" % checked)


if __name__ == "__main__":
    main(sys.argv[1])
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)
