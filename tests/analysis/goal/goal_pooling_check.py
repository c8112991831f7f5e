#!/usr/bin/env python3
"""Goal programming on the nonlinear pooling example (examples/Pooling,
solved by the SLP), run headless by the Perform command with the stored
settings: the secondary goal maximises the high-sulphur crude PURCHSA with
the margin held within 10 %, the tertiary goal minimises the low-sulphur
crude PURCLSB with PURCHSA held within 5 %, and the final solve maximises the
margin with PURCLSB held where it ended.

Checked for every stored pass (PrGoalProgramming, read with sqlite3): its
margin at or above the floor; at its pool make-up (the share w of HSA in the
pool) the pass's purchases are feasible (1e-6) for the fixed-quality twin of
tests/data/pooling/pooling.mod with the pass's holds; and glpsol's optimum of
the pass's goal in the twin at that make-up equals ours (1e-4, relative: the
solves converge to the SLP's objective tolerance).

  goal_pooling_check.py PERFORM_ANALYSIS WORK
"""
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ranging"))
import ranging_pooling_check as rp  # noqa: E402

FAILURES = []
PRIMARY, SECONDARY = 10.0, 5.0
SETTINGS = (("UseQlavOn", 1), ("QLAV_MaxIterations", 300), ("VENK_PGuessConfLevel", 0), ("CaseToAnalyze", 0),
            ("GP_SecondaryCol", "PURCHSA"), ("GP_SecondaryGoal", 0), ("GP_TertiaryCol", "PURCLSB"),
            ("GP_TertiaryGoal", 1), ("GP_MaxChangePrimaryGoal", PRIMARY),
            ("GP_MaxChangeSecondaryGoal", SECONDARY), ("GP_MaxChangeTeritiaryGoal", 0.0))


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def main():
    perform, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = rp.copy_pooling(work, SETTINGS)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    r = subprocess.run([perform, model, "33244"], capture_output=True, text=True, env=env, cwd=work)
    if not check(r.returncode == 0, "goal programming ended with %d: %s" % (r.returncode, r.stderr[-3000:])):
        return report()
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    rows = {}
    for case, name, value, objective in db.execute(
            "SELECT GoalCase, VariableName, VariableValue, OBJFN FROM PrGoalProgramming"):
        rows.setdefault(case, ({}, objective))[0][name] = value
    passes = ["Base", "MAX_PURCHSA", "MIN_PURCLSB", "Final"]
    check(sorted(rows) == sorted(passes), "passes %s" % sorted(rows))
    if sorted(rows) != sorted(passes):
        return report()
    z0 = rows["Base"][1]
    floor = z0 - PRIMARY / 100 * abs(z0) - 1e-4
    g1 = rows["MAX_PURCHSA"][0]["PURCHSA"]
    g2 = rows["MIN_PURCLSB"][0]["PURCLSB"]
    holds = {"Base": [], "MAX_PURCHSA": [], "MIN_PURCLSB": [("HSA", ">=", g1 - SECONDARY / 100 * abs(g1) - 1e-4)]}
    holds["Final"] = holds["MIN_PURCLSB"] + [("LSB", "<=", g2 + 1e-4)]
    goals = {"MAX_PURCHSA": ("HSA", "maximize", g1), "MIN_PURCLSB": ("LSB", "minimize", g2),
             "Final": ("margin", "maximize", rows["Final"][1])}
    for case in passes:
        values, objective = rows[case]
        hsa, lsb = values["PURCHSA"], values["PURCLSB"]
        if case != "Base":
            check(objective >= floor - 1e-6, "%s: margin %s below the floor %s" % (case, objective, floor))
        w = hsa / (hsa + lsb) if hsa + lsb > 1e-9 else 0.5
        held = [] if case == "Base" else holds[case]
        feasible = rp.twin(work, w, (floor if case != "Base" else objective) - 1e-6,
                           fixed={"HSA": hsa, "LSB": lsb}, holds=held)
        check(feasible is not None, "%s: not feasible for the twin at w %.6f (%s)" % (case, w, values))
        if case in goals:
            name, sense, ours = goals[case]
            t = rp.twin(work, w, floor, goal=name, sense=sense, holds=held)
            check(rp.close(t, ours, 1e-4), "%s: glpsol %s, ours %s (w %.6f)" % (case, t, ours, w))
    return report()


def report():
    for f in FAILURES + rp.FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
