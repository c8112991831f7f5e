#!/usr/bin/env python3
"""A whole nonlinear run: examples/Pooling with the SLP solver asked for
(UseQlavOn 1; QLAV_MaxIterations 300 and VENK_PGuessConfLevel 0 so that the
solve has room to converge) and a CASE table of five cases (the base, a
premium price, a tighter premium sulphur limit, the base saved under
SAVESOL 7, the base started from that saved solution, a case no blend can
meet and the base after it) is copied into WORK and run by quor, with
numbered copies of each case's problem files asked for. Every case but the
infeasible one converges (the run log holds the iteration table and one
"converged" line per case); the infeasible one is said so, stored as not
optimal, and the run goes on to the next; each case left nexfNNN.Mps and
nexfNNN.Qvt; the run's listing holds each case's header and its part of the
solver's logs; the solver wrote QLAV_Options.dat,
QLAV_Report.log, VENK_Solution.dat and VENK_Solution.007; Results.Mdb (read
with sqlite3) holds each case with the objective the run reported, the
optimum its start leads to (within 0.01, never above the best profit of its
one-quality scan), and the pool's
recursed sulphur and viscosity index on the line its two crudes span, each
blend's decoded qualities its recipe's volume average; the
saved cases' pool qualities are their solutions' quality columns; the case
started from the saved solution ends where the saved case did; each solved
case's !PGUESS_AO workbook (read by openpyxl) holds the pool's converged
qualities. A run of
pool-caps with penalties applied leaves its case whose capacity penalty is
active out of Results.Mdb.

With --glpsol the fixed-quality twin (tests/data/pooling/pooling.mod) is
solved by glpsol at each case's pool make-up: it gives the case's objective
within 1e-6, and a scan of 21 make-ups from 0 to 1 finds nothing above the
best profit of the scan.

  venk_run_check.py QUOR WORK [--glpsol]
Exit status 0 when every check holds; the failures are printed.
"""
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import zipfile
from xml.sax.saxutils import escape
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from example_inputs import copy_inputs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
TWIN = os.path.join(ROOT, "tests", "data", "pooling", "pooling.mod")

# Each case: its CASE table rows, the twin's data changed by it and the best
# profit of the one-quality scan. A case ends within 0.01 of the objective
# its start leads to (the solve keeps 0.001 of the pool flowing into GS1 at
# a loss of 7 a unit) and never above the scan's best.
CASES = [
    ([["CASE 1", "Base"]], {}, 400),
    ([["CASE 2", "Premium product at 16"], ["TABLE", "SELL"], ["ROWNAMES", "PRICE"], ["GS2", 16]],
     {"price2": 16}, 600),
    ([["CASE 3", "Premium sulphur at most 1.4"], ["TABLE", "BLNSPEC"], ["ROWNAMES", "GS2"], ["XSUL", 1.4]],
     {"sulmax2": 1.4}, 280),
    ([["CASE 4", "Base, solution saved"], ["SAVESOL", 7]], {}, 400),
    ([["CASE 5", "Base from the saved solution"], ["LOADSOL", 7]], {}, 400),
    ([["CASE 6", "Premium at least 150 at sulphur 0.9"], ["TABLE", "SELL"], ["ROWNAMES", "MIN"], ["GS2", 150],
      ["TABLE", "BLNSPEC"], ["ROWNAMES", "GS2"], ["XSUL", 0.9]], None, None),
    ([["CASE 7", "Base after the infeasible case"]], {}, 400),
]
INFEASIBLE = 6
# A single start stops at the local optimum it lies in. Each case starts
# from the recursion's converged point, its flows and its qualities: in the
# base case that is the make-up giving 100, from which the solve, free of
# the least pool flows in its frozen LP, moves on to the scan's best, 400;
# with the tighter premium sulphur it reaches the scan's best, 280; with the
# dearer premium product the recursion's point is already the best one.
REACHED = {1: 400, 2: 600, 3: 280, 4: 400, 5: 400, 7: 400}


def cell(ref, value):
    if isinstance(value, str):
        return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value))
    return '<c r="%s"><v>%r</v></c>' % (ref, value)


def write_case_book(path, rows):
    """The CASE sheet as a workbook: the example refinery's Cases.xlsx with
    its one sheet's rows replaced."""
    data = "".join('<row r="%d">%s</row>' % (i + 1, "".join(cell("%s%d" % ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"[j], i + 1), v)
                                                            for j, v in enumerate(r)))
                   for i, r in enumerate(rows))
    sheet = ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns='
             '"http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' %
             data)
    with zipfile.ZipFile(os.path.join(ROOT, "examples", "Refinery", "Cases.xlsx")) as src, \
            zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for item in src.infolist():
            out.writestr(item, sheet if item.filename == "xl/worksheets/sheet1.xml" else src.read(item))


SLP_SETTINGS = (("UseQlavOn", 1), ("QLAV_MaxIterations", 300), ("VENK_PGuessConfLevel", 0))


def copy_model(source, model, case_rows, settings):
    """The model copied into MODEL with a CASE table of the rows and the
    settings added."""
    copy_inputs(source, model)
    write_case_book(os.path.join(model, "Cases.xlsx"), case_rows)
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = ("    <Table>\n      <Name>CASE</Name>\n      <File>Cases.xlsx[CASE]</File>\n"
             "      <Enabled>1</Enabled>\n      <TableType>5</TableType>\n    </Table>\n")
    added = "".join("    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % s
                    for s in settings)
    text = text.replace("  </Tables>", table + "  </Tables>", 1)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>", added + "  </Settings>", 1))
    return model


def make_model(work):
    return copy_model(os.path.join(ROOT, "examples", "Pooling"), os.path.join(work, "Pooling"),
                      [r for rows, _, _ in CASES for r in rows],
                      SLP_SETTINGS + (("VENK_CaseSpecificNexfFilesOn", 1), ("VENK_CreatePguessAO", 1), ("ModelExt", "Xlsx")))


def twin_profit(work, w, changes):
    """The fixed-quality twin solved by glpsol at pool make-up w."""
    data = os.path.join(work, "twin.dat")
    with open(data, "w") as f:
        f.write("data;\nparam w := %.17g;\n" % w)
        for name, value in changes.items():
            f.write("param %s := %.17g;\n" % (name, value))
        f.write("end;\n")
    subprocess.run(["glpsol", "-m", TWIN, "-d", data], cwd=work, capture_output=True, check=True)
    with open(os.path.join(work, "profit.txt")) as f:
        return float(f.read())


def pool_qualities(db):
    """(case, quality tag) -> the recursed quality of pool POL."""
    return dict(((case, tag), value) for case, tag, value in db.execute(
        "SELECT q.CaseID, t.Tag, q.Value FROM PrStreamQuality q JOIN PrStream s ON s.CaseID = q.CaseID AND "
        "s.StreamID = q.StreamID JOIN PrQuality t ON t.CaseID = q.CaseID AND t.QualityID = q.QualityID "
        "WHERE s.Tag = 'POL' AND q.OriginID = 2"))


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    glpsol = "--glpsol" in sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = make_model(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if "quor: 1 of %d cases failed" % len(CASES) not in run.stderr:
        failures.append("quor run: %s %s" % (run.stdout[-400:], run.stderr[-400:]))
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    if " Iteration     Function      Function      Function        Value         Ratio" not in log:
        failures.append("the run log has no iteration table")
    reported = dict((int(m.group(1)), float(m.group(2))) for m in re.finditer(
        r"Case (\d+): nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log))
    if sorted(reported) != [c for c in range(1, len(CASES) + 1) if c != INFEASIBLE]:
        failures.append("converged cases in the run log: %s" % sorted(reported))
    if "Infeasible Problem." not in log or "Case %d ended: Infeasible" % INFEASIBLE not in log:
        failures.append("the run log does not say case %d is infeasible" % INFEASIBLE)
    # The run's solver log is its listing: after each case, the case's
    # header and what the solver's logs gained in the case, so the control
    # log's lines are there once each.
    with open(os.path.join(model, "IterationLog.lst"), encoding="latin-1") as f:
        listing = f.read()
    with open(os.path.join(model, "QLAV_Control.log"), encoding="latin-1") as f:
        control = f.read()
    headers = [int(n) for n in re.findall(r"COMMENCE PROCESSING CASE +(\d+) ", listing)]
    if headers != list(range(1, len(CASES) + 1)):
        failures.append("the listing has the case headers %s" % headers)
    steps = re.findall(r"Step \d ended.*", control)
    if not steps or re.findall(r"Step \d ended.*", listing) != steps:
        failures.append("the listing does not hold the control log's %d step lines once each" % len(steps))
    for case in range(1, len(CASES) + 1):
        for extension in ("Mps", "Qvt"):
            if not os.path.exists(os.path.join(model, "nexf%03d.%s" % (case, extension))):
                failures.append("case %d left no nexf%03d.%s" % (case, case, extension))
    # The case's own work files (solutionfil.fil, Recursion.fil, PVTW.DAT)
    # are removed once the collector has read them: a run of several cases
    # leaves the solver's options, report and saved solutions.
    for name in ("QLAV_Options.dat", "QLAV_Report.log", "VENK_Solution.dat", "VENK_Solution.007"):
        if not os.path.exists(os.path.join(model, name)):
            failures.append("%s is missing" % name)
    with open(os.path.join(model, "QLAV_Options.dat")) as f:
        if "OPTDIRECTION MAXIMIZE\n" not in f.read():
            failures.append("QLAV_Options.dat does not maximise")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    stored = dict(db.execute("SELECT CaseID, ObjectiveFunction FROM PrCase").fetchall())
    if sorted(stored) != list(range(1, len(CASES) + 1)):
        failures.append("Results.Mdb holds cases %s" % sorted(stored))
    optimal = set(c for c, in db.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1"))
    if optimal != set(reported):
        failures.append("Results.Mdb has cases %s optimal" % sorted(optimal))
    for case, objective in sorted(reported.items()):
        if case in stored and abs(stored[case] - objective) > 1e-4:
            failures.append("case %d: Results.Mdb objective %r, the run log %r" % (case, stored[case], objective))
        best, reached = CASES[case - 1][2], REACHED[case]
        if not reached - 0.01 <= objective <= reached + 1e-6 or objective > best + 1e-6:
            failures.append("case %d: objective %r, its start's optimum %r, the best profit of its scan %r" %
                            (case, objective, reached, best))
    if 5 in reported and 4 in reported and abs(reported[5] - reported[4]) > 1e-6:
        failures.append("the case started from the saved solution ends at %r, the saved case at %r" %
                        (reported[5], reported[4]))
    # Each case's pool qualities in Results.Mdb: recursed (origin 2), a mix
    # of the two crudes; the saved cases' equal to their solutions' Q columns
    # (two heading lines, then "name value"); each blend's qualities the
    # volume average of its recipe.
    pools = pool_qualities(db)
    for case in sorted(stored):
        sul, vis = pools.get((case, "SUL")), pools.get((case, "VIS"))
        if sul is None or vis is None:
            failures.append("case %d: Results.Mdb has no recursed pool qualities" % case)
        elif abs((sul - 1) / 2 - (60 - vis) / 20) > 1e-6:
            failures.append("case %d: pool sulphur %r and viscosity index %r are no mix of the crudes" %
                            (case, sul, vis))
    for case, blend, tag, value, average in blend_qualities(db):
        if case != INFEASIBLE and abs(value - average) > 1e-6 * max(1.0, abs(average)):
            failures.append("case %d: %s %s %r in Results.Mdb, its recipe's average %r" %
                            (case, blend, tag, value, average))
    for case, name in ((4, "VENK_Solution.007"), (len(CASES), "VENK_Solution.dat")):
        with open(os.path.join(model, name)) as f:
            solution = dict((line.split()[0], float(line.split()[1])) for line in f.read().splitlines()[2:])
        for quality in ("SUL", "VIS"):
            q = solution.get("Q%sPOL" % quality)
            if q is None or abs(pools.get((case, quality), 1e30) - q) > 1e-6:
                failures.append("case %d: pool %s %r in Results.Mdb, %r in %s" %
                                (case, quality, pools.get((case, quality)), q, name))
    failures += check_pguess_workbooks(model, pools, sorted(reported))
    failures += check_aborted_run(quor, work, env)
    failures += check_active_penalties(quor, work, env)
    if glpsol:
        failures += check_against_twin(db, work, reported)
    for f in failures:
        print(f)
    return 1 if failures else 0


def check_pguess_workbooks(model, pools, cases):
    """Each solved case's !PGUESS_AO workbook, read by openpyxl: the PGUESS
    layout (ROWNAMES in row 5, pools across, qualities down) holding the
    pool's converged qualities as the case's recursion file gave them to
    Results.Mdb."""
    failures = []
    reader = ("import json, sys, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
              "rows = [[c.value for c in r] for r in ws.iter_rows()]\n"
              "print(json.dumps(rows))\n")
    for case in cases:
        path = os.path.join(model, "!PGUESS_AO%06d.xlsx" % case)
        if not os.path.exists(path):
            failures.append("case %d left no %s" % (case, os.path.basename(path)))
            continue
        # openpyxl comes with Debian's python3.
        out = subprocess.run(["/usr/bin/python3", "-W", "ignore", "-c", reader, path], capture_output=True, text=True)
        if out.returncode != 0:
            failures.append("openpyxl cannot read %s: %s" % (path, out.stderr[-300:]))
            continue
        rows = json.loads(out.stdout)
        if len(rows) < 6 or rows[4][0] != "ROWNAMES":
            failures.append("%s: no ROWNAMES in row 5: %s" % (os.path.basename(path), rows[:6]))
            continue
        header = [str(v) if v is not None else "" for v in rows[4]]
        if "POL" not in header:
            failures.append("%s: no pool POL across row 5: %s" % (os.path.basename(path), header))
            continue
        column = header.index("POL")
        found = dict((r[0], r[column]) for r in rows[5:] if r and r[0] is not None)
        for quality in ("SUL", "VIS"):
            want, got = pools.get((case, quality)), found.get(quality)
            # The workbook keeps four decimals.
            if want is None or got is None or abs(float(got) - round(want, 4)) > 1e-9:
                failures.append("case %d: %s of POL in the workbook %r, in Results.Mdb %r" %
                                (case, quality, got, want))
    return failures


def check_aborted_run(quor, work, env):
    """The model again, with a folder where case 2's copy of its problem
    file goes: the run ends there saying why, Results.Mdb is whole and holds
    case 1 only, and case 2 leaves no solution file."""
    model = make_model(os.path.join(work, "aborted"))
    os.makedirs(os.path.join(model, "nexf002.Mps"))
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    if run.returncode == 0 or " Cannot copy nexf.mps to nexf002 - Check if file is open" not in log or \
            "Execution aborted" not in log:
        failures.append("the run that cannot copy case 2's problem: exit %d, %s" % (run.returncode, log[-400:]))
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
        failures.append("the aborted run's Results.Mdb is damaged")
    cases = [c for c, in db.execute("SELECT CaseID FROM PrCase ORDER BY CaseID")]
    if cases != [1]:
        failures.append("the aborted run's Results.Mdb holds cases %s" % cases)
    if os.path.exists(os.path.join(model, "solutionfil.fil")):
        failures.append("the aborted case left solutionfil.fil")
    return failures


def check_active_penalties(quor, work, env):
    """pool-caps, whose desulphuriser may run above its capacity of 50 at 2 a
    unit, with penalties applied: case 1 converges with the capacity's
    penalty column active, so it is neither finished nor exported; case 2,
    with room for the whole feed, is stored as optimal."""
    model = copy_model(os.path.join(ROOT, "tests", "data", "engine", "models", "pool-caps"),
                       os.path.join(work, "penalties", "pool-caps"),
                       [["CASE 1", "Desulphuriser over its capacity"], ["CASE 2", "Desulphuriser capacity 1000"],
                        ["TABLE", "CAPS"], ["ROWNAMES", "MAX"], ["CDES", 1000]],
                       SLP_SETTINGS + (("ApplyPenalties", 1),))
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    for said in ("Case 1: nonlinear solve converged", "Case 1 ended: Infeasible", "Case 2 ended: Optimal"):
        if said not in log:
            failures.append("the run with an active penalty does not say \"%s\": %s" % (said, log[-600:]))
    if "quor: 1 of 2 cases failed" not in run.stderr:
        failures.append("the run with an active penalty: %s" % run.stderr[-400:])
    with open(os.path.join(model, "penalty000001.dat")) as f:
        if "uCAPDES" not in f.read():
            failures.append("penalty000001.dat does not list the capacity's penalty column")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    cases = db.execute("SELECT CaseID, SolutionStatus FROM PrCase ORDER BY CaseID").fetchall()
    recipes = [c for c, in db.execute("SELECT DISTINCT CaseID FROM PrBlendRecipe ORDER BY CaseID")]
    if cases != [(2, 1)] or recipes != [2]:
        failures.append("the run with an active penalty stored cases %s, recipes of %s" % (cases, recipes))
    return failures


def blend_qualities(db):
    """(case, blend, quality tag, stored value, volume average of the
    blend's recipe) for each blend that is made."""
    quality = dict(((case, stream, q), v) for case, stream, q, v in db.execute(
        "SELECT CaseID, StreamID, QualityID, Value FROM PrStreamQuality"))
    recipes = {}
    for case, blend, stream, volume in db.execute("SELECT CaseID, BlendID, StreamID, VolActivity FROM PrBlendRecipe"):
        recipes.setdefault((case, blend), []).append((stream, volume))
    out = []
    for case, blend_id, blend, tag, q, value in db.execute(
            "SELECT b.CaseID, b.BlendID, s.Tag, t.Tag, b.QualityID, b.Value FROM PrBlendQuality b JOIN PrStream s ON "
            "s.CaseID = b.CaseID AND s.StreamID = b.BlendID JOIN PrQuality t ON t.CaseID = b.CaseID AND "
            "t.QualityID = b.QualityID"):
        recipe = recipes.get((case, blend_id), [])
        total = sum(v for _, v in recipe)
        if total > 0 and value is not None:
            out.append((case, blend, tag, value, sum(v * quality[(case, st, q)] for st, v in recipe) / total))
    return out


def check_against_twin(db, work, reported):
    """Each case's objective is the twin's at the case's pool make-up (from
    its recursed sulphur) with the pool's flow into GS1 at least the case's,
    and no make-up of the scan beats the scan's best."""
    failures = []
    pools = pool_qualities(db)
    into_gs1 = dict(db.execute(
        "SELECT r.CaseID, r.VolActivity FROM PrBlendRecipe r JOIN PrStream b ON b.CaseID = r.CaseID AND "
        "b.StreamID = r.BlendID JOIN PrStream s ON s.CaseID = r.CaseID AND s.StreamID = r.StreamID "
        "WHERE b.Tag = 'GS1' AND s.Tag = 'POL'").fetchall())
    for case, objective in sorted(reported.items()):
        changes = CASES[case - 1][1]
        best = max(twin_profit(work, k * 0.05, changes) for k in range(21))
        if objective > best + 1e-6:
            failures.append("case %d: objective %r above the scan's best %r" % (case, objective, best))
        if (case, "SUL") not in pools:
            continue
        w = (pools[(case, "SUL")] - 1) / 2
        profit = twin_profit(work, min(1.0, max(0.0, w)), dict(changes, p1min=into_gs1.get(case, 0.0)))
        if abs(profit - objective) > 1e-6 * max(1.0, abs(objective)):
            failures.append("case %d: glpsol gives %r at w = %r, the run %r" % (case, profit, w, objective))
    return failures


if __name__ == "__main__":
    sys.exit(main())
