#!/usr/bin/env python3
"""A parametric analysis (TYPE 5) of a specification limit that a property
formula converts: tests/data/engine/models/formula-limit (RVI = RVP^1.25, the
gasoline's RVP at most 10) and formula-limit-inverse (RVI = 100/RVP, which
decreases: the limit is held as a minimum of RVI), solved by the SLP.
XRVPGSL moves from 10 down to 8 by 1.

Checked: the step at the case's own limit (10) gives the case's objective;
every step's objective (OBJFN of PrDisplayResult, read with sqlite3) equals
that of `quor run` of the model with the limit changed in BLNSPEC (1e-6,
relative).

  parametric_formula_check.py PERFORM_ANALYSIS QUOR WORK
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "basket"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import basket_fixture as fx  # noqa: E402
from parametric_run_check import close, write_workbook  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
FAILURES = []
STEPS = [10, 9, 8]
SETTINGS = (("UseQlavOn", 1), ("QLAV_MaxIterations", 300), ("VENK_PGuessConfLevel", 0),
            ("ParametricCaseToAnalyze", 0))


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def copy_model(name, target, limit=None):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "tests", "data", "engine", "models", name), target)
    fx.add_to_model(target, (), SETTINGS)
    if limit is not None:
        fx.replace_sheets(os.path.join(target, "Tables.xlsx"),
                          {"BLNSPEC": [["ROWNAMES", "TEXT", "GSL"], ["XRVP", "", limit]]})
    return target


def solved(quor, model, env):
    subprocess.run([quor, "run", model], capture_output=True, text=True, env=env)
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        found = re.search(r"Case 0 ended: Optimal, objective ([-0-9.eE+]+)", f.read())
    return float(found.group(1)) if found else None


def main():
    perform, quor, work = (os.path.abspath(a) for a in sys.argv[1:4])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    paraobj = [["ROWNAMES", "TEXT", "INITIAL", "DELTA", "FINAL", "TYPE", "GROUP"],
               ["XRVPGSL", "Gasoline RVP", STEPS[0], STEPS[1] - STEPS[0], STEPS[-1], 5, 1]]
    display = [["ROWNAMES", "TEXT"], ["SELLGSL", "Gasoline sale"]]
    for name in ("formula-limit", "formula-limit-inverse"):
        model = copy_model(name, os.path.join(work, name, "Model"))
        write_workbook(os.path.join(model, "Parametric.xlsx"), {"PARAOBJ": paraobj, "DISPLAY": display})
        fx.add_to_model(model, (("PARAOBJ", "Parametric.xlsx[PARAOBJ]", 9),
                                ("DISPLAY", "Parametric.xlsx[DISPLAY]", 9)))
        r = subprocess.run([perform, model, "33230"], capture_output=True, text=True, env=env)
        if not check(r.returncode == 0, "%s: the parametric analysis ended with %d: %s" %
                     (name, r.returncode, r.stderr[-2000:])):
            continue
        db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        displays = {n: i for i, n in db.execute("SELECT DisplayID, Name FROM PrDisplay")}
        objective = {s: v for d, s, v in db.execute("SELECT DisplayID, ParametricCaseID, Value FROM PrDisplayResult")
                     if d == displays.get("OBJFN")}
        values = {s: v for s, v in db.execute("SELECT ParametricCaseID, Value FROM PrParaResult")}
        db.close()
        check(sorted(values.values(), reverse=True) == STEPS, "%s: the limits stepped %s" % (name, values))
        case = solved(quor, copy_model(name, os.path.join(work, name, "Case")), env)
        for step, value in sorted(values.items()):
            alone = solved(quor, copy_model(name, os.path.join(work, name, "Limit%g" % value), value), env)
            check(alone is not None and close(objective.get(step), alone),
                  "%s: XRVPGSL = %g (step %d): the study's objective %s, the model with that limit %s" %
                  (name, value, step, objective.get(step), alone))
            if value == STEPS[0]:
                check(case is not None and close(objective.get(step), case),
                      "%s: the step at the case's limit %s, the case %s" % (name, objective.get(step), case))
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
