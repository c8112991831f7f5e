#!/usr/bin/env python3
"""The results tables of nonlinear cases that come from the run folder's
files, through quor run:

- examples/Pooling with TranColReportOn: the TRANCOL file the solve leaves is
  stored in PrTrancolBasis and PrTrancolNonBasis (the first row "DJ", one
  non-basis row per basis row and column) and is gone afterwards;
- examples/Pooling solved by the SLP solver: the case sells the regular
  product up to its SELL MAX (100) with a nonzero reduced cost, so PrCase
  says it is limited by its MIN/MAX bounds (LimitedByMinMax 1);
- examples/PoolingAO with OutputMpsDatabaseTables: each case's PrMpsCols is
  its NEXF matrix evaluated at its own solution: the pool's terms hold the
  pool's qualities the case converged to.

  nonlinear_case_tables_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from example_inputs import copy_inputs  # noqa: E402


def set_setting(model, name, value):
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    pattern = r"(<Name>%s</Name>\s*<Value>)[^<]*(</Value>)" % re.escape(name)
    if re.search(pattern, text):
        text = re.sub(pattern, r"\g<1>%s\g<2>" % value, text)
    else:
        text = text.replace("  </Settings>", "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n"
                            "    </Setting>\n  </Settings>" % (name, value), 1)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def run(quor, model, env, work):
    return subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)


def check_trancol(quor, work, env):
    model = copy_inputs(os.path.join(ROOT, "examples", "Pooling"), os.path.join(work, "Trancol", "Pooling"))
    set_setting(model, "UseQlavOn", 1)
    set_setting(model, "TranColReportOn", 1)
    done = run(quor, model, env, work)
    if done.returncode != 0:
        return ["Pooling with TRANCOL: quor run: %s" % done.stderr[-600:]]
    failures = []
    if os.path.exists(os.path.join(model, "trbase.qvttc")):
        failures.append("trbase.qvttc was left in the model folder")
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    basis = db.execute("SELECT SequenceID, BasisName, Cost FROM PrTrancolBasis ORDER BY SequenceID").fetchall()
    non_basis = db.execute("SELECT SequenceID, ColumnID, NonBasisName FROM PrTrancolNonBasis").fetchall()
    if len(basis) < 2 or basis[0][:2] != (0, "DJ") or basis[0][2] is not None:
        failures.append("PrTrancolBasis: %s" % basis[:3])
    limited = db.execute("SELECT CaseID, LimitedByMinMax FROM PrCase ORDER BY CaseID").fetchall()
    if not limited or any(flag != 1 for _, flag in limited):
        failures.append("PrCase LimitedByMinMax of the cases (the regular sale at its MAX): %s" % limited)
    sold = db.execute("SELECT min(Activity), min(abs(MarginalValue)) FROM PrPrimalColumn "
                      "WHERE ColumnName = 'SELLGS1'").fetchone()
    if sold is None or sold[0] is None or abs(sold[0] - 100) > 1e-4 or not sold[1] > 1e-6:
        failures.append("SELLGS1 (activity, marginal value) is %s, not at its MAX 100 with a marginal value"
                        % (sold,))
    columns = {c for _, c, _ in non_basis}
    if not columns or len(non_basis) != len(basis) * len(columns):
        failures.append("PrTrancolNonBasis holds %d rows for %d basis rows and columns %s"
                        % (len(non_basis), len(basis), sorted(columns)))
    return failures


def check_matrix_tables(quor, work, env):
    """Each case's pool terms hold the pool's qualities of its own solution
    (the linear matrix holds the generation's estimates, 2.5 and 45)."""
    model = copy_inputs(os.path.join(ROOT, "examples", "PoolingAO"), os.path.join(work, "Matrix", "PoolingAO"))
    set_setting(model, "OutputMpsDatabaseTables", 1)
    run(quor, model, env, work)
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    pool = dict(((case, tag), value) for case, tag, value in db.execute(
        "SELECT q.CaseID, t.Tag, q.Value FROM PrStreamQuality q JOIN PrStream s ON s.CaseID = q.CaseID AND "
        "s.StreamID = q.StreamID JOIN PrQuality t ON t.CaseID = q.CaseID AND t.QualityID = q.QualityID "
        "WHERE s.Tag = 'POL' AND q.OriginID = 2"))
    terms = dict(((case, column, row), value) for case, column, row, value in db.execute(
        "SELECT CaseID, Col, Row, Value FROM PrMpsCols"))
    cases = sorted({case for case, _, _ in terms})
    if len(cases) != 5:
        return ["PrMpsCols holds the matrices of cases %s" % cases]
    failures = []
    for case in cases:
        for column, row, tag, sign in (("SPOLPOL", "RSULPOL", "SUL", 1), ("BPOLGS1", "NVISGS1", "VIS", -1)):
            stored, quality = terms.get((case, column, row)), pool.get((case, tag))
            if stored is None or quality is None or abs(stored - sign * quality) > 1e-6:
                failures.append("case %d: PrMpsCols %s in %s is %s where the pool's %s is %s"
                                % (case, column, row, stored, tag, quality))
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    failures = check_trancol(quor, work, env) + check_matrix_tables(quor, work, env)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
