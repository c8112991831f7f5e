#!/usr/bin/env python3
"""Feedstock ranging on the nonlinear pooling example (examples/Pooling,
solved by the SLP: two crudes HSA and LSB into a pool of one quality, MSC
straight to the two blends), run headless by the Perform command with the
stored settings (SelectedFeedstocks HSA, LSB and MSC, the margin held within
10 %).

Checked for every stored solve (PrFeedstockRange, read with sqlite3): its
margin at or above the floor; at its pool make-up (the share w of HSA in the
pool) the point is feasible for the fixed-quality twin of
tests/data/pooling/pooling.mod with the margin held at the floor (within
1e-6); and for each end point (XXXMAX, XXXMIN) glpsol's maximum or minimum of
that purchase in the twin at the same make-up equals ours (1e-4, relative:
the ranging solves converge to the objective tolerance 1e-3 of their
options).

  ranging_pooling_check.py PERFORM_ANALYSIS WORK
"""
import os
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from example_inputs import copy_inputs  # noqa: E402

FAILURES = []
PERCENT = 10.0
RANGED = ["HSA", "LSB", "MSC"]
SETTINGS = (("UseQlavOn", 1), ("QLAV_MaxIterations", 300), ("VENK_PGuessConfLevel", 0),
            ("SelectedFeedstocks", "".join('"%s" ' % n for n in RANGED).replace('"', "@@@")),
            ("UsePercentageReductionOn", 1), ("PercentageReduction", PERCENT), ("CaseToAnalyze", 0))

# The twin at a fixed make-up w: the purchases are the pool's flows split by
# w and the straight-run flows; the margin is held at the floor; the goal is
# a purchase maximised or minimised, or nothing (a feasibility question with
# the purchases fixed).
TWIN = """
param w; param floor;
param qs := 3 * w + 1 * (1 - w);
param qv := 40 * w + 60 * (1 - w);
var p1 >= 0; var p2 >= 0; var m1 >= 0; var m2 >= 0;
s.t. margin: 9 * (p1 + m1) + 15 * (p2 + m2) - (6 * w + 16 * (1 - w)) * (p1 + p2) - 10 * (m1 + m2) >= floor;
s.t. cap1: p1 + m1 <= 100;
s.t. cap2: p2 + m2 <= 200;
s.t. sul1: qs * p1 + 2 * m1 <= 2.5 * (p1 + m1);
s.t. sul2: qs * p2 + 2 * m2 <= 1.5 * (p2 + m2);
s.t. vis1: qv * p1 + 50 * m1 >= 42 * (p1 + m1);
s.t. vis2: qv * p2 + 50 * m2 >= 50 * (p2 + m2);
%s
solve;
printf "%%.10f\\n", %s > "twin.txt";
end;
"""


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def close(a, b, tol=1e-6):
    return a is not None and b is not None and abs(a - b) <= tol * max(1.0, abs(a), abs(b))


PURCHASE = {"HSA": "w * (p1 + p2)", "LSB": "(1 - w) * (p1 + p2)", "MSC": "(m1 + m2)",
            "margin": "(9 * (p1 + m1) + 15 * (p2 + m2) - (6 * w + 16 * (1 - w)) * (p1 + p2) - 10 * (m1 + m2))"}


def twin(work, w, floor, goal=None, sense="maximize", fixed=None, holds=()):
    """glpsol on the twin: the goal's optimum (a purchase, or "margin"), or
    some value when the fixed point is feasible; None when glpsol finds no
    solution. `holds` are further (purchase, ">=" or "<=", value) rows."""
    rows = []
    for k, (name, op, value) in enumerate(holds):
        rows.append("s.t. hold%d: %s %s %.17g;" % (k, PURCHASE[name], op, value))
    if fixed:
        for name, value in fixed.items():
            rows.append("s.t. low%s: %s >= %.17g;\ns.t. up%s: %s <= %.17g;" % (name, PURCHASE[name], value - 1e-6,
                                                                             name, PURCHASE[name], value + 1e-6))
    objective = PURCHASE[goal] if goal else "p1"
    rows.append("%s goal: %s;" % (sense, objective))
    text = TWIN % ("\n".join(rows), objective)
    model = os.path.join(work, "twin.mod")
    with open(model, "w") as f:
        f.write(text)
    data = os.path.join(work, "twin.dat")
    with open(data, "w") as f:
        f.write("data;\nparam w := %.17g;\nparam floor := %.17g;\nend;\n" % (w, floor))
    out = os.path.join(work, "twin.txt")
    if os.path.exists(out):
        os.remove(out)
    r = subprocess.run(["glpsol", "-m", model, "-d", data], cwd=work, capture_output=True, text=True)
    if "OPTIMAL LP SOLUTION FOUND" not in r.stdout or not os.path.exists(out):
        return None
    with open(out) as f:
        return float(f.read())


def copy_pooling(work, settings):
    """examples/Pooling in WORK/Pooling with the settings added."""
    model = os.path.join(work, "Pooling")
    copy_inputs(os.path.join(ROOT, "examples", "Pooling"), model)
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    added = "".join("    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % s
                    for s in settings)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>", added + "  </Settings>", 1))
    return model


def main():
    perform, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = copy_pooling(work, SETTINGS)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    r = subprocess.run([perform, model, "33236"], capture_output=True, text=True, env=env, cwd=work)
    with open(os.path.join(work, "perform.log"), "w") as f:
        f.write(r.stderr)
    if not check(r.returncode == 0, "ranging ended with %d: %s" % (r.returncode, r.stderr[-3000:])):
        return report()
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    solves = {}
    for case, name, value, objective in db.execute(
            "SELECT RangeCase, VariableName, VariableValue, OBJFN FROM PrFeedstockRange"):
        solves.setdefault(case, ({}, objective))[0][name] = value
    cases = ["!Base"] + [n + d for n in RANGED for d in ("MAX", "MIN")]
    check(sorted(solves) == sorted(cases), "range cases %s" % sorted(solves))
    if "!Base" not in solves:
        return report()
    z0 = solves["!Base"][1]
    floor = z0 - PERCENT / 100 * abs(z0) - 1e-4
    for case, (values, objective) in sorted(solves.items()):
        check(objective >= floor - 1e-6, "%s: margin %s below the floor %s" % (case, objective, floor))
        pool = values["HSA"] + values["LSB"]
        w = values["HSA"] / pool if pool > 1e-9 else 0.5
        feasible = twin(work, w, floor - 1e-6, fixed={n: values[n] for n in RANGED})
        check(feasible is not None, "%s: not feasible for the twin at w %.6f (%s)" % (case, w, values))
        if case == "!Base":
            continue
        name, direction = case[:3], case[3:]
        t = twin(work, w, floor, goal=name, sense="maximize" if direction == "MAX" else "minimize")
        # The ranging solves converge to the objective tolerance 1e-3 their
        # options set, which bounds the agreement.
        check(close(t, values[name], 1e-4), "%s: glpsol %s, ours %s (w %.6f)" % (case, t, values[name], w))
    return report()


def report():
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
