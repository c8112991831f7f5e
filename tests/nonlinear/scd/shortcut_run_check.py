#!/usr/bin/env python3
"""A whole nonlinear run of the crude units in shortcut form
(tests/data/crude/README.md, "shortcut"): quor runs a copy of the model; the
case converges with the objective the README gives; Results.Mdb holds it; and
at the run's end point (the charges and cut points of its final crude model
configuration, SCDConfigPlanFinal.scd) tests/lib/scd/scd_model.py, the
numpy model written from docs/scd-model.md, gives every cut stream's flow that
the run stored. A copy whose slate the crude model refuses (two micro-cuts
of one name) fails its case, named, rather than solving what is left of the
problem. A second copy with a link planted at every file the run writes (and
at the configurations' old ".tmp" names), each pointing outside the folder,
runs the same and leaves every link's target as it was.

  shortcut_run_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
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
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import planted_links  # noqa: E402
OBJECTIVE = 1349.72  # the README's figure, rounded to the cent


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = os.path.join(work, "shortcut")
    shutil.copytree(os.path.join(ROOT, "tests", "data", "crude", "shortcut"), model)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if run.returncode != 0:
        failures.append("quor run: %s %s" % (run.stdout[-400:], run.stderr[-400:]))
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    m = re.search(r"Case 0: nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log)
    if not m:
        failures.append("the run log does not say the case converged")
    elif abs(float(m.group(1)) - OBJECTIVE) > 0.005:
        failures.append("objective %s, expected %s" % (m.group(1), OBJECTIVE))
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    stored = db.execute("SELECT ObjectiveFunction FROM PrCase").fetchall()
    if len(stored) != 1 or abs(stored[0][0] - OBJECTIVE) > 0.005:
        failures.append("stored objectives %r" % stored)
    flows = dict(db.execute("SELECT ColumnName, Activity FROM PrPrimalColumn"))

    # The numpy model at the end point: with no arguments given, every charge
    # and cut point is the configuration's own (the run's final values).
    args, out = os.path.join(work, "args.txt"), os.path.join(work, "numpy.txt")
    open(args, "w").close()
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "lib", "scd", "scd_model.py"),
                    os.path.join(model, "SCDConfigPlanFinal.scd"), args, out], check=True)
    expected = {}
    with open(out) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] != "CENTRAL":
                expected[parts[0]] = float(parts[1])
    for stream in ("SAT1NAP", "SAT1KER", "SAT1DSL", "SAT1RES", "SVT1VGO", "SVT1VRS"):
        if stream not in expected:
            failures.append("the numpy model gives no %s" % stream)
        elif stream not in flows:
            failures.append("the run stored no column %s" % stream)
        elif abs(flows[stream] - expected[stream]) > 1e-9 * max(1.0, abs(expected[stream])):
            failures.append("%s: run %r, numpy model %r" % (stream, flows[stream], expected[stream]))
    # The crudes the run charged are the configuration's feeds.
    for crude in ("AAA", "BBB"):
        if abs(flows.get("SAT1" + crude, -1) - flows.get("PURC" + crude, -2)) > 1e-9:
            failures.append("crude %s: charged %r, bought %r" % (crude, flows.get("SAT1" + crude),
                                                                  flows.get("PURC" + crude)))
    linked_run(quor, work, env, model, failures)
    broken_slate(quor, work, env, failures)
    linear_road(quor, work, env, failures)
    distillation_specifications(quor, work, env, failures)
    for f in failures:
        print("FAIL", f)
    print("%d checks failed" % len(failures))
    return 1 if failures else 0


def linked_run(quor, work, env, first, failures):
    source = os.path.join(ROOT, "tests", "data", "crude", "shortcut")
    written = planted_links.written_by_run(first, source)
    if "SCDConfigPlanFinal.scd" not in written:
        failures.append("the run wrote no SCDConfigPlanFinal.scd: %s" % sorted(written))
    model = os.path.join(work, "linked", "shortcut")
    shutil.copytree(source, model)
    names = written | {"SCDConfigPlanInitial.scd.tmp", "SCDConfigPlanFinal.scd.tmp"}
    victims = planted_links.plant(model, names, os.path.join(work, "outside"))
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    if run.returncode != 0:
        failures.append("quor run with planted links: %s %s" % (run.stdout[-400:], run.stderr[-400:]))
    failures += planted_links.changed_targets(model, victims, written)


def broken_slate(quor, work, env, failures):
    """The micro-cut M05 renamed M04X (the model keeps names of three
    characters, so it meets M04 twice): the crude model cannot load."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(ROOT, "tests", "data", "crude"))
    import make_shortcut_model as maker  # noqa: E402
    tables = []
    for name, kind, rows in maker.tables():
        if name == "MICROCUT":
            rows = [[r[0][:4] + "M04X" if r[0][4:] == "M05" else r[0]] + r[1:] for r in rows]
        tables.append((name, kind, rows))
    folder = os.path.join(work, "broken")
    maker.write(folder, tables)
    subprocess.run([quor, "run", folder], capture_output=True, text=True, env=env, cwd=work)
    with open(os.path.join(folder, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    for needed in ("Cannot load Shortcut Distillation model", "Cannot AddMicroCutDefToSlate to M04",
                   "The nonlinear solve is not run: the Shortcut Distillation model could not join the problem.",
                   "Case 0 ended: Error"):
        if needed not in log:
            failures.append("the broken slate's run log lacks %r" % needed)
    if re.search(r"unbounded", log, re.I):
        failures.append("the broken slate's case was solved without the crude model (unbounded)")


T95_LIMIT = 380  # the kerosene's 95 % point, below the 391.78 the run reaches without it


def distillation_specifications(quor, work, env, failures):
    """The kerosene's 95 % point held at most T95_LIMIT: a hard limit holds;
    made soft at a small penalty (VENK_MakeSoftBound) it is broken by its
    slack, back to where the run goes without it, for a better objective;
    with VENK_AdjustInitialECPs the start's cut point is moved to meet it."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(ROOT, "tests", "data", "crude"))
    import make_shortcut_model as maker  # noqa: E402
    ends = {}
    for name, settings in (("hard", ()), ("soft", (("VENK_MakeSoftBound", 1), ("VENK_SoftBoundPenaltyValue", 0.001))),
                           ("adjusted", (("VENK_AdjustInitialECPs", 1),))):
        folder = os.path.join(work, "t95-" + name)
        maker.write(folder, maker.tables(kerosene_t95=T95_LIMIT))
        set_model_settings(os.path.join(folder, "QuorModel.qorx"), settings)
        subprocess.run([quor, "run", folder], capture_output=True, text=True, env=env, cwd=work)
        db = sqlite3.connect(os.path.join(folder, "Results.Mdb"))
        stored = db.execute("SELECT ObjectiveFunction FROM PrCase").fetchall()
        ends[name] = (stored[0][0] if len(stored) == 1 else None,
                      dict(db.execute("SELECT ColumnName, Activity FROM PrPrimalColumn")), folder)
    (hard, hard_x, _), (soft, soft_x, _), (_, _, adjusted) = ends["hard"], ends["soft"], ends["adjusted"]
    if hard is None or soft is None:
        failures.append("the 95 %% point runs stored no case: hard %r, soft %r" % (hard, soft))
        return
    if hard_x.get("QT95KER", 1e30) > T95_LIMIT + 1e-6 or "SBU_QT95KER" in hard_x:
        failures.append("the hard 95 %% point ends at %r" % hard_x.get("QT95KER"))
    t95, slack = soft_x.get("QT95KER", 0), soft_x.get("SBU_QT95KER")
    if slack is None or t95 < T95_LIMIT + 1 or abs(slack - (t95 - T95_LIMIT)) > 1e-6 or soft <= hard + 1:
        failures.append("the soft 95 %% point ends at %r with slack %r, objective %r (hard %r)" %
                        (t95, slack, soft, hard))
    with open(os.path.join(adjusted, "IterationLog.lst"), encoding="latin-1") as f:
        if "Initial cut point QECPDSL moved from 260 to" not in f.read():
            failures.append("the adjusted run's start cut points were not moved to meet the 95 % point")


def linear_road(quor, work, env, failures):
    """The model run without the nonlinear solve: the run says that its crude
    units are in shortcut form and which settings solve them."""
    model = os.path.join(work, "linear")
    shutil.copytree(os.path.join(ROOT, "tests", "data", "crude", "shortcut"), model)
    set_model_settings(os.path.join(model, "QuorModel.qorx"), (("UseQlavOn", 0),))
    subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    for needed in ("by shortcut distillation (table ATMDISTL)", "UseQlavOn and VENK_ShortcutDistlOn"):
        if needed not in log:
            failures.append("the linear run's log lacks %r" % needed)


if __name__ == "__main__":
    sys.exit(main())
