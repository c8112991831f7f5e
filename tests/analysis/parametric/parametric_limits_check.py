#!/usr/bin/env python3
"""Specification limits stepped by a parametric analysis (TYPE 5) on the
five-crude refinery of tests/data/analysis/basket/README.md.

A specification row holds its limit as the coefficient of the blend's total
column (scale x limit on BVBL, or BWBL for a quality blended by weight), its
right-hand side 0. Three groups, each studied alone:

- NRONRGS, the regular gasoline's octane minimum (volume), 91 by 1 to 93;
- XRVPRGS, the regular gasoline's vapour pressure maximum (volume), 9 by -1
  to 7;
- XSULDSL, the diesel's sulphur maximum (by weight, scale 0.001 in table
  SCALE), 3500 by -500 to 2500.

Checked: every step's objective (OBJFN) against glpsol on the generated LP
(MPSPROB.MPS) with the limit's coefficient moved (1e-6, relative); the step
at the case's own limit gives the case's objective; PrParaResult stores the
limits stepped.

  parametric_limits_check.py PERFORM_ANALYSIS WORK
"""
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "basket"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import basket_fixture as fx  # noqa: E402
from parametric_run_check import close, write_workbook  # noqa: E402

FAILURES = []
# name, the blend's total column, scale, INITIAL, DELTA, FINAL, group
LIMITS = [("NRONRGS", "BVBLRGS", 1.0, 91, 1, 93, 1),
          ("XRVPRGS", "BVBLRGS", 1.0, 9, -1, 7, 2),
          ("XSULDSL", "BWBLDSL", 0.001, 3500, -500, 2500, 3)]
PARAOBJ = [["ROWNAMES", "TEXT", "INITIAL", "DELTA", "FINAL", "TYPE", "GROUP"]] + \
    [[n, "Limit " + n, a, d, f, 5, g] for n, _, _, a, d, f, g in LIMITS]
DISPLAY = [["ROWNAMES", "TEXT"], ["PURCLCR", "LCR purchase"]]


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def main():
    perform, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = fx.make_refinery(work, None, (("ParametricCaseToAnalyze", 0), ("ModelExt", "Xlsx")))
    write_workbook(os.path.join(model, "Parametric.xlsx"), {"PARAOBJ": PARAOBJ, "DISPLAY": DISPLAY})
    fx.add_to_model(model, (("PARAOBJ", "Parametric.xlsx[PARAOBJ]", 9), ("DISPLAY", "Parametric.xlsx[DISPLAY]", 9)))
    r = subprocess.run([perform, model, "33230"], capture_output=True, text=True)
    if not check(r.returncode == 0, "parametric analysis ended with %d: %s" % (r.returncode, r.stderr[-3000:])):
        return report()
    check(not os.path.exists(os.path.join(model, "ParametricOverrides.dat")), "ParametricOverrides.dat left behind")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    q = lambda sql, *a: db.execute(sql, a).fetchall()  # noqa: E731
    ids = {n: i for i, n in q("SELECT VariableID, Name FROM PrParaObj")}
    check(sorted(ids) == sorted(n for n, *_ in LIMITS), "PrParaObj %s" % sorted(ids))
    results = {}
    for v, step, value, activity in q("SELECT VariableID, ParametricCaseID, Value, Activity FROM PrParaResult"):
        results.setdefault(v, []).append((step, value, activity))
    displays = {n: i for i, n in q("SELECT DisplayID, Name FROM PrDisplay")}
    objective = {s: v for d, s, v in q("SELECT DisplayID, ParametricCaseID, Value FROM PrDisplayResult")
                 if d == displays.get("OBJFN")}
    lp = fx.read_mps(os.path.join(model, "MPSPROB.MPS"))
    path = os.path.join(work, "twin.mps")
    fx.write_mps(lp, path)
    base = fx.glpsol(path)
    for name, total, scale, first, delta, last, _ in LIMITS:
        if not check(name in ids and total in lp.cols and name in lp.cols[total],
                     "%s: no parameter or no %s coefficient in the matrix" % (name, total)):
            continue
        check(close(lp.cols[total][name], scale * first), "%s: the case's coefficient %s, not %s x %s"
              % (name, lp.cols[total][name], scale, first))
        steps = sorted(results.get(ids[name], []))
        wanted = [first + delta * k for k in range(int(round((last - first) / delta)) + 1)]
        check([v for _, v, _ in steps] == wanted, "%s: values stepped %s, not %s" % (name, steps, wanted))
        for k, (step, value, _) in enumerate(steps):
            twin = lp.copy()
            twin.cols[total][name] = scale * value
            fx.write_mps(twin, path)
            t = fx.glpsol(path)
            check(close(t, objective.get(step)), "%s = %s (step %d): glpsol %s, ours %s"
                  % (name, value, step, t, objective.get(step)))
            if k == 0:
                check(close(objective.get(step), base), "%s at the case's own limit: %s, the case %s"
                      % (name, objective.get(step), base))
    return report()


def report():
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
