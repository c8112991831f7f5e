#!/usr/bin/env python3
"""examples/PoolingAO through quor, with the matrix generator on, against
the same model with it off (the road where the engine's run of each case
hands its matrix to the nonlinear solve):

- the case list MPI_CASE_INFO.DAT names each case's problem file, which is
  in the model folder, with its sizes and the global-optimality field;
- the table load left TableLoadLog.lst without invalid data;
- every case's objective and status, and every row of the Pr tables of
  Results.Mdb (read with sqlite3), equal to that road's within 1e-9 (the
  run's times, paths and the matrix-generator setting aside);
- a cell of Pooling.xlsx that holds text where a number belongs: with
  AO_DisableSolveIfTableLoadHasErrors no case is solved, the run says 2653
  and TableLoadLog.lst names workbook, sheet, table, row and column; without
  it the run solves every case, the cell left empty and named;
- quor validate goes through the matrix generator (tables loaded, the
  engine's validation, no listing); a bad cell stops it with the option on;
- each case leaves its RVQ file;
- automatic penalties with cases 3 and 7 infeasible: the two are run again
  in that order with ApplyPenalties (their stored settings say so), and
  their results are added to the run's, not purged; each case is stored
  once, 3 and 7 by the re-run;
- the matrix generator's setting on without the nonlinear solve: the LP
  road's run, every Pr table as with both settings off.
- a POOLPROP range of the pool's sulphur, [2.5, 3]: with
  UseTighterBoundsOnQualitiesOn the pool sulphur takes it, widened by
  QLAV_TighterBoundsTolerance, and case 1 ends at another profit; without
  it RECRANGE's range holds and case 1 ends as the example's;
- the infeasibility penalties of the infeasible case 4 with ApplyPenalties:
  each class gives its rows and columns their penalty columns (a sale's
  make-up purchase, a specification's x/n column, a purchase's disposal
  sale for a case buying more than the blends take), with which the case
  converges with its penalties active; the limits alone (PoolingAO has no
  limit) leave it infeasible; with the case's changes only, the penalty
  columns are those of its SELL and BLNSPEC changes;
- re-solve passes (VENK_ResolveOn, 4 passes): a pass better than the one
  kept before takes its place, and no kept pass file (nexf.qvt.<pass>, the
  solution's .<pass> copy) is left at the run's end;
- DeleteMapFil: the run's work files (the case tables of case 0 and of the
  listed cases, solutionfil.fil, Recursion.fil) are gone at its end, every
  other file the run leaves stays; without it they stay.

With --glpsol each converged case's objective is the fixed-quality twin's
(tests/data/pooling/pooling.mod, solved by glpsol) at the case's pool
make-up within 1e-6.

  pooling_ao_check.py QUOR WORK [--glpsol]
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "solve"))
from example_inputs import copy_inputs  # noqa: E402
import pooling_ao  # noqa: E402
import venk_run_check  # noqa: E402

ROOT = pooling_ao.ROOT
EXAMPLE = os.path.join(ROOT, "examples", "PoolingAO")
# What differs between two runs whatever they solve.
RUN_COLUMNS = {"PrCase": {"TotalTime"}, "PrPeriod": {"StartDateTime", "StopDateTime"},
               "PrSpreadsheetTables": {"Workbook"}}
RUN_TABLES = {"PrDatabaseVersion", "PrSolution", "PrModel", "PrSetting", "PrSettingDefault"}


def run(quor, model, env, work):
    return subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def set_setting(model, name, value):
    path = os.path.join(model, "QuorModel.qorx")
    text = read(path)
    pattern = r"(<Name>%s</Name>\s*<Value>)[^<]*(</Value>)" % re.escape(name)
    if re.search(pattern, text):
        text = re.sub(pattern, r"\g<1>%s\g<2>" % value, text)
    else:
        text = text.replace("  </Settings>", "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n"
                            "    </Setting>\n  </Settings>" % (name, value), 1)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def same(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))
    return a == b


def compared(row):
    """Whether a stored row is one both roads write alike: the line naming
    the table limits an infeasible case cannot meet comes from the LP road's
    own analysis of the infeasible matrix, which the matrix generator's road
    does not make."""
    return not any(isinstance(v, str) and "the table limits it cannot meet" in v for v in row)


def compare_results(ao, landed):
    """The rows of every Pr table of the two results files, table by table."""
    failures = []
    a, b = sqlite3.connect(os.path.join(ao, "Results.Mdb")), sqlite3.connect(os.path.join(landed, "Results.Mdb"))
    tables = [t for t, in a.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Pr%'")]
    if not tables:
        return ["Results.Mdb of the matrix generator's run has no Pr tables"]
    for table in tables:
        if table in RUN_TABLES:
            continue
        columns = [c[1] for c in a.execute("PRAGMA table_info(%s)" % table)]
        keep = [i for i, c in enumerate(columns) if c not in RUN_COLUMNS.get(table, set())]
        rows_a = sorted(tuple(r[i] for i in keep) for r in a.execute("SELECT * FROM %s" % table) if compared(r))
        rows_b = sorted(tuple(r[i] for i in keep) for r in b.execute("SELECT * FROM %s" % table) if compared(r))
        if len(rows_a) != len(rows_b):
            failures.append("%s: %d rows, the other road %d" % (table, len(rows_a), len(rows_b)))
            continue
        for x, y in zip(rows_a, rows_b):
            if not all(same(p, q) for p, q in zip(x, y)):
                failures.append("%s: row %r, the other road %r" % (table, x, y))
                break
    return failures


def check_case_list(model):
    failures = []
    path = os.path.join(model, "MPI_CASE_INFO.DAT")
    if not os.path.exists(path):
        return ["the run left no MPI_CASE_INFO.DAT"]
    lines = read(path).splitlines()
    numbers = []
    for line in lines:
        fields = line.split()
        if len(fields) < 5 or not line[:4].strip().isdigit():
            failures.append("MPI_CASE_INFO.DAT: a line of the wrong layout: %r" % line)
            continue
        numbers.append(int(line[:4]))
        if fields[1] != "MGCase%06d.qvt" % int(line[:4]) or not os.path.isfile(os.path.join(model, fields[1])):
            failures.append("MPI_CASE_INFO.DAT: %r names no problem file of the model folder" % line)
        if not (fields[2].isdigit() and fields[3].isdigit() and int(fields[2]) > 0 and int(fields[3]) > 0):
            failures.append("MPI_CASE_INFO.DAT: %r has no sizes" % line)
        if fields[4] not in ("0", "1"):
            failures.append("MPI_CASE_INFO.DAT: %r has no global-optimality field" % line)
    if numbers != list(range(1, len(pooling_ao.CASES) + 1)):
        failures.append("MPI_CASE_INFO.DAT lists cases %s" % numbers)
    return failures


def check_rvq_files(model):
    """Each solved case left its RVQ file, whole; the infeasible one says so."""
    failures = []
    for number in range(1, len(pooling_ao.CASES) + 1):
        path = os.path.join(model, "PoolingAO_case%d.rvq" % number)
        if not os.path.exists(path):
            failures.append("no RVQ file for case %d" % number)
            continue
        lines = read(path).splitlines()
        if lines[:1] != ["RVQ\t1"] or lines[-1:] != ["END"]:
            failures.append("%s is not a whole RVQ file" % path)
            continue
        status = [l.split("\t") for l in lines if l.startswith("STATUS\t")]
        converged = status and status[0][1] == "0"
        if converged == (number == pooling_ao.INFEASIBLE):
            failures.append("case %d: RVQ status %r" % (number, status))
    return failures


def put_text_in_cell(book, sheet_number, cell, text):
    """The cell of the workbook's sheet made an inline text."""
    tmp = book + ".tmp"
    with zipfile.ZipFile(book) as src, zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as out:
        for item in src.infolist():
            data = src.read(item)
            if item.filename == "xl/worksheets/sheet%d.xml" % sheet_number:
                xml = data.decode("utf-8")
                xml, n = re.subn(r'<c r="%s"[^>]*>.*?</c>' % cell,
                                 '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (cell, text), xml, count=1)
                assert n == 1, cell
                data = xml.encode("utf-8")
            out.writestr(item, data)
    os.replace(tmp, book)


def check_bad_cell(quor, work, env):
    """BUY's cost of MSC (C4) holds "ten"."""
    failures = []
    for disable in (1, 0):
        model = copy_inputs(EXAMPLE, os.path.join(work, "bad-cell-%d" % disable, "PoolingAO"))
        put_text_in_cell(os.path.join(model, "Pooling.xlsx"), 1, "C4", "ten")
        set_setting(model, "AO_DisableSolveIfTableLoadHasErrors", disable)
        done = run(quor, model, env, work)
        log = read(os.path.join(model, "ExecutionLog.lst"))
        table_log = read(os.path.join(model, "TableLoadLog.lst")) if os.path.exists(
            os.path.join(model, "TableLoadLog.lst")) else ""
        named = re.search(r"workbook \S*Pooling\.xlsx, sheet \[BUY\], table BUY, row MSC, column COST \(C4\)",
                          table_log, re.I)
        if not named:
            failures.append("option %d: TableLoadLog.lst does not name the cell: %r" % (disable, table_log[-400:]))
        db_path = os.path.join(model, "Results.Mdb")
        cases = [c for c, in sqlite3.connect(db_path).execute("SELECT CaseID FROM PrCase")] if os.path.exists(
            db_path) else []
        if disable:
            said = ("*** Error: The generate/solve did not occur due to errors in the table load.  "
                    "Please refer to TableLoadLog.lst.")
            if said not in log or done.returncode == 0:
                failures.append("option on: the run does not stop with 2653: exit %d, %s" %
                                (done.returncode, log[-400:]))
            if cases or os.path.exists(os.path.join(model, "MPI_CASE_INFO.DAT")):
                failures.append("option on: cases %s were solved" % cases)
        else:
            if sorted(cases) != list(range(1, len(pooling_ao.CASES) + 1)):
                failures.append("option off: Results.Mdb holds cases %s" % sorted(cases))
    return failures


def check_validate(quor, work, env):
    """quor validate through the matrix generator: the tables loaded, the
    engine's validation summary, no matrix listing; a bad cell stops it when
    the model forbids solving after load errors, and is ignored otherwise."""
    failures = []
    for name, bad, disable in (("validate", False, 0), ("validate-bad-1", True, 1), ("validate-bad-0", True, 0)):
        model = copy_inputs(EXAMPLE, os.path.join(work, name, "PoolingAO"))
        if bad:
            put_text_in_cell(os.path.join(model, "Pooling.xlsx"), 1, "C4", "ten")
        set_setting(model, "AO_DisableSolveIfTableLoadHasErrors", disable)
        before = read(os.path.join(model, "QuorModel.qorx"))
        done = subprocess.run([quor, "validate", model], capture_output=True, text=True, env=env, cwd=work)
        table_log = os.path.join(model, "TableLoadLog.lst")
        if not os.path.exists(table_log):
            failures.append("%s: the validation loaded no tables" % name)
        elif bad and "row MSC, column COST (C4)" not in read(table_log):
            failures.append("%s: TableLoadLog.lst does not name the cell" % name)
        if os.path.exists(os.path.join(model, "MatrixListingFileReport.lst")):
            failures.append("%s: a matrix listing was written" % name)
        if read(os.path.join(model, "QuorModel.qorx")) != before:
            failures.append("%s: the console's validation changed the model file" % name)
        summary = os.path.join(model, "Validation.lst")
        if bad and disable:
            text = ("The validation did not occur due to errors in the table load.  "
                    "Please refer to ExecutionLog.lst.")
            if done.returncode == 0 or text not in done.stderr:
                failures.append("%s: rc %d, %r" % (name, done.returncode, done.stderr[-300:]))
            if os.path.exists(summary):
                failures.append("%s: validated after a failed table load" % name)
        elif done.returncode != 0 or "Validation done" not in done.stdout or not os.path.exists(summary):
            failures.append("%s: rc %d, %r %r" % (name, done.returncode, done.stdout[-300:], done.stderr[-300:]))
    return failures


def check_penalty_rerun(quor, work, env):
    """Seven cases, 3 and 7 the infeasible one of PoolingAO."""
    failures = []
    rows = []
    infeasible = pooling_ao.CASES[pooling_ao.INFEASIBLE - 1][0]
    base = [["CASE 1", "Base"]]
    for number in range(1, 8):
        case_rows = infeasible if number in (3, 7) else base
        rows += [["CASE %d" % number, case_rows[0][1]]] + case_rows[1:]
    model = venk_run_check.copy_model(os.path.join(ROOT, "examples", "Pooling"),
                                      os.path.join(work, "penalties", "PoolingAO"), rows,
                                      pooling_ao.SETTINGS + (("AutomaticPenaltiesMode", 1),))
    run(quor, model, env, work)
    log = read(os.path.join(model, "ExecutionLog.lst"))
    if "Re-running the infeasible cases with penalties applied: 3, 7" not in log:
        failures.append("the run does not re-run cases 3 and 7: %s" % log[-600:])
    order = [int(n) for n in re.findall(r"Case (\d+): nonlinear solve", log)]
    if order != [1, 2, 3, 4, 5, 6, 7, 3, 7]:
        failures.append("the cases were solved in the order %s" % order)
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    stored = sorted(c for c, in db.execute("SELECT CaseID FROM PrCase"))
    if [c for c in stored if c not in (3, 7)] != [1, 2, 4, 5, 6]:
        failures.append("the penalty re-run purged the other cases: %s" % stored)
    if stored != [1, 2, 3, 4, 5, 6, 7]:
        failures.append("the cases stored are %s, not each case once (the re-run's 3 and 7 in place of their "
                        "first solve)" % stored)
    # The re-run solves its cases with the penalties applied, as its stored
    # settings say; the other cases without.
    applied = sorted(set(c for c, v in db.execute(
        "SELECT s.CaseID, s.IntegerValue FROM PrSetting s JOIN PrSettingType t ON t.SettingTypeID = s.SettingTypeID "
        "WHERE t.Keyword = 'ApplyPenalties'") if v == 1))
    if applied != [3, 7]:
        failures.append("the cases stored with ApplyPenalties on are %s, not the re-run's 3 and 7" % applied)
    # The solver's options of the last solve (the re-run's case 7) ask for them too.
    options = read(os.path.join(model, "QLAV_Options.dat"))
    if not re.search(r"^AUTOMATICPENALTIESMODE +1\s*$", options, re.M):
        failures.append("the re-run's solver options do not apply the penalties: %s" %
                        re.findall(r"^AUTOMATICPENALTIESMODE.*$", options, re.M))
    return failures


def check_tighter_bounds(quor, work, env):
    """Case 1 with a POOLPROP range of the pool's sulphur, with and without
    the tighter bounds."""
    failures = []
    ends = {}
    for name, settings, lower in (("off", {}, "0.9900000000E+00"),
                                  ("on", {"UseTighterBoundsOnQualitiesOn": 1}, "0.2475000000E+01"),
                                  ("wider", {"UseTighterBoundsOnQualitiesOn": 1, "QLAV_TighterBoundsTolerance": 0.3},
                                   "0.1750000000E+01")):
        model = copy_inputs(EXAMPLE, os.path.join(work, "tighter", name, "PoolingAO"))
        # The values by position after the row name: an unread first one,
        # then the limits and the wide limits.
        venk_run_check.write_case_book(os.path.join(model, "Poolprop.xlsx"),
                                       [["ROWNAMES", "TEXT", "ID", "MIN", "MAX", "WMIN", "WMAX"],
                                        ["RSULPOL", "Pool sulphur", 1, 2.5, 3, 1, 3]])
        path = os.path.join(model, "QuorModel.qorx")
        text = read(path).replace("  </Tables>", "    <Table>\n      <Name>POOLPROP</Name>\n      <File>"
                                  "Poolprop.xlsx[CASE]</File>\n      <Enabled>1</Enabled>\n      <TableType>8"
                                  "</TableType>\n    </Table>\n  </Tables>", 1)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        for key, value in settings.items():
            set_setting(model, key, value)
        subprocess.run([quor, "run", "--cases", "1", model], capture_output=True, text=True, env=env, cwd=work)
        found = re.search(r"Case 1: nonlinear solve converged after \d+ major iterations, objective (\S+)",
                          read(os.path.join(model, "ExecutionLog.lst")))
        ends[name] = float(found.group(1)) if found else None
        bound = re.search(r"^ LO BND1 +QSULPOL +(\S+)", read(os.path.join(model, "nexf.mps")), re.M)
        if bound is None or bound.group(1) != lower:
            failures.append("tighter bounds %s: the pool sulphur's lower bound is %s, not %s" %
                            (name, bound and bound.group(1), lower))
        said = " Using tighter bounds on Qualities" in read(os.path.join(model, "nexf-log.txt"))
        if said != bool(settings):
            failures.append("tighter bounds %s: the conversion log %s the tighter bounds" %
                            (name, "names" if said else "does not name"))
    if ends.get("off") is None or abs(ends["off"] - 400) > 1e-4 or ends.get("on") is None or \
            abs(ends["on"] - ends["off"]) < 1:
        failures.append("tighter bounds: case 1 ends at %s" % ends)
    return failures


def check_penalty_classes(quor, work, env):
    """Case 4 of PoolingAO with the penalties applied, class by class."""
    failures = []
    # High-sulphur crude bought beyond what the blends take: feasible, its
    # surplus left in its balance, but with the purchases' penalty the
    # surplus goes to the disposal sale, an active penalty.
    purchase_case = [["CASE 4", "High-sulphur crude at least 500"], ["TABLE", "BUY"], ["ROWNAMES", "MIN"],
                     ["HSA", 500]]
    # settings, case rows (None: the example's), whether case 4's solve
    # converges, how the case ends, the penalty columns it has, those it has not
    cases = [
        ("limits", {}, None, False, "Infeasible", [], ["PURCGS2", "xSULGS2", "nVISGS2", "SELLHSA"]),
        ("sales", {"SalePenaltiesOn": 1}, None, True, "Infeasible", ["PURCGS2"], ["PURCGS1", "xSULGS2"]),
        ("blending", {"BlendingPenaltiesOn": 1}, None, True, "Infeasible", ["xSULGS2", "nVISGS2", "xSULGS1"],
         ["PURCGS2"]),
        ("purchases", {"PurchasePenaltiesOn": 1}, purchase_case, True, "Infeasible", ["SELLHSA"],
         ["SELLLSB", "PURCGS2"]),
        ("purchases off", {}, purchase_case, True, "Optimal", [], ["SELLHSA"]),
        ("case changes", {"PenaltiesCaseChangesOnly": 1}, None, True, "Infeasible", ["PURCGS2", "xSULGS2"],
         ["xSULGS1", "nVISGS2", "PURCGS1"]),
    ]
    for name, settings, case_rows, converges, ended, present, absent in cases:
        model = copy_inputs(EXAMPLE, os.path.join(work, "classes", name.replace(" ", "-"), "PoolingAO"))
        if case_rows is not None:
            venk_run_check.write_case_book(os.path.join(model, "Cases.xlsx"), case_rows)
        for key, value in dict({"ApplyPenalties": 1}, **settings).items():
            set_setting(model, key, value)
        subprocess.run([quor, "run", "--cases", "4", model], capture_output=True, text=True, env=env, cwd=work)
        log = read(os.path.join(model, "ExecutionLog.lst"))
        if ("Case 4: nonlinear solve converged" in log) != converges:
            failures.append("penalties on %s: case 4 %s: %s" % (name, "does not converge" if converges else
                                                              "converges", log[-500:]))
        # A case that converges on active penalties is not stored as solved.
        if "Case 4 ended: " + ended not in log:
            failures.append("penalties on %s: case 4 does not end %s: %s" % (name, ended, log[-500:]))
        problem = read(os.path.join(model, "MGCase000004.qvt"))
        columns = set(re.findall(r"[A-Za-z][A-Za-z0-9]+", problem))
        for column in present:
            if column not in columns:
                failures.append("penalties on %s: case 4's problem has no column %s" % (name, column))
        for column in absent:
            if column in columns:
                failures.append("penalties on %s: case 4's problem has the column %s" % (name, column))
    return failures


def check_generator_without_solve(quor, work, env):
    """The matrix generator's setting on without the nonlinear solve: the run
    is the LP road's, its results those of the run with both settings off,
    and the model file keeps the setting."""
    failures = []
    models = []
    for name, generator in (("generator-only", 1), ("lp-road", 0)):
        model = copy_inputs(EXAMPLE, os.path.join(work, name, "PoolingAO"))
        set_setting(model, "UseQlavOn", 0)
        set_setting(model, "UseVenkMGOn", generator)
        done = run(quor, model, env, work)
        if "quor: 1 of %d cases failed" % len(pooling_ao.CASES) not in done.stderr:
            failures.append("%s: %s" % (name, done.stderr[-600:]))
        models.append(model)
    if not re.search(r"<Name>UseVenkMGOn</Name>\s*<Value>1</Value>", read(os.path.join(models[0], "QuorModel.qorx"))):
        failures.append("generator-only: the run changed the model's UseVenkMGOn")
    return failures + ["generator-only against the LP road: " + f for f in compare_results(*models)]


def check_against_twin(db_path, work):
    failures = []
    db = sqlite3.connect(db_path)
    pools = venk_run_check.pool_qualities(db)
    into_gs1 = dict(db.execute(
        "SELECT r.CaseID, r.VolActivity FROM PrBlendRecipe r JOIN PrStream b ON b.CaseID = r.CaseID AND "
        "b.StreamID = r.BlendID JOIN PrStream s ON s.CaseID = r.CaseID AND s.StreamID = r.StreamID "
        "WHERE b.Tag = 'GS1' AND s.Tag = 'POL'").fetchall())
    for case, objective in db.execute("SELECT CaseID, ObjectiveFunction FROM PrCase WHERE SolutionStatus = 1"):
        changes = pooling_ao.CASES[case - 1][1]
        if changes is None or (case, "SUL") not in pools:
            continue
        w = (pools[(case, "SUL")] - 1) / 2
        profit = venk_run_check.twin_profit(work, min(1.0, max(0.0, w)),
                                            dict(changes, p1min=into_gs1.get(case, 0.0)))
        if abs(profit - objective) > 1e-6 * max(1.0, abs(objective)):
            failures.append("case %d: glpsol gives %r at w = %r, the run %r" % (case, profit, w, objective))
    return failures


WORK_FILES = {"tables000.fil", "tables000.map", "tables000rec.fil", "tables000rec.map", "solutionfil.fil",
              "Recursion.fil"}


def check_work_files_deleted(quor, work, env, ran):
    """The same run with DeleteMapFil on leaves what the run without it
    leaves (`ran`), its work files aside."""
    failures = []
    left = set(os.listdir(ran))
    if not WORK_FILES <= left:
        failures.append("a run without DeleteMapFil left no %s" % sorted(WORK_FILES - left))
    model = copy_inputs(EXAMPLE, os.path.join(work, "DeleteMapFil", "PoolingAO"))
    set_setting(model, "DeleteMapFil", 1)
    run(quor, model, env, work)
    after = set(os.listdir(model))
    if after & WORK_FILES:
        failures.append("DeleteMapFil left %s" % sorted(after & WORK_FILES))
    if after != left - WORK_FILES:
        failures.append("DeleteMapFil changed the other files: %s more, %s fewer"
                        % (sorted(after - left), sorted(left - WORK_FILES - after)))
    return failures


def check_resolve_passes_leave_no_kept_files(quor, work, env):
    model = copy_inputs(EXAMPLE, os.path.join(work, "Resolve", "PoolingAO"))
    set_setting(model, "VENK_ResolveOn", 1)
    set_setting(model, "VENK_MaxResolvePasses", 4)
    run(quor, model, env, work)
    kept = sorted(f for f in os.listdir(model) if re.search(r"\.[0-9]+$", f))
    return ["re-solve passes left their kept files %s" % kept] if kept else []


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    glpsol = "--glpsol" in sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    ao = copy_inputs(EXAMPLE, os.path.join(work, "AO", "PoolingAO"))
    landed = copy_inputs(EXAMPLE, os.path.join(work, "Landed", "PoolingAO"))
    set_setting(landed, "UseVenkMGOn", 0)
    failures = []
    for model in (ao, landed):
        done = run(quor, model, env, work)
        if "quor: 1 of %d cases failed" % len(pooling_ao.CASES) not in done.stderr:
            failures.append("quor run %s: %s" % (model, done.stderr[-600:]))
    failures += check_case_list(ao)
    failures += check_rvq_files(ao)
    if "No invalid data." not in read(os.path.join(ao, "TableLoadLog.lst")):
        failures.append("TableLoadLog.lst names invalid data")
    failures += compare_results(ao, landed)
    failures += check_bad_cell(quor, work, env)
    failures += check_validate(quor, work, env)
    failures += check_penalty_rerun(quor, work, env)
    failures += check_penalty_classes(quor, work, env)
    failures += check_tighter_bounds(quor, work, env)
    failures += check_generator_without_solve(quor, work, env)
    failures += check_work_files_deleted(quor, work, env, ao)
    failures += check_resolve_passes_leave_no_kept_files(quor, work, env)
    if glpsol:
        failures += check_against_twin(os.path.join(ao, "Results.Mdb"), work)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
