#!/usr/bin/env python3
"""What the results database stores of one model run by both roads: each
model is copied twice into WORK and run by quor, once by the LP road (its
recursion) and once by the nonlinear solve (UseQlavOn 1, SolveOn 1).

- examples/Refinery with the tables only the results read added
  (tests/data/results/result-tables: SOLNKPIS, UNITS, GASES, ALTTAGS,
  PERCASE): the run log names the alternate pair the table cache cannot
  hold; PrPrimalRow row for row the same on both roads (the same rows,
  activities and marginal values, one sign of marginal values), and on both
  roads the KPIs, units of measure, gas streams, alternate streams and
  utilities and the per-case periods those tables give;
- tests/data/global/models/global-two-weight-pools: each plant's pool,
  whose sulphur blends by weight and is recursed as its product with the
  pool's gravity, stored with the sulphur it ended at (the product over the
  gravity, 1.5 at North and 1.3 at South), not its start estimate 1.2, in
  PrStreamQuality and in PrSolutionValues;
- tests/data/engine/models/pool-weight-kept-octane: a pool kept by weight,
  which recurses its specific volume and its octane (blended by volume) as
  their product, stored with its gravity and octane as recursed;
- tests/data/engine/models/periodic-recipe: the start share of its span
  recipe, a general recursion item, stored as the item's initial value.

  results_both_roads.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from example_inputs import copy_inputs  # noqa: E402
from model_settings import set_model_settings  # noqa: E402

RESULT_TABLES = os.path.join(ROOT, "tests", "data", "results", "result-tables")
TWO_POOLS = os.path.join(ROOT, "tests", "data", "global", "models", "global-two-weight-pools")
KEPT_BY_WEIGHT = os.path.join(ROOT, "tests", "data", "engine", "models", "pool-weight-kept-octane")
SPAN_RECIPE = os.path.join(ROOT, "tests", "data", "engine", "models", "periodic-recipe")
ROADS = (("lp", ()), ("nonlinear", (("UseQlavOn", 1), ("SolveOn", 1))))


def close(a, b, tolerance=1e-6):
    return abs(a - b) <= tolerance * max(1.0, abs(a), abs(b))


def run(quor, work, model):
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    database = os.path.join(model, "Results.Mdb")
    if done.returncode != 0 or not os.path.exists(database):
        raise SystemExit("quor run %s (exit %d): %s %s" % (model, done.returncode, done.stdout[-600:],
                                                          done.stderr[-400:]))
    return sqlite3.connect(database)


def refinery_with_result_tables(target):
    """examples/Refinery's own files with ResultTables.xlsx beside them and
    its tables (tables.txt: name and table type) in the model file."""
    model = copy_inputs(os.path.join(ROOT, "examples", "Refinery"), target)
    shutil.copy(os.path.join(RESULT_TABLES, "ResultTables.xlsx"), model)
    entries = ""
    with open(os.path.join(RESULT_TABLES, "tables.txt"), encoding="utf-8") as f:
        for line in f:
            name, kind = line.split()
            entries += ("    <Table>\n      <Name>%s</Name>\n      <File>ResultTables.xlsx[%s]</File>\n"
                        "      <Enabled>1</Enabled>\n      <TableType>%s</TableType>\n    </Table>\n" %
                        (name, name, kind))
    model_file = os.path.join(model, "QuorModel.qorx")
    with open(model_file, encoding="utf-8") as f:
        text = f.read()
    with open(model_file, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Tables>", entries + "  </Tables>", 1))
    return model


def primal_rows(db):
    return {(c, p, n, name): (activity, marginal) for c, p, n, name, activity, marginal in db.execute(
        "SELECT CaseID, PeriodID, NodeID, RowName, Activity, MarginalValue FROM PrPrimalRow")}


def check_primal_rows(lp, nonlinear):
    failures = []
    a, b = primal_rows(lp), primal_rows(nonlinear)
    if set(a) != set(b):
        failures.append("PrPrimalRow: rows of one road only: %s" % sorted(set(a) ^ set(b))[:10])
    signs = 0
    for key in sorted(set(a) & set(b)):
        (x, mx), (y, my) = a[key], b[key]
        if not close(x, y):
            failures.append("PrPrimalRow %s: activity %r by the LP road, %r by the nonlinear solve" % (key, x, y))
        if not close(mx, my):
            failures.append("PrPrimalRow %s: marginal value %r by the LP road, %r by the nonlinear solve" %
                            (key, mx, my))
        signs += abs(mx) > 1e-6
    if signs == 0:
        failures.append("PrPrimalRow: no row has a marginal value to compare")
    print("PrPrimalRow: %d rows compared, %d with a marginal value" % (len(a), signs))
    return failures


def check_result_tables(road, db):
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append("%s (%s road): %r, expected %r" % (what, road, got, wanted))

    kpis = dict((tag, (description, round(yellow, 6), round(red, 6))) for tag, description, yellow, red in db.execute(
        "SELECT Tag, Description, YellowValue, RedValue FROM PrKpi"))
    expect("PrKpi MRG", kpis.get("MRG"), ("Refinery margin", 100.0, 50.0))
    expect("PrKpi FPI", kpis.get("FPI"), ("Failed passes", 0.5, 1.1))
    units = dict((tag, round(conversion, 6)) for tag, conversion in db.execute(
        "SELECT Description, STDCONV FROM PrUOMType WHERE CaseID = 1"))
    expect("PrUOMType BBL and MT", (units.get("BBL"), units.get("MT")), (1.0, 0.0875))
    expect("PrGasStream", sorted(db.execute(
        "SELECT s.Tag FROM PrGasStream g JOIN PrStream s ON s.SolutionID = g.SolutionID AND s.CaseID = g.CaseID "
        "AND s.NodeID = g.ModelID AND s.StreamID = g.StreamID WHERE g.CaseID = 1")), [("BUT",)])
    expect("PrAlternateStream", sorted(db.execute(
        "SELECT b.Tag, b.Description, b.DummyFlag, a.Tag FROM PrAlternateStream x "
        "JOIN PrStream b ON b.SolutionID = x.SolutionID AND b.CaseID = x.CaseID AND b.StreamID = x.StreamID "
        "JOIN PrStream a ON a.SolutionID = x.SolutionID AND a.CaseID = x.CaseID AND a.StreamID = x.AlternateStreamID "
        "WHERE x.CaseID = 1")), [("HGO", "MissingAlternateTag", 1, "LGO")])
    expect("PrAlternateUtility", sorted(db.execute(
        "SELECT b.Tag, a.Tag FROM PrAlternateUtility x "
        "JOIN PrUtility b ON b.SolutionID = x.SolutionID AND b.CaseID = x.CaseID AND b.UtilityID = x.UtilityID "
        "JOIN PrUtility a ON a.SolutionID = x.SolutionID AND a.CaseID = x.CaseID "
        "AND a.UtilityID = x.AlternateUtilityID "
        "WHERE x.CaseID = 1")), [("STM", "FUL")])
    expect("PrPeriod tags of cases 1 to 3", sorted(db.execute(
        "SELECT CaseID, Tag, Days FROM PrPeriod WHERE CaseID <= 3")),
        [(1, "P1", 7.0), (2, "P2", 7.0), (3, ".", 1.0)])
    return failures


def pool_qualities(db):
    """(plant tag ("." for a model of its own) -> quality -> (POL's stored
    value, its origin); PrSolutionValues' QSULPOL + plant -> value)."""
    found = {}
    rows = db.execute(
        "SELECT m.Tag, q.Tag, sq.Value, sq.OriginID FROM PrStreamQuality sq "
        "JOIN PrStream s ON s.SolutionID = sq.SolutionID AND s.CaseID = sq.CaseID AND s.NodeID = sq.NodeID "
        "AND s.StreamID = sq.StreamID "
        "JOIN PrQuality q ON q.SolutionID = sq.SolutionID AND q.CaseID = sq.CaseID AND q.ModelID = sq.NodeID "
        "AND q.QualityID = sq.QualityID "
        "JOIN PrModel m ON m.SolutionID = sq.SolutionID AND m.ModelID = sq.NodeID WHERE s.Tag = 'POL'")
    for plant, quality, value, origin in rows:
        found.setdefault(plant, {})[quality] = (value, origin)
    values = dict(db.execute("SELECT ColumnName, Activity FROM PrSolutionValues WHERE ColumnName LIKE 'QSULPOL_'"))
    return found, values


def check_kept_by_weight(road, db):
    """pool-weight-kept-octane: a pool kept by weight recurses its specific
    volume SPv and its octane (blended by volume) as ron = octane x SPv."""
    failures = []
    q = pool_qualities(db)[0].get(".", {})
    if not all(k in q for k in ("SPv", "ron", "RON", "SPG")):
        return ["%s road: the pool kept by weight lacks SPv, ron, RON or SPG: %r" % (road, q)]
    sv, ron = q["SPv"][0], q["ron"][0]
    for tag, wanted in (("RON", ron / sv), ("SPG", 1 / sv)):
        value, origin = q[tag]
        print("%s road, pool kept by weight: POL %s %.7g (origin %d)" % (road, tag, value, origin))
        if origin != 2 or not close(value, wanted):
            failures.append("%s road, pool kept by weight: POL %s stored %r (origin %d), expected %r (origin 2)" %
                            (road, tag, value, origin, wanted))
    return failures


def check_span_recipe(road, db):
    """periodic-recipe: light naphtha's share of gasoline held over periods 1
    and 2, a general recursion item whose start share (an even share of the
    blend's two components) the table cache's TABSLP gives."""
    got = sorted(db.execute("SELECT PeriodID, DependentVar, IndependentVar, InitialValue FROM PrGeneralRecursion"))
    wanted = [(0, "YLNAGSL", "BVBLGSL", 0.5), (1, "YLNAGSL", "BVBLGSL", 0.5)]
    if got != wanted:
        return ["%s road: PrGeneralRecursion %r, expected %r" % (road, got, wanted)]
    return []


def check_pools(road, db):
    failures = []
    found, values = pool_qualities(db)
    for plant, ended in (("N", 1.5), ("S", 1.3)):
        q = found.get(plant, {})
        if not all(k in q for k in ("SUL", "sul", "SPG")):
            failures.append("%s road, plant %s: POL lacks SUL, its product or its gravity: %r" % (road, plant, q))
            continue
        value, origin = q["SUL"]
        print("%s road, plant %s: POL SUL %.7g (origin %d), sul / SPG %.7g" %
              (road, plant, value, origin, q["sul"][0] / q["SPG"][0]))
        if origin != 2 or not close(value, q["sul"][0] / q["SPG"][0], 1e-6) or not close(value, ended, 1e-5):
            failures.append("%s road, plant %s: POL SUL stored %r (origin %d), expected the recursed %r (origin 2)" %
                            (road, plant, value, origin, ended))
        solved = values.get("QSULPOL" + plant)
        if solved is None or not close(solved, value):
            failures.append("%s road, plant %s: PrSolutionValues QSULPOL%s %r, PrStreamQuality %r" %
                            (road, plant, plant, solved, value))
    return failures


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    quor, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    refinery, pools = {}, {}
    for road, settings in ROADS:
        model = refinery_with_result_tables(os.path.join(work, road, "Refinery"))
        if settings:
            set_model_settings(os.path.join(model, "QuorModel.qorx"), settings)
        refinery[road] = run(quor, work, model)
        failures += check_result_tables(road, refinery[road])
        with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
            log = f.read()
        if "the pair NAP / NAPHTHA is left out" not in log:
            failures.append("%s road: the run log does not name the ALTTAGS pair it leaves out" % road)
        for folder in ("Global", "North", "South"):
            shutil.copytree(os.path.join(TWO_POOLS, folder), os.path.join(work, road, "pools", folder))
        model = os.path.join(work, road, "pools", "Global")
        if settings:
            set_model_settings(os.path.join(model, "QuorModel.qorx"), settings)
        pools[road] = run(quor, work, model)
        failures += check_pools(road, pools[road])
        model = os.path.join(work, road, "pool-weight-kept-octane")
        shutil.copytree(KEPT_BY_WEIGHT, model)
        if settings:
            set_model_settings(os.path.join(model, "QuorModel.qorx"), settings)
        failures += check_kept_by_weight(road, run(quor, work, model))
        model = os.path.join(work, road, "periodic-recipe")
        shutil.copytree(SPAN_RECIPE, model)
        if settings:
            set_model_settings(os.path.join(model, "QuorModel.qorx"), settings)
        failures += check_span_recipe(road, run(quor, work, model))
    failures += check_primal_rows(refinery["lp"], refinery["nonlinear"])
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
