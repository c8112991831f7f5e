#!/usr/bin/env python3
"""A whole nonlinear run: examples/Pooling with the SLP solver asked for
(UseQlavOn 1; QLAV_MaxIterations 300 and VENK_PGuessConfLevel 0 so that the
solve has room to converge) is copied into WORK and run by quor. The run
ends with one case solved; the run log holds the iteration table; the solver
wrote QLAV_Options.dat, QLAV_Report.log, solutionfil.fil and
VENK_Solution.dat; Results.Mdb (read with sqlite3) holds the case with the
objective the run reported, which is no worse than the recursion's 100 and
not above the best profit of the one-quality scan (400); Recursion.fil is in
the double layout with the pool qualities of the solve.

  venk_run_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = os.path.join(work, "Pooling")
    shutil.copytree(os.path.join(ROOT, "examples", "Pooling"), model)
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    settings = "".join("    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % s
                       for s in (("UseQlavOn", 1), ("QLAV_MaxIterations", 300), ("VENK_PGuessConfLevel", 0)))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>", settings + "  </Settings>", 1))
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if run.returncode != 0 or "1 case solved" not in run.stdout:
        failures.append("quor run: %s %s" % (run.stdout[-400:], run.stderr[-400:]))
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    if " Iteration     Function      Function      Function        Value         Ratio" not in log:
        failures.append("the run log has no iteration table")
    m = re.search(r"nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log)
    if not m:
        failures.append("the run log does not say the nonlinear solve converged")
    for name in ("QLAV_Options.dat", "QLAV_Report.log", "solutionfil.fil", "VENK_Solution.dat"):
        if not os.path.exists(os.path.join(model, name)):
            failures.append("%s is missing" % name)
    with open(os.path.join(model, "QLAV_Options.dat")) as f:
        if "OPTDIRECTION MAXIMIZE\n" not in f.read():
            failures.append("QLAV_Options.dat does not maximise")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    rows = db.execute("SELECT ObjectiveFunction FROM PrCase").fetchall()
    if len(rows) != 1:
        failures.append("Results.Mdb holds %d cases" % len(rows))
    elif m:
        objective = rows[0][0]
        if abs(objective - float(m.group(1))) > 1e-4:
            failures.append("Results.Mdb objective %r, the run log %s" % (objective, m.group(1)))
        if not 100 - 1e-6 <= objective <= 400 + 1e-6:
            failures.append("objective %r outside [100, 400]" % objective)
    # Recursion.fil in the double layout, each recursed quality the solve's
    # quality column (VENK_Solution.dat: two heading lines, then "name value").
    with open(os.path.join(model, "VENK_Solution.dat")) as f:
        solution = dict((line.split()[0], float(line.split()[1])) for line in f.read().splitlines()[2:])
    with open(os.path.join(model, "Recursion.fil"), "rb") as f:
        b = f.read()
    bounds = struct.unpack("<5i", b[:20])
    n, c, passes = struct.unpack("<3i", b[20:32])
    first = [b[32 + 12 * i:44 + 12 * i].decode("latin-1").strip() for i in range(n)]
    offset = 32 + 24 * n + passes * (8 + 1 + 12) + c
    values = struct.unpack("<%dd" % (c * n), b[offset:offset + 8 * c * n])
    if len(b) != offset + 8 * c * n:
        failures.append("Recursion.fil is not in the double layout")
    for k in range(bounds[0]):
        column = "Q" + first[k][1:]
        if column in solution and abs(values[k] - solution[column]) > 1e-9:
            failures.append("Recursion.fil %s %r, the solution's %s %r" % (first[k], values[k], column,
                                                                         solution[column]))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
