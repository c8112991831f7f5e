#!/usr/bin/env python3
"""Feedstock ranging on the five-crude refinery of
tests/data/analysis/basket/README.md (linear, solved through the SLP
solver), run headless by the Perform command with the stored settings
(SelectedFeedstocks LCR, HCR and MCR, the margin held within 5 %).
FeedstockRanging.lst and RangingReport.xlsx are written, the report's rows
those of the analysis tables; Results.Mdb (read with sqlite3) holds
PrRangeAnalysis with range type 1, the base and a MAX and MIN solve of each
crude in PrAnalysis, one PrFeedstockRange row per solve and crude, each
solve's margin at or above the floor, and the flexibility and utility
indices of PrAnalysisVariableIndex as the stored solves give them.

With --twins each crude is maximised and minimised by glpsol on the LP the
engine generated (MPSPROB.MPS) with the floor as a row: the ends agree
within 1e-6 (relative).

A second run asks for the fewest feedstocks too (PerformCrudeReductionAlsoOn):
the listing gives the base case's fewest number of the ranged crudes, the
base solve keeps no more crudes than that, every stored margin is at or above
the floor; with --twins cbc on the big-M form of the twin (a binary per
ranged crude, the margin held) gives the same number.

A third run ranges products (range type 2, SelectedProducts LNA, KER and DSL),
a fourth the crude unit's capacity (range type 3, SelectedCapacities CCDU):
PrProductRange and PrCapacityRange hold the base and a MAX and MIN solve of
each, each base value inside its ends; with --twins each end against glpsol
as for the crudes (a capacity's activity is its CCAP row's).

  ranging_run_check.py PERFORM_ANALYSIS WORK [--twins]
"""
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "basket"))
import basket_fixture as fx  # noqa: E402

FAILURES = []
PERCENT = 5.0
RANGED = ["LCR", "HCR", "MCR"]


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def close(a, b, tol=1e-6):
    return a is not None and b is not None and abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def indices(solves, base, names):
    """Flexibility and utility of each name from the shares of the base total."""
    total = sum(base[n] for n in names)
    out = {}
    for n in names:
        shares = [s[n] / total for s in solves]
        b, lo, hi = base[n] / total, min(shares), max(shares)
        f = 1.0 if b == 0 else (b - lo) / b
        u = 1.0 if b == 1 else (hi - b) / (1 - b)
        if lo == hi:
            f = u = 0.0
        out[n] = (min(f, 1.0), min(u, 1.0))
    return out


def main():
    perform, work = sys.argv[1], sys.argv[2]
    with_twins = "--twins" in sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = fx.make_refinery(work, None, (("SelectedFeedstocks", fx.quoted_names(RANGED)),
                                          ("UsePercentageReductionOn", 1), ("PercentageReduction", PERCENT),
                                          ("CreateRangingSpreadsheetsOn", 1), ("ModelExt", "Xlsx")))
    r = subprocess.run([perform, model, "33236"], capture_output=True, text=True)
    if not check(r.returncode == 0, "ranging ended with %d: %s" % (r.returncode, r.stderr[-3000:])):
        return report()
    check(os.path.exists(os.path.join(model, "FeedstockRanging.lst")), "no FeedstockRanging.lst")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    # The report of the run: the rows of its solves as the tables hold them.
    if check(os.path.exists(os.path.join(model, "RangingReport.xlsx")), "no RangingReport.xlsx"):
        for text in fx.report_mismatches(os.path.join(model, "RangingReport.xlsx"), db):
            check(False, text)
    q = lambda sql: db.execute(sql).fetchall()  # noqa: E731
    check(q("SELECT RangeTypeID FROM PrRangeAnalysis") == [(1,)], "PrRangeAnalysis %s" % q("SELECT * FROM PrRangeAnalysis"))
    rows = {(c, v): (x, o) for c, v, x, o in q("SELECT RangeCase, VariableName, VariableValue, OBJFN FROM PrFeedstockRange")}
    cases = ["!Base"] + [n + d for n in RANGED for d in ("MAX", "MIN")]
    check(sorted({c for c, _ in rows}) == sorted(cases), "range cases %s" % sorted({c for c, _ in rows}))
    check(len(rows) == len(cases) * len(RANGED), "PrFeedstockRange holds %d rows" % len(rows))
    if len(rows) != len(cases) * len(RANGED):
        return report()
    z0 = rows[("!Base", "LCR")][1]
    floor = z0 - PERCENT / 100 * abs(z0) - 1e-4
    for c in cases:
        check(rows[(c, "LCR")][1] >= floor - 1e-6, "%s: margin %s below the floor %s" % (c, rows[(c, "LCR")][1], floor))
    for n in RANGED:
        check(rows[(n + "MIN", n)][0] <= rows[("!Base", n)][0] + 1e-6 <= rows[(n + "MAX", n)][0] + 2e-6,
              "%s: base %s outside [%s, %s]" % (n, rows[("!Base", n)][0], rows[(n + "MIN", n)][0], rows[(n + "MAX", n)][0]))
    analyses = q("SELECT AnalysisID, AnalysisName, Text FROM PrAnalysis ORDER BY AnalysisID")
    check(len(analyses) == len(cases) and analyses[0][1:] == ("Maximize ObjFn", "Maximize"), "PrAnalysis %s" % analyses)
    # The indices again from the stored solves.
    variables = {i: n for i, n in q("SELECT VariableID, Name FROM PrAnalysisVariable")}
    solves = {}
    for a, v, x in q("SELECT AnalysisID, VariableID, Activity FROM PrAnalysisVariableResult"):
        solves.setdefault(a, {})[variables[v]] = x
    want = indices(list(solves.values()), solves[analyses[0][0]], RANGED)
    stored = {variables[v]: (f, u) for v, f, u in q("SELECT VariableID, FlexibilityIndex, UtilityIndex FROM "
                                                    "PrAnalysisVariableIndex")}
    for n in RANGED:
        check(n in stored and close(stored[n][0], want[n][0]) and close(stored[n][1], want[n][1]),
              "indices of %s: %s against %s" % (n, stored.get(n), want[n]))
    if with_twins:
        twin_ends(model, work, z0, RANGED, column("PURC"), rows)
    fewest_feedstocks(perform, work, with_twins)
    ranged_kind(perform, work, with_twins, "products", "SelectedProducts", ["LNA", "KER", "DSL"],
                ["LNA", "KER", "DSL"], "PrProductRange", 2, column("SELL"))
    ranged_kind(perform, work, with_twins, "capacities", "SelectedCapacities", ["CDU"], ["CCDU"],
                "PrCapacityRange", 3, capacity_use)
    return report()


def twin_ends(model, work, z0, names, objective_of, rows):
    """Each name's activity (objective_of(lp, name): its columns with their
    coefficients) maximised and minimised by glpsol on the generated LP with
    the margin held at the floor, against the stored ends."""
    lp, path, t0, hold = fx.held_twin(model, work, PERCENT)
    check(close(t0, z0), "base: glpsol %s, ours %s" % (t0, z0))
    for n in names:
        fx.write_mps(lp, path, objective_of(lp, n), hold)
        for d, maximize in (("MAX", True), ("MIN", False)):
            t = fx.glpsol(path, maximize=maximize)
            check(close(t, rows[(n + d, n)][0]), "%s%s: glpsol %s, ours %s" % (n, d, t, rows[(n + d, n)][0]))


def column(prefix):
    return lambda lp, n: {prefix + n: 1.0}


def capacity_use(lp, unit):
    """The capacity row CCAP+unit's activity: its columns and coefficients."""
    return {c: rows["CCAP" + unit] for c, rows in lp.cols.items() if "CCAP" + unit in rows}


def ranged_kind(perform, work, with_twins, label, setting, names, selected, table, type_id, objective_of):
    """Ranging of another kind (products, capacities): each name maximised and
    minimised with the margin held, stored in its table."""
    work = os.path.join(work, label)
    os.makedirs(work)
    model = fx.make_refinery(work, None, ((setting, fx.quoted_names(selected)),
                                          ("UsePercentageReductionOn", 1), ("PercentageReduction", PERCENT)))
    r = subprocess.run([perform, model, "33236"], capture_output=True, text=True)
    if not check(r.returncode == 0, "%s ranging ended with %d: %s" % (label, r.returncode, r.stderr[-3000:])):
        return
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    check(db.execute("SELECT RangeTypeID FROM PrRangeAnalysis").fetchall() == [(type_id,)], "%s: PrRangeAnalysis %s"
          % (label, db.execute("SELECT * FROM PrRangeAnalysis").fetchall()))
    rows = {(c, v): (x, o) for c, v, x, o in
            db.execute("SELECT RangeCase, VariableName, VariableValue, OBJFN FROM %s" % table).fetchall()}
    cases = ["!Base"] + [n + d for n in names for d in ("MAX", "MIN")]
    if not check(sorted({c for c, _ in rows}) == sorted(cases) and len(rows) == len(cases) * len(names),
                 "%s: %s cases %s, %d rows" % (label, table, sorted({c for c, _ in rows}), len(rows))):
        return
    z0 = rows[("!Base", names[0])][1]
    for n in names:
        check(rows[(n + "MIN", n)][0] <= rows[("!Base", n)][0] + 1e-6 <= rows[(n + "MAX", n)][0] + 2e-6,
              "%s: %s base %s outside [%s, %s]" % (label, n, rows[("!Base", n)][0], rows[(n + "MIN", n)][0],
                                                     rows[(n + "MAX", n)][0]))
    if with_twins:
        twin_ends(model, work, z0, names, objective_of, rows)


def fewest_feedstocks(perform, work, with_twins):
    work = os.path.join(work, "fewest")
    os.makedirs(work)
    model = fx.make_refinery(work, None, (("SelectedFeedstocks", fx.quoted_names(RANGED)),
                                          ("UsePercentageReductionOn", 1), ("PercentageReduction", PERCENT),
                                          ("PerformCrudeReductionAlsoOn", 1)))
    r = subprocess.run([perform, model, "33236"], capture_output=True, text=True)
    if not check(r.returncode == 0, "ranging with the fewest feedstocks ended with %d: %s"
                 % (r.returncode, r.stderr[-3000:])):
        return
    with open(os.path.join(model, "FeedstockRanging.lst")) as f:
        counts = [int(float(line.split(":")[1])) for line in f if "Minimum Number of Feedstocks:" in line]
    if not check(counts, "no minimum number of feedstocks in FeedstockRanging.lst"):
        return
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    rows = db.execute("SELECT RangeCase, VariableName, VariableValue, OBJFN FROM PrFeedstockRange").fetchall()
    base = {v: x for c, v, x, _ in rows if c == "!Base"}
    check(sum(1 for n in RANGED if base.get(n, 0) > 1e-6) <= counts[0],
          "the base keeps %s, more than the fewest %d" % (base, counts[0]))
    if with_twins:
        lp = fx.read_mps(os.path.join(model, "MPSPROB.MPS"))
        obj = {c: v[lp.objective] for c, v in lp.cols.items() if lp.objective in v}
        path = os.path.join(work, "twin.mps")
        fx.write_mps(lp, path)
        z0 = fx.glpsol(path)
        floor = z0 - PERCENT / 100 * abs(z0)
        for c, _, _, o in rows:
            check(o >= floor - 1e-3, "%s: margin %s below the floor %s" % (c, o, floor))
        extra = [("HOLD", obj, "G", floor - 1e-4)]
        binaries = []
        for n in RANGED:
            c = "PURC" + n
            up = lp.up.get(c)
            m = 2 * up if up is not None and up < 1e20 else 1000.0
            extra.append(("M_" + c, {c: 1.0, "Y_" + c: -m}, "L", 0.0))
            binaries.append("Y_" + c)
        fx.write_mps(lp, path, objective={b: 1.0 for b in binaries}, extra_rows=extra, binaries=binaries)
        count = fx.cbc_count(path)
        check(count is not None and round(count) == counts[0], "cbc keeps %s of the ranged crudes, ours %d"
              % (count, counts[0]))


def report():
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
