#!/usr/bin/env python3
"""Parametric analysis of the five-crude refinery of
tests/data/analysis/basket/README.md (linear, solved through the SLP
solver), run headless by the Perform command with the stored settings.

Table PARAOBJ (in Parametric.xlsx) holds two groups crossed by XPROD 1: the
price of LCR (PURCLCR, type 1) from 80 by 5 to 90, and the crude unit's
capacity (row CCAPCDU, type 3) from 150 by -20 to 110; a row without
INITIAL (skipped, named) and a purchase the problem lacks (said, left out).
DISPLAY shows PURCLCR, PURCHCR and a name the problem lacks.

Checked: 9 steps; PrParametricAnalysis, PrParaObj, PrParaResult, PrDisplay
and PrDisplayResult (read with sqlite3) hold the steps with the parameter
values in crossed order; the skipped row and the unknown names on the run
log; ParametricAnalysis.lst written; ParametricAnalysisReport.xlsx holds
each step's parameters and objective; each OBJFN at least as large as the
cheapest price's step with the same capacity and no larger with a larger
capacity. With --twins each step's objective and display values against
glpsol on the generated LP (MPSPROB.MPS) with the step's price and
capacity (1e-6, relative).

  parametric_run_check.py PERFORM_ANALYSIS WORK [--twins]
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "basket"))
import basket_fixture as fx  # noqa: E402

FAILURES = []
PARAOBJ = [["ROWNAMES", "TEXT", "INITIAL", "DELTA", "FINAL", "TYPE", "GROUP", "XPROD"],
           ["PURCLCR", "Price of LCR", 80, 5, 90, 1, 1, 1],
           ["CCAPCDU", "Crude unit capacity", 150, -20, 110, 3, 2, 1],
           ["PURCHCR", "No initial value", None, 1, 75, 1, 3, None],
           ["PURCZZZ", "No such crude", 10, 1, 11, 1, 4, None]]
DISPLAY = [["ROWNAMES", "TEXT"], ["PURCLCR", "LCR purchase"], ["PURCHCR", "HCR purchase"],
           ["NOSUCHCOL", "Not in the problem"]]


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def close(a, b, tol=1e-6):
    return a is not None and b is not None and abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def write_workbook(path, sheets):
    """A workbook of the named sheets (rows of cells, None empty)."""
    names = list(sheets)
    ct = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
          'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relation'
          'ships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.'
          'xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
          "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/vnd.openxmlformats-'
                  'officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1) for i in range(len(names))) + "</Types>")
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    wb = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/'
          '2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' +
          "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1) for i, n in enumerate(names)) +
          "</sheets></workbook>")
    wbrels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
              '2006/relationships">' +
              "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                      'relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1)
                      for i in range(len(names))) + "</Relationships>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", ct)
        z.writestr("_rels/.rels", rels)
        z.writestr("xl/workbook.xml", wb)
        z.writestr("xl/_rels/workbook.xml.rels", wbrels)
        for i, n in enumerate(names):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), fx.sheet_xml(sheets[n]))


def main():
    perform, work = sys.argv[1], sys.argv[2]
    with_twins = "--twins" in sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = fx.make_refinery(work, None, (("ParametricCaseToAnalyze", 0), ("ModelExt", "Xlsx"),
                                          ("CreateRangingSpreadsheetsOn", 1)))
    write_workbook(os.path.join(model, "Parametric.xlsx"), {"PARAOBJ": PARAOBJ, "DISPLAY": DISPLAY})
    fx.add_to_model(model, (("PARAOBJ", "Parametric.xlsx[PARAOBJ]", 9), ("DISPLAY", "Parametric.xlsx[DISPLAY]", 9)))
    r = subprocess.run([perform, model, "33230"], capture_output=True, text=True)
    if not check(r.returncode == 0, "parametric analysis ended with %d: %s" % (r.returncode, r.stderr[-3000:])):
        return report()
    log = r.stderr
    check("Skip PURCHCR." in log and "INITIAL" in log, "the row without INITIAL is not named")
    check("PURCZZZ" in log, "the unknown parameter is not said")
    check("NOSUCHCOL" in log, "the unknown display item is not said")
    check(os.path.exists(os.path.join(model, "ParametricAnalysis.lst")), "no ParametricAnalysis.lst")
    check(not os.path.exists(os.path.join(model, "ParametricOverrides.dat")), "ParametricOverrides.dat left behind")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    q = lambda sql, *a: db.execute(sql, a).fetchall()  # noqa: E731
    check(len(q("SELECT * FROM PrParametricAnalysis")) == 1, "PrParametricAnalysis %s" % q("SELECT * FROM PrParametricAnalysis"))
    objects = {n: (i, t, b, d, e, x) for i, n, t, b, d, e, x in
               q("SELECT VariableID, Name, Type, ValueBegin, ValueDelta, ValueEnd, XprodID FROM PrParaObj")}
    check(sorted(objects) == ["CCAPCDU", "PURCLCR", "PURCZZZ"] or sorted(objects) == ["CCAPCDU", "PURCLCR"],
          "PrParaObj %s" % objects)
    check("PURCZZZ" not in objects, "the unknown parameter is stored")
    if "PURCLCR" not in objects or "CCAPCDU" not in objects:
        return report()
    check(objects["PURCLCR"][2:5] == (-80.0, -5.0, -90.0), "PURCLCR's values %s (a purchase price is a cost)"
          % (objects["PURCLCR"][2:5],))
    values = {}
    for v, step, value, activity, xv in q("SELECT VariableID, ParametricCaseID, Value, Activity, XprodValue FROM PrParaResult"):
        values[(v, step)] = (value, activity, xv)
    steps = sorted({s for _, s in values})
    check(steps == list(range(1, 10)), "steps %s" % steps)
    price = {s: values[(objects["PURCLCR"][0], s)][0] for s in steps}
    capacity = {s: values[(objects["CCAPCDU"][0], s)][0] for s in steps}
    for k, s in enumerate(steps):
        check(close(price[s], -80 - 5 * (k // 3)) and close(capacity[s], 150 - 20 * (k % 3)),
              "step %d: price %s capacity %s" % (s, price[s], capacity[s]))
    displays = {n: i for i, n in q("SELECT DisplayID, Name FROM PrDisplay")}
    check(sorted(displays) == ["OBJFN", "PURCHCR", "PURCLCR"], "PrDisplay %s" % sorted(displays))
    shown = {}
    for d, s, v in q("SELECT DisplayID, ParametricCaseID, Value FROM PrDisplayResult"):
        shown[(d, s)] = v
    objective = {s: shown.get((displays.get("OBJFN"), s)) for s in steps}
    check(all(v is not None for v in objective.values()), "OBJFN missing at a step")
    # A dearer crude never raises the margin; a smaller crude unit neither.
    for s in steps:
        if s + 3 in objective and objective[s] is not None and objective[s + 3] is not None:
            check(objective[s + 3] <= objective[s] + 1e-6, "step %d above step %d" % (s + 3, s))
        if s % 3 != 0 and objective[s] is not None and objective[s + 1] is not None:
            check(objective[s + 1] <= objective[s] + 1e-6, "step %d above step %d" % (s + 1, s))
    # The report of the run: a row a step with its parameters, its display
    # values and its objective as the tables hold them.
    report_path = os.path.join(model, "ParametricAnalysisReport.xlsx")
    if check(os.path.exists(report_path), "no ParametricAnalysisReport.xlsx"):
        cells = fx.read_xlsx_cells(report_path)
        # The parameters' columns first, then the display items' (PURCLCR is both).
        columns = {}
        for c in range(5, 5 + len(objects) + len(displays)):
            columns.setdefault(cells.get((6, c)), c)
        for k, step in enumerate(steps):
            row = 7 + k
            check(cells.get((row, 1)) == "Step %d" % step and close(cells.get((row, 4)), objective[step]),
                  "report row %d: %s, step %d objective %s" % (row, [cells.get((row, c)) for c in range(5)], step,
                                                              objective[step]))
            check(close(cells.get((row, columns.get("PURCLCR"))), price[step]) and
                  close(cells.get((row, columns.get("CCAPCDU"))), capacity[step]),
                  "report row %d: the parameters %s" % (row, [cells.get((row, c)) for c in sorted(columns.values())]))
    if with_twins:
        lp = fx.read_mps(os.path.join(model, "MPSPROB.MPS"))
        path = os.path.join(work, "twin.mps")
        for s in steps:
            twin = lp.copy()
            twin.cols["PURCLCR"][twin.objective] = price[s]
            twin.rhs["CCAPCDU"] = capacity[s]
            fx.write_mps(twin, path)
            t = fx.glpsol(path)
            check(close(t, objective[s]), "step %d: glpsol %s, ours %s" % (s, t, objective[s]))
            columns = glpsol_columns(path, twin.colorder)
            for name in ("PURCLCR", "PURCHCR"):
                g = columns.get(name)
                check(close(g, shown.get((displays[name], s))), "step %d %s: glpsol %s, ours %s"
                      % (s, name, g, shown.get((displays[name], s))))
    return report()


def glpsol_columns(mps_path, order):
    """Every column's activity at glpsol's optimum, from its full-precision
    solution file (lines "j <column> <status> <value> <dual>")."""
    out = mps_path + ".sol"
    subprocess.run(["glpsol", "--freemps", mps_path, "--max", "-w", out], capture_output=True, text=True)
    values = {}
    with open(out) as f:
        for line in f:
            t = line.split()
            if len(t) >= 4 and t[0] == "j":
                values[order[int(t[1]) - 1]] = float(t[3])
    return values


def report():
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
