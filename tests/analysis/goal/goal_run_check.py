#!/usr/bin/env python3
"""Goal programming on the five-crude refinery of
tests/data/analysis/basket/README.md (linear, solved through the SLP
solver), run headless by the Perform command with the stored settings: the
secondary goal maximises the premium gasoline sale SELLPGS with the margin
held within 1 %, the tertiary goal minimises the light crude purchase
PURCLCR with the premium sale held within 5 %, and the final solve
maximises the margin with the light crude held where it ended.
GoalProgramming.lst is written; the report workbook GoalProgrammingReport.xlsx
holds the solves as the tables do; Results.Mdb (read with sqlite3) holds
PrGoalAnalysis, the four solves in PrAnalysis and one PrGoalProgramming row
per goal and solve; every pass keeps the margin at or above its floor.

With --twins each pass is solved again by glpsol on the LP the engine
generated (MPSPROB.MPS) with the holds as rows: the goal values and the
final margin agree within 1e-6 (relative).

  goal_run_check.py PERFORM_ANALYSIS WORK [--twins]
"""
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "basket"))
import basket_fixture as fx  # noqa: E402

FAILURES = []
PRIMARY, SECONDARY = 1.0, 5.0


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def close(a, b, tol=1e-6):
    return a is not None and b is not None and abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def main():
    perform, work = sys.argv[1], sys.argv[2]
    with_twins = "--twins" in sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = fx.make_refinery(work, None, (("GP_SecondaryCol", "SELLPGS"), ("GP_SecondaryGoal", 0),
                                          ("GP_TertiaryCol", "PURCLCR"), ("GP_TertiaryGoal", 1),
                                          ("GP_MaxChangePrimaryGoal", PRIMARY),
                                          ("GP_MaxChangeSecondaryGoal", SECONDARY),
                                          ("GP_MaxChangeTeritiaryGoal", 0.0), ("ModelExt", "Xlsx")))
    r = subprocess.run([perform, model, "33244"], capture_output=True, text=True)
    if not check(r.returncode == 0, "goal programming ended with %d: %s" % (r.returncode, r.stderr[-3000:])):
        return report()
    check(os.path.exists(os.path.join(model, "GoalProgramming.lst")), "no GoalProgramming.lst")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    q = lambda sql: db.execute(sql).fetchall()  # noqa: E731
    check(len(q("SELECT * FROM PrGoalAnalysis")) == 1, "PrGoalAnalysis rows: %s" % q("SELECT * FROM PrGoalAnalysis"))
    analyses = q("SELECT AnalysisID, AnalysisName, Text, Value FROM PrAnalysis ORDER BY AnalysisID")
    check([a[1] for a in analyses] == ["Maximize ObjFn", "Maximize SELLPGS", "Minimize PURCLCR", "Final Case"],
          "PrAnalysis %s" % analyses)
    rows = {(g, v): (x, o) for g, v, x, o in q("SELECT GoalCase, VariableName, VariableValue, OBJFN FROM PrGoalProgramming")}
    check(len(rows) == 8, "PrGoalProgramming holds %d rows: %s" % (len(rows), sorted(rows)))
    if len(rows) != 8:
        return report()
    z0 = rows[("Base", "SELLPGS")][1]
    floor = z0 - PRIMARY / 100 * abs(z0) - 1e-4
    for solve in ("MAX_SELLPGS", "MIN_PURCLCR", "Final"):
        check(rows[(solve, "SELLPGS")][1] >= floor - 1e-6, "%s: margin %s below the floor %s" % (solve, rows[(solve, "SELLPGS")][1], floor))
    g1 = rows[("MAX_SELLPGS", "SELLPGS")][0]
    g2 = rows[("MIN_PURCLCR", "PURCLCR")][0]
    check(rows[("MIN_PURCLCR", "SELLPGS")][0] >= g1 - SECONDARY / 100 * abs(g1) - 1e-4 - 1e-6,
          "the premium sale was not held in the tertiary pass")
    check(rows[("Final", "PURCLCR")][0] <= g2 + 1e-4 + 1e-6, "the light crude was not held in the final solve")
    # The report of the run: the rows of its solves as the tables hold them.
    report_path = os.path.join(model, "GoalProgrammingReport.xlsx")
    if check(os.path.exists(report_path), "no GoalProgrammingReport.xlsx"):
        for text in fx.report_mismatches(report_path, db):
            check(False, text)
    if with_twins:
        lp, path, t0, hold = fx.held_twin(model, work, PRIMARY)
        check(close(t0, z0), "base: glpsol %s, ours %s" % (t0, z0))
        fx.write_mps(lp, path, {"SELLPGS": 1.0}, hold)
        t1 = fx.glpsol(path)
        check(close(t1, g1), "MAX_SELLPGS: glpsol %s, ours %s" % (t1, g1))
        hold.append(("HOLD1", {"SELLPGS": 1.0}, "G", t1 - SECONDARY / 100 * abs(t1) - 1e-4))
        fx.write_mps(lp, path, {"PURCLCR": 1.0}, hold)
        t2 = fx.glpsol(path, maximize=False)
        check(close(t2, g2), "MIN_PURCLCR: glpsol %s, ours %s" % (t2, g2))
        hold.append(("HOLD2", {"PURCLCR": 1.0}, "L", t2 + 1e-4))
        fx.write_mps(lp, path, None, hold)
        t3 = fx.glpsol(path)
        check(close(t3, rows[("Final", "SELLPGS")][1]), "Final: glpsol %s, ours %s" % (t3, rows[("Final", "SELLPGS")][1]))
    return report()


def report():
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
