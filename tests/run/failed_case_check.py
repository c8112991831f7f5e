#!/usr/bin/env python3
"""A case whose own table changes hold errors (a blend component nothing
makes: TABLE BLNMIX, ROWNAMES <blend>, XYZ 1) in the middle of a run's
cases fails alone, whatever the road: quor run ends with exit status 3,
the run log names the case's errors and no abort, and ends the case once
(on the parallel road, too, where a worker process stacked it), and every other case is
stored in Results.Mdb with the status and objective it has in a run of the
same model without the failing case. The roads:

- the LP road (examples/Refinery, case 2 failing);
- the nonlinear road (the same with UseQlavOn 1 and SolveOn 1);
- the stacked cases of the matrix generator, solved in turn in the run's
  own process (examples/PoolingAO, case 3 failing);
- with --parallel, the parallel road: PoolingAO with
  VENK_CaseStackNumberOfProcessors 3 and QUOR_FARM_START_SECONDS 0, whose
  cases go to solvfarm under mpiexec.

  failed_case_check.py QUOR WORK [--parallel]
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import warnings

import openpyxl

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def run_outputs(folder, names):
    """The names in an example's folder that a run wrote (a case's report
    workbook ends in six digits), for copytree to leave out."""
    def is_input(name):
        stem, ext = os.path.splitext(name)
        ext = ext.lower()
        if ext == ".xlsx":
            return not re.search(r"[0-9]{6}$", stem)
        return ext in (".xls", ".xlsm", ".qorx", ".ini") or name.lower() == "model.txt"
    return [n for n in names if not os.path.isdir(os.path.join(folder, n)) and not is_input(n)]


def make(example, target, failing, blend, settings, drop=False):
    """A copy of the example whose case `failing` changes BLNMIX (or, with
    `drop`, has no such case) and whose model file holds `settings`."""
    shutil.rmtree(target, ignore_errors=True)
    # The example's inputs alone: the results, listings and work files an
    # earlier run of the example left beside them are no part of the model.
    shutil.copytree(os.path.join(ROOT, "examples", example), target, ignore=run_outputs)
    path = os.path.join(target, "Cases.xlsx")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    sheet = book["CASE"]
    rows, out, inside = [list(r) for r in sheet.iter_rows(values_only=True)], [], False
    for row in rows:
        if row[0] is not None and str(row[0]).startswith("CASE "):
            inside = int(str(row[0]).split()[1]) == failing
            if inside and drop:
                continue
            out.append(row)
            if inside:
                out += [["TABLE", "BLNMIX"], ["ROWNAMES", blend], ["XYZ", 1]]
            continue
        if not inside:
            out.append(row)
    sheet.delete_rows(1, sheet.max_row)
    for row in out:
        sheet.append(row)
    book.save(path)
    model = os.path.join(target, "QuorModel.qorx")
    with open(model) as f:
        text = f.read()
    for name, value in settings:
        setting = re.compile(r"(<Setting>\s*<Name>%s</Name>\s*<Value>)[^<]*(</Value>)" % re.escape(name))
        if setting.search(text):
            text = setting.sub(lambda m: m.group(1) + str(value) + m.group(2), text)
        else:
            text = text.replace("  </Settings>", "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n"
                                "    </Setting>\n  </Settings>" % (name, value), 1)
    with open(model, "w") as f:
        f.write(text)
    return target


def stored(model):
    """{case: (status, objective)} of Results.Mdb."""
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    return {c: (s, o) for c, s, o in db.execute("SELECT CaseID, SolutionStatus, ObjectiveFunction FROM PrCase")}


def check(quor, work, env, road, example, failing, blend, settings, parallel=False):
    failures = []
    folder = os.path.join(work, road.replace(" ", "-"))
    model = make(example, os.path.join(folder, "with", example), failing, blend, settings)
    reference = make(example, os.path.join(folder, "without", example), failing, blend, settings, drop=True)
    done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=folder)
    without = subprocess.run([quor, "run", reference], capture_output=True, text=True, env=env, cwd=folder)
    if done.returncode != 3:
        failures.append("%s: exit %d, not 3: %s" % (road, done.returncode, done.stdout[-900:] + done.stderr[-600:]))
    log = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
    said = "Case %d: the case's tables hold errors" % failing
    if said not in log:
        failures.append("%s: the run log does not say \"%s\"" % (road, said))
    ended = log.count("Case %d ended: " % failing)
    if ended != 1 or "worker process failed" in log:
        failures.append("%s: the case ends %d times on the run log, or not for its tables: %s" %
                        (road, ended, log[log.find("CASE %d:" % failing):][:1200]))
    if "Execution aborted" in log:
        failures.append("%s: the run was aborted: %s" % (road, log[log.find("Execution aborted"):][:300]))
    control = os.path.join(model, "QLAV_Control.log")
    farmed = os.path.exists(control) and "MPI Command Line" in open(control, encoding="latin-1").read()
    if farmed != parallel:
        failures.append("%s: the cases %s the parallel road" % (road, "took" if farmed else "did not take"))
    got, want = stored(model), stored(reference)
    if without.returncode not in (0, 3) or not want:
        failures.append("%s: the run without the failing case stored nothing (exit %d)" % (road, without.returncode))
    for case in sorted(set(got) | set(want)):
        if case == failing:
            continue
        if case not in got or case not in want or got[case][0] != want[case][0] or \
                abs(got[case][1] - want[case][1]) > 1e-6 * max(1.0, abs(want[case][1])):
            failures.append("%s: case %d stored as %s, without the failing case %s" % (road, case, got.get(case),
                                                                                      want.get(case)))
    if failing in got and got[failing][0] == 1:
        failures.append("%s: the failing case %d is stored as solved" % (road, failing))
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    env.pop("QUOR_FARM_START_SECONDS", None)
    failures = []
    if "--parallel" in sys.argv[3:]:
        sessions = os.path.join(work, "mpi-sessions")
        os.makedirs(sessions)
        env.update(QUOR_FARM_START_SECONDS="0", QUOR_MPI_SESSION_BASE=sessions)
        failures += check(quor, work, env, "parallel road", "PoolingAO", 3, "GS1",
                          [("VENK_CaseStackNumberOfProcessors", 3)], parallel=True)
    else:
        failures += check(quor, work, env, "LP road", "Refinery", 2, "RGS", [])
        failures += check(quor, work, env, "nonlinear road", "Refinery", 2, "RGS", [("UseQlavOn", 1), ("SolveOn", 1)])
        failures += check(quor, work, env, "stacked cases", "PoolingAO", 3, "GS1", [])
    for f in failures:
        print(f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
