#!/usr/bin/env python3
"""Feedstock basket reduction from `quor run` with an FBR case: the
five-crude refinery of tests/data/analysis/basket/README.md (linear, solved
through the SLP solver) with a CASE table of one case carrying the FBR flag
and the five crudes selected, run at 1 % and at 5 % tolerance. Each run
leaves FeedstockBasketReduction001.lst and its workbook; Results.Mdb (read
with sqlite3) holds the PrSolutionAnalysis, PrRangeAnalysis (range type 4),
PrAnalysis (the two solves), PrAnalysisVariable (the five crudes) and
PrAnalysisVariableResult rows; the final solve keeps its objective within
the tolerance of the base solve; the case is stored with the final solve's
objective. A chosen name that is no row of BUY and a case that cannot be
solved are each said on the run, and nothing of the reduction is stored.

With --twins the generated LP (MPSPROB.MPS) is read back: glpsol gives the
base optimum, the final objective with the dropped crudes shut (within
1e-6, relative), and enumeration of every subset of the crudes and cbc on
the big-M form give the same fewest number of crudes.

  basket_run_check.py QUOR WORK [--twins]
Exit status 0 when every check holds; the failures are printed.
"""
import itertools
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import basket_fixture as fx  # noqa: E402

FAILURES = []


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def close(a, b, tol=1e-6):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def run_case(quor, work, tolerance, spreadsheets=1):
    folder = os.path.join(work, "tol%g%s" % (tolerance, "" if spreadsheets else "-nosheets"))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    model = fx.make_refinery(folder, [["CASE 1", "All crudes, basket reduced"], ["FBR"]],
                             (("SelectedFeedstocks", fx.quoted_names(fx.CRUDES)),
                              ("UsePercentageReductionOn", 1), ("PercentageReduction", tolerance),
                              ("CreateRangingSpreadsheetsOn", spreadsheets)))
    r = subprocess.run([quor, "run", model], capture_output=True, text=True)
    if not check(r.returncode == 0, "tol %g: quor run ended with %d: %s" % (tolerance, r.returncode, r.stderr[-2000:])):
        return None
    return model


def stored(model):
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    q = lambda sql, *a: db.execute(sql, a).fetchall()  # noqa: E731
    out = {
        "header": q("SELECT SolutionID, CaseID, ModelName FROM PrSolutionAnalysis"),
        "range": q("SELECT CaseID, RangeTypeID FROM PrRangeAnalysis"),
        "analyses": q("SELECT AnalysisID, AnalysisName, Text FROM PrAnalysis ORDER BY AnalysisID"),
        "variables": q("SELECT VariableID, Name FROM PrAnalysisVariable ORDER BY VariableID"),
        "results": {(a, v): x for a, v, x in q("SELECT AnalysisID, VariableID, Activity FROM PrAnalysisVariableResult")},
        "objective": {a: x for a, x in q("SELECT AnalysisID, Activity FROM PrAnalysisDisplayResult WHERE DisplayID = 0")},
        "case": q("SELECT CaseID, ObjectiveFunction FROM PrCase WHERE CaseID = 1"),
    }
    db.close()
    return out


def twins(model, work, tolerance, base, final, kept):
    lp = fx.read_mps(os.path.join(model, "MPSPROB.MPS"))
    columns = ["PURC" + c for c in fx.CRUDES]
    path = os.path.join(work, "twin.mps")
    fx.write_mps(lp, path)
    z0 = fx.glpsol(path)
    check(z0 is not None and close(z0, base), "tol %g: glpsol base %s, ours %s" % (tolerance, z0, base))
    if z0 is None:
        return
    floor = z0 - tolerance / 100.0 * abs(z0)

    def shut(dropped):
        t = lp.copy()
        for c in dropped:
            t.lo[c] = t.up[c] = 0.0
        fx.write_mps(t, path)
        return fx.glpsol(path)

    fewest = None
    for n in range(1, len(columns) + 1):
        for keep in itertools.combinations(columns, n):
            z = shut([c for c in columns if c not in keep])
            if z is not None and z >= floor - 1e-4:
                fewest = n
                break
        if fewest:
            break
    check(fewest == len(kept), "tol %g: enumeration keeps %s crudes, ours %d (%s)" % (tolerance, fewest, len(kept), kept))
    zf = shut([c for c in columns if c[4:] not in kept])
    check(zf is not None and close(zf, final), "tol %g: glpsol with the dropped crudes shut %s, ours %s"
          % (tolerance, zf, final))
    # The big-M form: fewest binaries with the margin held.
    obj = {c: v[lp.objective] for c, v in lp.cols.items() if lp.objective in v}
    rows = [("HOLD", obj, "G", floor - 1e-4)]
    binaries = []
    for c in columns:
        up = lp.up.get(c)
        m = 2 * up if up is not None and up < 1e20 else 1000.0
        rows.append(("M_" + c, {c: 1.0, "Y_" + c: -m}, "L", 0.0))
        binaries.append("Y_" + c)
    fx.write_mps(lp, path, objective={b: 1.0 for b in binaries}, extra_rows=rows, binaries=binaries)
    count = fx.cbc_count(path)
    check(count is not None and round(count) == len(kept), "tol %g: cbc keeps %s crudes, ours %d"
          % (tolerance, count, len(kept)))


def analysis_rows(model):
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    try:
        return db.execute("SELECT COUNT(*) FROM PrAnalysis").fetchone()[0]
    except sqlite3.OperationalError:
        return 0
    finally:
        db.close()


def bad_input(quor, work):
    """A chosen name that is no row of BUY, and a case that cannot be
    solved: each is said, and nothing of the reduction is stored."""
    for name, case_rows, names, said in (
            ("unknown", [["CASE 1", "All crudes"], ["FBR"]], fx.CRUDES + ["ZZZ"], "ZZZ"),
            ("infeasible", [["CASE 1", "Regular gasoline beyond the plant"], ["TABLE", "SELL"], ["ROWNAMES", "MIN"],
                            ["RGS", 100000], ["FBR"]], fx.CRUDES, "not solved properly")):
        folder = os.path.join(work, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        model = fx.make_refinery(folder, case_rows, (("SelectedFeedstocks", fx.quoted_names(names)),))
        r = subprocess.run([quor, "run", model], capture_output=True, text=True)
        check(said in r.stderr, "%s: the run did not say '%s': %s" % (name, said, r.stderr[-1500:]))
        if name == "unknown":
            check("BUY" in r.stderr, "unknown: the purchase table is not named: %s" % r.stderr[-1500:])
        check(analysis_rows(model) == 0, "%s: analysis rows were stored" % name)
        check(not os.path.exists(os.path.join(model, "FeedstockBasketReduction001.xls")) and
              not os.path.exists(os.path.join(model, "FeedstockBasketReduction001.xlsx")),
              "%s: a basket workbook was written" % name)


def read_workbook_back(model, tolerance, base, final):
    """The basket workbook as xlrd reads it: the case's description, the
    crudes and the objectives of the analysis tables."""
    import xlrd
    path = os.path.join(model, "FeedstockBasketReduction001.xls")
    try:
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
    except Exception as e:  # noqa: BLE001 - any refusal is the failure
        check(False, "tol %g: xlrd cannot read %s: %r" % (tolerance, path, e))
        return
    cell = lambda r, c: sheet.cell_value(r, c) if r < sheet.nrows and c < sheet.ncols else None  # noqa: E731
    check(cell(2, 1) == 1 and cell(3, 0) == "Description" and cell(3, 1) == "All crudes, basket reduced",
          "tol %g: the workbook's case %r, description %r" % (tolerance, cell(2, 1), cell(3, 1)))
    header = [cell(5, c) for c in range(1, len(fx.CRUDES) + 2)]
    check(header == fx.CRUDES + ["ObjFn"], "tol %g: the workbook's columns %s" % (tolerance, header))
    objectives = [cell(r, len(fx.CRUDES) + 1) for r in range(6, sheet.nrows)]
    check(objectives and close(objectives[0], base, 1e-6) and close(objectives[-1], final, 1e-6),
          "tol %g: the workbook's objectives %s, the tables' %s and %s" % (tolerance, objectives, base, final))


def without_spreadsheets(quor, work):
    """With "Create Spreadsheet Reports" off the reduction writes its listing
    and no workbook, neither its own nor the analysis report."""
    model = run_case(quor, work, 1.0, spreadsheets=0)
    if model is None:
        return
    check(os.path.exists(os.path.join(model, "FeedstockBasketReduction001.lst")), "no sheets: no listing")
    written = sorted(f for f in os.listdir(model) if f.startswith("FeedstockBasketReduction")
                     and f.lower().endswith((".xls", ".xlsx")))
    check(not written, "no sheets: workbooks were written: %s" % written)


def main():
    quor, work = sys.argv[1], sys.argv[2]
    with_twins = "--twins" in sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    without_spreadsheets(quor, work)
    for tolerance in (1.0, 5.0):
        model = run_case(quor, work, tolerance)
        if model is None:
            continue
        listing = os.path.join(model, "FeedstockBasketReduction001.lst")
        if not check(os.path.exists(listing), "tol %g: no %s" % (tolerance, listing)):
            continue
        text = open(listing).read()
        check("Minimum Number of Feedstocks:" in text, "tol %g: the listing has no minimum count" % tolerance)
        check(any(os.path.exists(os.path.join(model, "FeedstockBasketReduction001." + e)) for e in ("xlsx", "xls")),
              "tol %g: no basket workbook" % tolerance)
        s = stored(model)
        check(len(s["header"]) == 1 and s["header"][0][1] == 1, "tol %g: PrSolutionAnalysis %s" % (tolerance, s["header"]))
        check(s["range"] == [(1, 4)], "tol %g: PrRangeAnalysis %s" % (tolerance, s["range"]))
        check([a[:3] for a in s["analyses"]] == [(0, "Maximize ObjFn", "Maximize"), (1, "Maximize Final ObjFn", "Maximize")],
              "tol %g: PrAnalysis %s" % (tolerance, s["analyses"]))
        check([v[1] for v in s["variables"]] == fx.CRUDES, "tol %g: PrAnalysisVariable %s" % (tolerance, s["variables"]))
        check(len(s["results"]) == 2 * len(fx.CRUDES), "tol %g: %d variable results" % (tolerance, len(s["results"])))
        base, final = s["objective"].get(0), s["objective"].get(1)
        if not check(base is not None and final is not None, "tol %g: no OBJFN display results" % tolerance):
            continue
        check(final >= base - tolerance / 100.0 * abs(base) - 1e-3, "tol %g: final %s below the floor of %s"
              % (tolerance, final, base))
        check(final <= base + 1e-6 * abs(base), "tol %g: final %s above the base %s" % (tolerance, final, base))
        check(len(s["case"]) == 1 and close(s["case"][0][1], final, 1e-6), "tol %g: case 1 stored %s, final %s"
              % (tolerance, s["case"], final))
        kept = [fx.CRUDES[v] for (a, v), x in s["results"].items() if a == 1 and x > 1e-6]
        read_workbook_back(model, tolerance, base, final)
        if with_twins:
            twins(model, os.path.join(work, "tol%g" % tolerance), tolerance, base, final, kept)
    if not with_twins:
        bad_input(quor, work)
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
