#!/usr/bin/env python3
"""Every example, and the fixtures beside them, run both ways: each model is
copied twice into WORK and run by quor, once as it stands (the LP road with
its recursion and integer solve) and once with the nonlinear solve asked for
(UseQlavOn 1, SolveOn 1). A model is checked by the rule of its line in
MODELS:

- "twin": every case of both runs at the objective of the model's glpsol
  twin (the twin's expected file, the cases in their order) within 1e-6
  relative, and the columns the twin makes integer whole (semi-continuous
  ones 0 or at least at their minimum) in the nonlinear run's stored
  activities;
- "equal": a linear model, every case of the nonlinear run at the LP road's
  objective within 1e-7 relative;
- "no worse": every case of the nonlinear run stored as optimal at the LP
  road's objective or better (maximised), and each case's iteration 0 (the
  point the LP road reached) at the LP road's objective within the
  iteration table's seven digits.

- "nonlinear": a model whose crude units only the nonlinear solve can
  solve (shortcut distillation): the LP road's run says why it leaves their
  tables out, and every case of the nonlinear run is stored optimal at the
  objective given, to the cent.

The objectives and activities are read from each run's Results.Mdb. Every
model folder in examples/ is checked: by its line in RULES, else by "no
worse"; the folders another example runs beside it are run with it only.

  examples_both_ways.py QUOR WORK [NAME...]
NAMEs pick lines of the table (all of them without). Exit status 0 when
every check holds; the objectives and failures are printed.
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from model_settings import set_model_settings  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
EXAMPLES = os.path.join(ROOT, "examples")
DATA = os.path.join(ROOT, "tests", "data")
MODELS_DIR = os.path.join(DATA, "engine", "models")
GLOBAL_DIR = os.path.join(DATA, "global", "models")

# The examples' rules by name: the folders run beside it (the model first),
# the rule, the twin's expected file (or its objectives), the twin's integer
# columns. An example not named here is checked by "no worse".
RULES = {
    "Periodic": (["Periodic"], "twin", os.path.join(DATA, "periodic-example", "expected.txt"), ["PURCANS2"]),
    "Blending": (["Blending"], "twin", os.path.join(DATA, "engine", "blending-expected.txt"), []),
    "Refinery": (["Refinery"], "equal", None, []),
    # The older layout keeps no nonlinear settings of its own: its copy is
    # first converted into a model file, which then takes them.
    "Legacy": (["Legacy"], "equal", None, []),
    # The global twins' base optima, by glpsol -m global.mod and periodic.mod
    # (tests/data/global/README.md): the other cases against the LP road.
    "Global": (["Global", "NorthPlant", "SouthPlant"], "twin", [2371.35], []),
}


def is_model_folder(path):
    return os.path.isfile(os.path.join(path, "QuorModel.qorx")) or os.path.isfile(os.path.join(path, "quormodl.ini"))


def example_lines():
    """A line per model folder of examples/, the plants of another example
    left to it."""
    beside = set(f for folders, _, _, _ in RULES.values() for f in folders[1:])
    lines = []
    for name in sorted(os.listdir(EXAMPLES)):
        if name in beside or not is_model_folder(os.path.join(EXAMPLES, name)):
            continue
        folders, rule, twin, integers = RULES.get(name, ([name], "no worse", None, []))
        lines.append((name, [os.path.join(EXAMPLES, f) for f in folders], rule, twin, integers))
    return lines


# The fixtures beside the examples: name, folders, rule, twin, integers.
MODELS = example_lines() + [
    ("global-periodic", [os.path.join(GLOBAL_DIR, "global-periodic", d) for d in ("Global", "North", "South")],
     "twin", [42768.35], []),
    # A specification over plants of a pool's quality blended by weight: the
    # pooling oracle's value with the pool's sulphur at the limit
    # (pooling_oracle.py global-weight-pool --at SPG=0.8355450237,SUL=1.4).
    ("global-weight-pool", [os.path.join(GLOBAL_DIR, "global-weight-pool", d) for d in ("Global", "North")],
     "twin", [266.3506841], []),
    ("global-periodic-crude",
     [os.path.join(GLOBAL_DIR, "global-periodic-crude", d) for d in ("Global", "North", "South")],
     "twin", [42768.35], []),
] + [(name, [os.path.join(MODELS_DIR, name)], "no worse", None, [])
     for name in ("pool-classic", "pool-chained", "pool-submodel", "pool-pcalc", "pool-upool", "pool-vpool",
                  "pool-vpool-excluded", "periodic-pool", "pool-weight-sulphur",
                  "pool-vpool-weight-sulphur", "pool-weight-kept",
                  "pool-weight-kept-mixed", "pool-weight-kept-octane",
                  "pool-vpool-weight-kept-octane")] + [
    # The twin's optimum by glpsol with the pool's sulphur at GS2's limit and
    # its specific volume at the flows' (SUL=1.5, SPv=1.1911514, the twin's
    # slack 1e-9): the LP road ends 1.3e-7 over GS2's limit, within its
    # recursion tolerance, and a little above the exact optimum the
    # nonlinear solve finds.
    (name, [os.path.join(MODELS_DIR, name)], "twin", [326.7827023], [])
    for name in ("pool-weight-kept-sale", "pool-weight-kept-submodel")] + [
    # Crude units with a pooled cut, standard and periodic (two equal
    # periods; the engine's tests hold the LP road to the twin's optimum).
    ("crude-two", [os.path.join(DATA, "crude", "crude-two")], "equal", None, []),
    ("crude-periodic", [os.path.join(DATA, "crude", "crude-periodic")], "equal", None, []),
    ("crude-tank", [os.path.join(DATA, "crude", "crude-tank")], "equal", None, []),
    # The oracle's optimum (pooling_oracle.py pool-proclim): the process limit
    # binds at the pool's recursed sulphur.
    ("pool-proclim", [os.path.join(MODELS_DIR, "pool-proclim")], "twin", [780.0], []),
    # The oracle's optimum (pooling_oracle.py pool-bonus): the pool's sulphur
    # less the bonus at GS2's limit.
    ("pool-bonus", [os.path.join(MODELS_DIR, "pool-bonus")], "twin", [800.0], []),
    # The oracle's optimum (pooling_oracle.py pool-unit-on, the best of its
    # four integer choices at each pool sulphur): the desulphuriser on and
    # GS1 sold, the pool at GS1's limit.
    ("pool-unit-on", [os.path.join(MODELS_DIR, "pool-unit-on")], "twin", [246.0], ["ONDES"]),
    # The oracle's optimum (pooling_oracle.py pool-turndown, both choices of
    # the semi-continuous feed at each pool sulphur): the desulphuriser on at
    # its minimum with the pool at 2 %. The solve's relaxed steps take the
    # unit below its minimum; its branch-and-bound step then ends at the unit
    # off (50), worse than the LP road's point, which is kept. (From a start
    # below 3 % both roads stop at that local end.)
    ("pool-turndown", [os.path.join(MODELS_DIR, "pool-turndown")], "twin", [270.0], [("SDESPOL", 90.0)])] + [
    # A property formula's values in a blend's limit and in a pool: the twin
    # formula.mod (glpsol -m tests/data/engine/formula.mod).
    (name, [os.path.join(MODELS_DIR, name)], "twin", [1349.003043], []) for name in ("formula-blend", "formula-pool")] + [
    # The crude units in shortcut form (tests/data/crude/README.md).
    (name, [os.path.join(DATA, "crude", name)], "nonlinear", [objective], [])
    for name, objective in (("shortcut", 1349.72), ("shortcut-sulphur", 1297.32))] + [
    # A limit on the formula's input converted through it: the twin
    # formula-limit.mod (power for the increasing formula, inverse for the
    # decreasing one).
    (name, [os.path.join(MODELS_DIR, name)], "twin", [twin], [])
    for name, twin in (("formula-limit", 1349.00263), ("formula-limit-pool", 1349.00263),
                       ("formula-limit-inverse", 1760.0))]

NONLINEAR = (("UseQlavOn", 1), ("SolveOn", 1))

# The blend qualities a run reports as the planner limited them: model ->
# (blend, quality, limit), the limit binding at the optimum. A limit on a
# property formula's input is generated on the formula's property and
# reported on the input again.
REPORTED_LIMITS = {name: ("GSL", "RVP", 10.0)
                   for name in ("formula-limit", "formula-limit-pool", "formula-limit-inverse")}


def copy_model(quor, work, folders, target, settings):
    """The folders copied into TARGET side by side; the first one's path. A
    model of the older layout (no model file) that is to take settings is
    converted into one first, by writing its model file as plain XML."""
    os.makedirs(target)
    for folder in folders:
        shutil.copytree(folder, os.path.join(target, os.path.basename(folder)))
    model = os.path.join(target, os.path.basename(folders[0]))
    if settings:
        model_file = os.path.join(model, "QuorModel.qorx")
        if not os.path.exists(model_file):
            subprocess.run([quor, "unprotect", model], capture_output=True, text=True, env=quor_env(work), cwd=work)
        set_model_settings(model_file, settings)
    return model


def quor_env(work):
    return dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)


def run(quor, work, model):
    """(case -> (objective, status), run log) of a quor run; None when no
    results were stored."""
    done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=quor_env(work), cwd=work)
    database = os.path.join(model, "Results.Mdb")
    log = ""
    if os.path.exists(os.path.join(model, "ExecutionLog.lst")):
        with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
            log = f.read()
    if not os.path.exists(database):
        print("quor run %s (exit %d): %s %s" % (model, done.returncode, done.stdout[-400:], done.stderr[-400:]))
        return None, log, None
    db = sqlite3.connect(database)
    cases = dict((c, (o, s)) for c, o, s in db.execute("SELECT CaseID, ObjectiveFunction, SolutionStatus FROM PrCase"))
    return cases, log, db


def solution_keys(db):
    """(case, period, model, key) -> how often PrSolutionValues holds it."""
    keys = {}
    for row in db.execute("SELECT CaseID, PeriodID, ModelID, ColumnName FROM PrSolutionValues"):
        keys[row] = keys.get(row, 0) + 1
    return keys


def twin_objectives(twin):
    """The twin's objectives in the order of its cases."""
    if isinstance(twin, list):
        return twin
    with open(twin) as f:
        return [float(line.split()[1]) for line in f if line.startswith("objective ")]


def iteration_zero(log):
    """Case -> the objective of its first iteration 0 in the run log (the
    point its solve was handed); a case's lines end with "Case N ended"."""
    starts, begin = {}, 0
    for end in re.finditer(r"^Case (\d+) ended", log, re.M):
        first = re.search(r"^ +0 +\S+ +\S+ +\S+ +(-?[0-9.eE+-]+)", log[begin:end.start()], re.M)
        if first:
            starts[int(end.group(1))] = float(first.group(1))
        begin = end.end()
    return starts


def close(a, b, relative):
    return abs(a - b) <= relative * max(1.0, abs(b))


def summary_sums(db):
    """Case -> the economic summary of the model tagged "." (the model run,
    or the global model), its periods' lines weighed by their present-value
    factors."""
    return dict(db.execute(
        "SELECT e.CaseID, sum(e.Activity * p.PresentValueFactor) FROM PrEconomicSummary e "
        "JOIN PrModel m ON m.ModelID = e.ModelID JOIN PrPeriod p ON p.CaseID = e.CaseID AND p.PeriodID = e.PeriodID "
        "WHERE m.Tag = '.' GROUP BY e.CaseID"))


def model_setting(folders, name):
    """The value the model file gives a setting (text), or None."""
    model_file = os.path.join(folders[0], "QuorModel.qorx")
    if not os.path.exists(model_file):
        return None
    with open(model_file, encoding="utf-8") as f:
        m = re.search(r"<Name>%s</Name>\s*<Value>([^<]*)</Value>" % re.escape(name), f.read())
    return m.group(1).strip() if m else None


def linear_settings(folders):
    """The LP road's settings: as the model stands, with the nonlinear solve
    and its matrix generator turned off where its model file turns them on."""
    return tuple((name, 0) for name in ("UseQlavOn", "UseVenkMGOn") if model_setting(folders, name) not in (None, "0"))


def check_nonlinear_only(name, lp_log, nl_cases, objective):
    failures = []
    if "by shortcut distillation" not in lp_log:
        failures.append("%s: the LP road's run does not say why it leaves the shortcut tables out" % name)
    if not nl_cases:
        return failures + ["%s: the nonlinear run stored no case" % name]
    for case, (value, status) in sorted(nl_cases.items()):
        print("%s case %d: nonlinear %.10g (status %d)" % (name, case, value, status))
        if status != 1 or abs(value - objective) > 0.005:
            failures.append("%s case %d: nonlinear %r (status %d), expected %r optimal" %
                            (name, case, value, status, objective))
    return failures


def check(quor, work, name, folders, rule, twin, integers):
    failures = []
    lp_cases, lp_log, lp_db = run(
        quor, work, copy_model(quor, work, folders, os.path.join(work, name + "-lp"), linear_settings(folders)))
    nl_cases, log, db = run(quor, work,
                            copy_model(quor, work, folders, os.path.join(work, name + "-nonlinear"), NONLINEAR))
    if rule == "nonlinear":
        return check_nonlinear_only(name, lp_log, nl_cases, twin[0])
    if not lp_cases or not nl_cases or sorted(lp_cases) != sorted(nl_cases):
        return ["%s: cases %s by the LP road, %s by the nonlinear solve" % (name, lp_cases, nl_cases)]
    expected = twin_objectives(twin) if twin else None
    for k, case in enumerate(sorted(lp_cases)):
        (lp, lp_status), (nl, nl_status) = lp_cases[case], nl_cases[case]
        print("%s case %d: LP road %.10g (status %d), nonlinear %.10g (status %d)" %
              (name, case, lp, lp_status, nl, nl_status))
        if nl_status != lp_status:
            failures.append("%s case %d: stored with status %d, the LP road's %d" % (name, case, nl_status, lp_status))
        if rule == "twin" and expected and k < len(expected):
            for road, value in (("LP road", lp), ("nonlinear", nl)):
                if not close(value, expected[k], 1e-6):
                    failures.append("%s case %d: %s %r, the twin %r" % (name, case, road, value, expected[k]))
        elif rule in ("equal", "twin") and not close(nl, lp, 1e-7):
            failures.append("%s case %d: nonlinear %r, the LP road %r" % (name, case, nl, lp))
        elif rule == "no worse" and nl < lp - 1e-7 * max(1.0, abs(lp)):
            failures.append("%s case %d: nonlinear %r, below the LP road's %r" % (name, case, nl, lp))
    if name in REPORTED_LIMITS:
        blend, quality, limit = REPORTED_LIMITS[name]
        for road, database in (("LP road", lp_db), ("nonlinear", db)):
            rows = database.execute(
                "SELECT b.Value, b.MaxValue FROM PrBlendQuality b JOIN PrQuality q ON q.CaseID = b.CaseID AND "
                "q.QualityID = b.QualityID JOIN PrStream s ON s.CaseID = b.CaseID AND s.StreamID = b.BlendID "
                "WHERE s.Tag = ? AND q.Tag = ?", (blend, quality)).fetchall()
            if not rows or any(not close(v, limit, 1e-6) or not close(m, limit, 1e-9) for v, m in rows):
                failures.append("%s: %s reports %s of %s as (value, maximum) %r, the limit %r" %
                                (name, road, quality, blend, rows, limit))
    # A model the LP road recurses has recursed variables in the nonlinear
    # model too: without them the nonlinear solve keeps the first pass's
    # error columns and reports that pass's objective.
    nexf_log = os.path.join(work, name + "-nonlinear", os.path.basename(folders[0]), "nexf-log.txt")
    lp_log = os.path.join(work, name + "-lp", os.path.basename(folders[0]), "ExecutionLog.lst")
    if os.path.exists(nexf_log) and os.path.exists(lp_log):
        with open(lp_log, encoding="latin-1") as f:
            recursed = "Recursion pass 2:" in f.read()
        with open(nexf_log, encoding="latin-1") as f:
            if recursed and "has no recursed variables" in f.read():
                failures.append("%s: the LP road recurses, the nonlinear model has no recursed variables" % name)
    if rule == "no worse" and model_setting(folders, "UseVenkMGOn") in (None, "0"):
        # The table shows seven digits; a case solved again without its
        # temporary bounds starts a second table, from its own end. (The
        # matrix generator's cases start from its own first LP, not from the
        # LP road's point.)
        starts = iteration_zero(log)
        for case in sorted(lp_cases):
            lp = lp_cases[case][0]
            if case not in starts or not close(starts[case], lp, 1e-6):
                failures.append("%s case %d: iteration 0 at %r, the LP road's objective %r" %
                                (name, case, starts.get(case), lp))
    # Every term of the objective reaches the economic summary on either
    # road: a case whose summary adds up to its objective by the LP road
    # adds up by the nonlinear solve too.
    lp_sums, nl_sums = summary_sums(lp_db), summary_sums(db)
    for case in sorted(lp_cases):
        lp, nl = lp_cases[case][0], nl_cases[case][0]
        if close(lp_sums.get(case, 0.0), lp, 1e-6) and not close(nl_sums.get(case, 0.0), nl, 1e-6):
            failures.append("%s case %d: the nonlinear run's economic summary adds up to %r, its objective %r" %
                            (name, case, nl_sums.get(case), nl))
    # The recursion's values are stored under the LP road's keys, each once:
    # its error columns R... and the recursed qualities Q...
    lp_keys, nl_keys = solution_keys(lp_db), solution_keys(db)
    for place in sorted(lp_keys):
        case, period, model, key = place
        if key[:1] != "R":
            continue
        quality = (case, period, model, "Q" + key[1:])
        if place not in nl_keys or nl_keys.get(quality, 0) != lp_keys.get(quality, 0):
            failures.append("%s case %d: the nonlinear run stores %s %d times and %s %d times, the LP road %d and %d" %
                            (name, case, key, nl_keys.get(place, 0), quality[3], nl_keys.get(quality, 0),
                             lp_keys[place], lp_keys.get(quality, 0)))
    # The other qualities the LP road stores (those a PCALC row calculates
    # from a pool's) are stored as often too.
    for place in sorted(lp_keys):
        case, period, model, key = place
        if key[:1] == "Q" and (case, period, model, "R" + key[1:]) not in lp_keys and \
                nl_keys.get(place, 0) != lp_keys[place]:
            failures.append("%s case %d: the nonlinear run stores %s %d times, the LP road %d" %
                            (name, case, key, nl_keys.get(place, 0), lp_keys[place]))
    for column in integers:
        # A name is an integer column; (name, minimum) a semi-continuous one.
        column, minimum = column if isinstance(column, tuple) else (column, None)
        for case, value in db.execute("SELECT CaseID, Activity FROM PrPrimalColumn WHERE ColumnName = ?", (column,)):
            if minimum is None and abs(value - round(value)) > 1e-6:
                failures.append("%s case %d: integer column %s at %r" % (name, case, column, value))
            if minimum is not None and abs(value) > 1e-6 and value < minimum - 1e-6:
                failures.append("%s case %d: semi-continuous column %s at %r, below its minimum %r" %
                                (name, case, column, value, minimum))
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    only = set(sys.argv[3:])
    failures = []
    for line in MODELS:
        if not only or line[0] in only:
            failures += check(quor, work, *line)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
