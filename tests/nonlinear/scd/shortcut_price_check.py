#!/usr/bin/env python3
"""Whole nonlinear runs of the crude units in shortcut form with a sulphur
limit on the kerosene cut (tests/data/crude/README.md, "shortcut-sulphur"):

- quor runs a copy of the model; the case converges, and the diesel cut's top
  cut point ends strictly inside its range (the kerosene sulphur limit holds
  it there);
- the run's end point is judged apart from the run: scd_run_oracle solves the
  run's own problem (nexf.mps with the crude model's rows, the run's options)
  and IPOPT's oracle finds that point feasible within 1e-6 and a KKT point
  with our duals within 1e-6; it is the run's point (the objective and every
  stored column within 1e-6);
- tests/lib/scd/scd_model.py (the numpy model of docs/scd-model.md)
  scans the profit over that cut point at a higher diesel price, the rest of
  the end point held; a copy of the model with that price (written by
  make_shortcut_model.py) moves the cut point the way the scan says.

  shortcut_price_check.py QUOR SCD_RUN_ORACLE WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
CRUDE = os.path.join(ROOT, "tests", "data", "crude")
SCD_MODEL = os.path.join(ROOT, "tests", "lib", "scd", "scd_model.py")
ECP = "QECPDSL"          # the diesel cut's top cut point
ECP_RANGE = (200, 260)   # its ECPMIN and ECPMAX
PRICES = {"SAT1NAP": 72, "SAT1KER": 90, "SVT1VGO": 68, "SVT1VRS": 45}  # the diesel's is the case's
RAISED_DIESEL = 110


def run_model(quor, folder, work, failures, label):
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", folder], capture_output=True, text=True, env=env, cwd=work)
    if run.returncode != 0:
        failures.append("%s: quor run: %s %s" % (label, run.stdout[-400:], run.stderr[-400:]))
    with open(os.path.join(folder, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    m = re.search(r"Case 0: nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log)
    if not m:
        failures.append("%s: the run log does not say the case converged" % label)
        return None
    db = sqlite3.connect(os.path.join(folder, "Results.Mdb"))
    objective = db.execute("SELECT ObjectiveFunction FROM PrCase").fetchall()
    columns = dict(db.execute("SELECT ColumnName, Activity FROM PrPrimalColumn"))
    db.close()
    return {"objective": objective[0][0] if objective else None, "columns": columns,
            "ecp": final_cut_point(folder)}


def final_cut_point(folder):
    """The cut point in the run's final crude model configuration."""
    for name in sorted(os.listdir(folder)):
        if name.startswith("SCDConfigPlanFinal") and name.endswith(".scd"):
            with open(os.path.join(folder, name)) as f:
                for line in f:
                    fields = line.rstrip("\r\n").split("\t")
                    if fields[0] == "CUT" and fields[3] == ECP:
                        return float(fields[4]), os.path.join(folder, name)
    return None


def oracle_check(oracle, folder, work, run, failures):
    os.makedirs(work, exist_ok=True)
    out = subprocess.run([oracle, folder, work], capture_output=True, text=True)
    if out.returncode != 0:
        failures.append("scd_run_oracle: %s %s" % (out.stdout[-400:], out.stderr[-400:]))
        return
    columns, objective, checks = {}, None, {}
    for line in out.stdout.splitlines():
        parts = line.split()
        if parts[0] == "COLUMN":
            columns[parts[1]] = float(parts[2])
        elif parts[0] == "OBJECTIVE":
            objective = float(parts[1])
        elif parts[0] in ("VIOLATION", "KKT"):
            checks[parts[0]] = (float(parts[1]), " ".join(parts[2:]))
    for name, (value, where) in sorted(checks.items()):
        print("%s %.3g %s" % (name, value, where))
        if value > 1e-6:
            failures.append("the oracle's %s at the end point is %.3g (%s)" % (name, value, where))
    if len(checks) != 2:
        failures.append("the oracle printed %r" % sorted(checks))
    if objective is None or abs(objective - run["objective"]) > 1e-6 * max(1.0, abs(run["objective"])):
        failures.append("the problem's own solve ends at %r, the run at %r" % (objective, run["objective"]))
    shared = [n for n in run["columns"] if n in columns]
    if len(shared) < 10:
        failures.append("only %d stored columns are columns of the problem" % len(shared))
    for name in shared:
        a, b = columns[name], run["columns"][name]
        if abs(a - b) > 1e-6 * max(1.0, abs(b)):
            failures.append("column %s: the run %r, the problem's own solve %r" % (name, b, a))


def scan_direction(config, ecp, work):
    """+1 when the numpy model's profit at the raised diesel price rises with
    the cut point, -1 when it falls."""
    args, out = os.path.join(work, "scan-args.txt"), os.path.join(work, "scan.txt")
    with open(args, "w") as f:
        f.write("%s %.17g\n" % (ECP, ecp))
    subprocess.run([sys.executable, SCD_MODEL, config, args, out, "--scan", ECP, str(ecp - 5), str(ecp + 5), "3"],
                   check=True)
    prices = dict(PRICES, SAT1DSL=RAISED_DIESEL)
    profits = []
    with open(out) as f:
        for line in f:
            items = line.split()[1:]
            flows = dict((k, float(v)) for k, v in (i.split("=", 1) for i in items))
            profits.append(sum(p * flows.get(s, 0.0) for s, p in prices.items()))
    return (1 if profits[2] > profits[0] else -1), profits


def main():
    quor, oracle, work = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    base_folder = os.path.join(work, "shortcut-sulphur")
    shutil.copytree(os.path.join(CRUDE, "shortcut-sulphur"), base_folder)
    base = run_model(quor, base_folder, work, failures, "base")
    if base is None or base["ecp"] is None:
        failures.append("the base run gives no end point for %s" % ECP)
        return report(failures)
    ecp, config = base["ecp"]
    print("base: objective %.6f, %s %.6f" % (base["objective"], ECP, ecp))
    if not ECP_RANGE[0] + 0.5 < ecp < ECP_RANGE[1] - 0.5:
        failures.append("%s ends at %r, not inside %r" % (ECP, ecp, ECP_RANGE))
    oracle_check(oracle, base_folder, os.path.join(work, "oracle"), base, failures)

    direction, profits = scan_direction(config, ecp, work)
    print("scan at diesel %s: profits %s" % (RAISED_DIESEL, " ".join("%.6f" % p for p in profits)))
    raised_folder = os.path.join(work, "shortcut-sulphur-diesel")
    subprocess.run([sys.executable, os.path.join(CRUDE, "make_shortcut_model.py"), raised_folder,
                    str(RAISED_DIESEL)], check=True)
    raised = run_model(quor, raised_folder, work, failures, "raised diesel price")
    if raised is None or raised["ecp"] is None:
        failures.append("the raised-price run gives no end point for %s" % ECP)
        return report(failures)
    moved = raised["ecp"][0]
    print("raised: objective %.6f, %s %.6f" % (raised["objective"], ECP, moved))
    if (moved - ecp) * direction < 1.0:
        failures.append("%s moved from %r to %r; the scan says %s" % (ECP, ecp, moved,
                                                                     "up" if direction > 0 else "down"))
    return report(failures)


def report(failures):
    for f in failures:
        print("FAIL", f)
    print("%d checks failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
