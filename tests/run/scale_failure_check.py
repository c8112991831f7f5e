#!/usr/bin/env python3
"""A case whose own table change makes a number the solver cannot use (the
straight-run component's sulphur -1e30 in BLNPROP: blend coefficients of
1e30) fails saying why on the nonlinear road: examples/PoolingAO (the
matrix generator's stacked cases, case 3 changed) ends with exit status 3,
and the run log's reason for the failed solve names the coefficient with the
input cell it was made from, "(table BLNPROP, row MSC, column SUL)", before
the case's end, which the run log says once; the other cases solve. With
--parallel the same on the parallel road (VENK_CaseStackNumberOfProcessors 3,
QUOR_FARM_START_SECONDS 0), where a worker process solves the case's start
and hands the failed case back with what it said of it.

  scale_failure_check.py QUOR WORK [--parallel]
Exit status 0 when every check holds; the failures are printed.
"""
import os
import shutil
import subprocess
import sys
import warnings

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import failed_case_check  # noqa: E402

FAILING = 3
CELL = "(table BLNPROP, row MSC, column SUL)"


def make(target, settings):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(os.path.join(failed_case_check.ROOT, "examples", "PoolingAO"), target,
                    ignore=failed_case_check.run_outputs)
    path = os.path.join(target, "Cases.xlsx")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    sheet = book["CASE"]
    rows, out = [list(r) for r in sheet.iter_rows(values_only=True)], []
    for row in rows:
        out.append(row)
        if row[0] is not None and str(row[0]).startswith("CASE ") and int(str(row[0]).split()[1]) == FAILING:
            out += [["TABLE", "BLNPROP"], ["ROWNAMES", "SUL"], ["MSC", -1e30]]
    sheet.delete_rows(1, sheet.max_row)
    for row in out:
        sheet.append(row)
    book.save(path)
    model = os.path.join(target, "QuorModel.qorx")
    with open(model) as f:
        text = f.read()
    for name, value in settings:
        text = text.replace("  </Settings>", "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n"
                            "    </Setting>\n  </Settings>" % (name, value), 1)
    with open(model, "w") as f:
        f.write(text)
    return target


def check(quor, work, env, road, settings, parallel=False):
    failures = []
    model = make(os.path.join(work, road.replace(" ", "-"), "PoolingAO"), settings)
    done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    if done.returncode != 3:
        failures.append("%s: exit %d, not 3: %s" % (road, done.returncode, done.stdout[-900:] + done.stderr[-600:]))
    log = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
    case = log[log.find("CASE %d:" % FAILING):]
    reason = [line for line in case.splitlines() if line.startswith("Error: The solve ended on an error")]
    if not reason or "the matrix coefficient 1e+30 (row XSULGS" not in reason[0] or \
            ", from the input -1e+30 %s, is out of scale" % CELL not in reason[0]:
        failures.append("%s: the failed solve does not name the input cell: %s" % (road, case[:1500]))
    elif case.find(reason[0]) > case.find("Case %d ended: " % FAILING):
        failures.append("%s: the reason comes after the case's end" % road)
    ended = log.count("Case %d ended: " % FAILING)
    if ended != 1 or "handed back no" in log or "worker process failed" in log:
        failures.append("%s: the case ends %d times on the run log, or not for its solve: %s" %
                        (road, ended, case[:1500]))
    control = os.path.join(model, "QLAV_Control.log")
    farmed = os.path.exists(control) and "MPI Command Line" in open(control, encoding="latin-1").read()
    if farmed != parallel:
        failures.append("%s: the cases %s the parallel road" % (road, "took" if farmed else "did not take"))
    got = failed_case_check.stored(model)
    solved = [c for c in got if c != FAILING and got[c][0] == 1]
    if len(solved) < 3:
        failures.append("%s: the other cases did not solve: %s" % (road, got))
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    env.pop("QUOR_FARM_START_SECONDS", None)
    if "--parallel" in sys.argv[3:]:
        sessions = os.path.join(work, "mpi-sessions")
        os.makedirs(sessions)
        env.update(QUOR_FARM_START_SECONDS="0", QUOR_MPI_SESSION_BASE=sessions)
        failures = check(quor, work, env, "parallel road", [("VENK_CaseStackNumberOfProcessors", 3)],
                         parallel=True)
    else:
        failures = check(quor, work, env, "nonlinear road", [])
    for f in failures:
        print(f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
