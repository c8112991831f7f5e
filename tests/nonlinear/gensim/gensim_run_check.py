#!/usr/bin/env python3
"""A whole nonlinear run with a user equation, a curve and a correlated pool
quality (tests/data/gensim/README.md): examples/Pooling with the SLP solver asked for,
the user equation ULIM, BPOLGS2^2/100 + BMSCGS2 <= 150, a new row over two
blend columns, added to its model file, and a curve (NONLIN and CURVE) for
the coefficient of BMSCGS2 in the premium blend's viscosity row. quor runs
it; the case converges; its end point (VENK_Solution.dat) meets ULIM within
1e-6 with ULIM active, the premium blend keeps the 50/50 recipe its sulphur
limit asks for, and the objective is the analytic optimum 200 (sqrt(7) - 1)
within 1e-4; the curve's term is in the exported problem and its column at
the end point is the curve at the end point's BMSCGS2; QLAV_Eqns.log starts
with the run's date and traces the equation's values and derivatives;
Results.Mdb holds the objective, and the pool's correlated VBI column there
is the correlation at the pool's stored viscosity (QLAV_Dorf.log traces it).
Given the oracle program (IPOPT), the end
point and row marginal values stored in Results.Mdb are judged over the
run's exported problem: feasible within 1e-6, KKT within 1e-6 with those
duals, and IPOPT started there keeps the objective.

  gensim_run_check.py QUOR WORK [ORACLE]
Exit status 0 when every check holds; the failures are printed.
"""
import math
import os
import re
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "solve"))
from venk_run_check import SLP_SETTINGS, copy_model  # noqa: E402

EQUATION = ("  <UserEquationSection>\n    <UserEquationVariables>\n"
            "      <UserEquationVariable><Name>BPOLGS2</Name><IsNew>false</IsNew></UserEquationVariable>\n"
            "      <UserEquationVariable><Name>BMSCGS2</Name><IsNew>false</IsNew></UserEquationVariable>\n"
            "    </UserEquationVariables>\n    <UserEquations>\n"
            "      <UserEquation><Row>ULIM</Row><EquationType>Less</EquationType><IsNew>true</IsNew>"
            "<Equation>BPOLGS2^2/100+BMSCGS2</Equation><RHS>150</RHS>"
            "<EquationVariable>BPOLGS2</EquationVariable><EquationVariable>BMSCGS2</EquationVariable>"
            "</UserEquation>\n    </UserEquations>\n  </UserEquationSection>\n")
OPTIMUM = 200 * (math.sqrt(7) - 1)
# The curve: the coefficient of BMSCGS2 in NVISGS2 as a function of BMSCGS2's
# activity (the model's own coefficient is -50), points (x, y).
CURVE = [(0, -40), (100, -50), (200, -60), (300, -70)]


def add_curve(model):
    """The NONLIN and CURVE tables in a workbook of their own."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "data", "crude"))
    from make_crude_model import write_book  # noqa: E402
    write_book(os.path.join(model, "Curves.xlsx"),
               [("NONLIN", [["ROWNAMES", "TEXT", "BMSCGS2"], ["NVISGS2", "Viscosity of the premium blend", 1]]),
                ("CURVE", [["ROWNAMES", "TEXT"] + ["P%d" % (k + 1) for k in range(len(CURVE))],
                           ["X1", "MSC in the premium blend"] + [x for x, _ in CURVE],
                           ["Y1", "Its viscosity coefficient"] + [y for _, y in CURVE]])])
    return "".join("    <Table>\n      <Name>%s</Name>\n      <File>Curves.xlsx[%s]</File>\n"
                   "      <Enabled>1</Enabled>\n      <TableType>5</TableType>\n    </Table>\n" % (n, n)
                   for n in ("NONLIN", "CURVE"))


def add_dorf(model):
    """DORFControl.dat: correlation 2 (VBI from VIS) gives the pool's VBI.

    Fixed fields of 10 characters: the header's three lines, the table's one
    row (correlation, -, end of its range in list B, -, -, order key), list A,
    list B of quality codes, the E rows "E" + quality + stream.
    """
    def ints(values):
        return "".join("%10d " % v for v in values) + "\n"
    with open(os.path.join(model, "DORFControl.dat"), "w") as f:
        f.write(ints([1, 0, 10]) + ints([1, 1, 1, 1]) + ints([0]) + ints([2, 0, 1, 0, 0, 1]) + "AAAA\n" + " VBI\n"
                + "EVBIPOL  \n")


def vbi(vis):
    """The correlation, written apart (docs/blend-correlations.md)."""
    return 14.534 * math.log(math.log(vis + 0.8)) + 10.975


def curve_at(x):
    for (x0, y0), (x1, y1) in zip(CURVE, CURVE[1:]):
        if x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    (x0, y0), (x1, y1) = CURVE[-2], CURVE[-1]
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0)


def oracle_check(oracle, model, db, work):
    """The stored end point and duals judged by the IPOPT oracle."""
    point = os.path.join(work, "end-point.txt")
    with open(point, "w") as f:
        # The pool's qualities are stored as the stream's qualities, its
        # recursion's error columns as columns: PrSolutionValues holds both.
        for name, value in db.execute("SELECT ColumnName, Activity FROM PrSolutionValues WHERE CaseID = 1"):
            f.write("COLUMN %s %.17g\n" % (name, value))
        for name, value in db.execute("SELECT RowName, MarginalValue FROM PrPrimalRow WHERE CaseID = 1"):
            f.write("ROW %s %.17g\n" % (name, value or 0.0))
    judged = subprocess.run([oracle, model, point], capture_output=True, text=True)
    out = dict(line.split(" ", 1) for line in judged.stdout.splitlines() if " " in line)
    if judged.returncode != 0 or "KKT" not in out:
        return ["the oracle: %s %s" % (judged.stdout[-400:], judged.stderr[-400:])]
    failures = []
    for key in ("VIOLATION", "KKT"):
        value, where = out[key].split()
        if not float(value) <= 1e-6:
            failures.append("the oracle's %s is %s at %s" % (key.lower(), value, where))
    if abs(float(out["OBJECTIVE"]) - OPTIMUM) > 1e-4:
        failures.append("the oracle's objective at the end point is %s" % out["OBJECTIVE"])
    # IPOPT ends within its own tolerance (1e-9, scaled): 1e-7 of the objective.
    if out.get("IPOPT", "failed") == "failed" or abs(float(out["IPOPT"]) - OPTIMUM) > 1e-7 * OPTIMUM:
        failures.append("IPOPT from the end point: %s" % out.get("IPOPT"))
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = copy_model(os.path.join(ROOT, "examples", "Pooling"), os.path.join(work, "Pooling"),
                       [["CASE 1", "Base with a user equation"]], SLP_SETTINGS + (("QLAV_TraceLevel", 1),))
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("  </Tables>", add_curve(model) + "  </Tables>", 1)
    add_dorf(model)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>\n", "  </Settings>\n" + EQUATION, 1))
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if run.returncode != 0:
        failures.append("quor run: %s %s" % (run.stdout[-400:], run.stderr[-400:]))
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    m = re.search(r"Case 1: nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log)
    if not m:
        failures.append("the run log does not say the case converged")
    elif abs(float(m.group(1)) - OPTIMUM) > 1e-4:
        failures.append("objective %s, the optimum is %.7f" % (m.group(1), OPTIMUM))
    values = {}
    with open(os.path.join(model, "VENK_Solution.dat")) as f:
        for line in f.read().splitlines()[2:]:
            name, value = line.split()
            values[name] = float(value)
    x, y = values.get("BPOLGS2", 0), values.get("BMSCGS2", 0)
    ulim = x * x / 100 + y
    if ulim > 150 + 1e-6 or ulim < 150 - 1e-4:
        failures.append("ULIM = %r at the end point (150 and active expected)" % ulim)
    if abs(x - y) > 1e-6:
        failures.append("the premium blend is %r of the pool and %r of MSC, not half and half" % (x, y))
    # The curve: its term in the exported problem, its column the curve's value.
    with open(os.path.join(model, "nexf.mps"), encoding="latin-1") as f:
        nexf = f.read()
    if not re.search(r"^ E  Q001BMSCGS2 +GNR:1 +-1 BMSCGS2", nexf, re.M):
        failures.append("the exported problem has no curve term for BMSCGS2")
    if abs(values.get("Q001BMSCGS2", 1e30) - curve_at(y)) > 1e-9 * max(1.0, abs(curve_at(y))):
        failures.append("the curve's column is %r at BMSCGS2 = %r, the curve %r" % (values.get("Q001BMSCGS2"), y,
                                                                                   curve_at(y)))
    try:
        with open(os.path.join(model, "QLAV_Eqns.log"), encoding="latin-1") as f:
            trace = f.read()
        if not re.match(r"\d\d/\d\d/\d\d \d\d:\d\d\n", trace):
            failures.append("QLAV_Eqns.log does not start with the date")
        for needed in ("   User Defined Nonlinear Equations:", "->  Equation: ULIM", "PD(BPOLGS2) = ",
                       "PD(BMSCGS2) = 1"):
            if needed not in trace:
                failures.append("QLAV_Eqns.log lacks %r" % needed)
    except OSError as e:
        failures.append("QLAV_Eqns.log: %s" % e)
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    stored = db.execute("SELECT ObjectiveFunction FROM PrCase WHERE CaseID = 1").fetchone()
    if stored is None or abs(stored[0] - OPTIMUM) > 1e-4:
        failures.append("Results.Mdb objective %r" % (stored,))
    # The correlated quality: the pool's VBI column in Results.Mdb is the
    # correlation at the pool's stored viscosity; the trace shows the stream.
    stored = dict(db.execute("SELECT ColumnName, Activity FROM PrPrimalColumn WHERE CaseID = 1"))
    vis = db.execute("SELECT q.Value FROM PrStreamQuality q JOIN PrStream s ON s.StreamID = q.StreamID AND "
                     "s.CaseID = q.CaseID JOIN PrQuality k ON k.QualityID = q.QualityID AND k.CaseID = q.CaseID "
                     "WHERE q.CaseID = 1 AND s.Tag = 'POL' AND k.Tag = 'VIS'").fetchone()
    if vis is None or "QVBIPOL" not in stored:
        failures.append("Results.Mdb lacks the pool's VIS or QVBIPOL (%r)" % (vis,))
    elif abs(stored["QVBIPOL"] - vbi(vis[0])) > 1e-6 * max(1.0, abs(vbi(vis[0]))):
        failures.append("QVBIPOL %r in Results.Mdb, the correlation at VIS %r is %r" % (stored["QVBIPOL"], vis[0],
                                                                                         vbi(vis[0])))
    try:
        with open(os.path.join(model, "QLAV_Dorf.log"), encoding="latin-1") as f:
            dorf = f.read()
        for needed in ("--> Stream: POL", "Out: VBI", "In: VIS"):
            if needed not in dorf:
                failures.append("QLAV_Dorf.log lacks %r" % needed)
    except OSError as e:
        failures.append("QLAV_Dorf.log: %s" % e)
    if len(sys.argv) > 3:
        failures += oracle_check(sys.argv[3], model, db, work)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
