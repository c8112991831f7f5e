#!/usr/bin/env python3
"""Table XBOUNDS on the five-crude refinery of
tests/data/analysis/basket/README.md, solved by the SLP solver through quor:
a MIN that makes the medium crude MCR bought (the optimum buys none) and a
MAX that cuts the extra-heavy crude XCR below its BUY limit (the optimum
buys all of it). The stored objective of case 1 (the base) is glpsol's on the generated LP
(MPSPROB.MPS) with the same bounds, and differs from the objective without
them; a bound read into the other side fails the first check.

  xbounds_run_check.py QUOR WORK
"""
import os
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "analysis", "basket"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "analysis", "parametric"))
import basket_fixture as fx  # noqa: E402
from parametric_run_check import write_workbook  # noqa: E402

XBOUNDS = [["ROWNAMES", "TEXT", "MIN", "MAX"],
           ["PURCMCR", "Medium crude at least", 10, None],
           ["PURCXCR", "Extra-heavy crude at most", None, 40]]


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = fx.make_refinery(work, None, (("ModelExt", "Xlsx"),))
    write_workbook(os.path.join(model, "Bounds.xlsx"), {"XBOUNDS": XBOUNDS})
    fx.add_to_model(model, (("XBOUNDS", "Bounds.xlsx[XBOUNDS]", 9),))
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if run.returncode != 0:
        failures.append("quor run: %s %s" % (run.stdout[-600:], run.stderr[-600:]))
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    stored = db.execute("SELECT ObjectiveFunction FROM PrCase WHERE CaseID = 1").fetchone()
    lp = fx.read_mps(os.path.join(model, "MPSPROB.MPS"))
    path = os.path.join(work, "twin.mps")
    fx.write_mps(lp, path)
    free = fx.glpsol(path)
    lp.lo["PURCMCR"] = 10
    lp.up["PURCXCR"] = 40
    fx.write_mps(lp, path)
    bounded = fx.glpsol(path)
    if stored is None or bounded is None or abs(stored[0] - bounded) > 1e-6 * max(1, abs(bounded)):
        failures.append("objective %s, glpsol with the bounds %s (without %s)" % (stored, bounded, free))
    if free is None or bounded is None or abs(free - bounded) < 1:
        failures.append("the bounds do not move the answer: %s and %s" % (free, bounded))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
