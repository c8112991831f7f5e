#!/usr/bin/env python3
"""The SLP against the engine's recursion: each model is copied twice into
WORK and run by quor, once as it stands (the engine's recursion from the
model's PGUESS) and once with the SLP solver asked for (UseQlavOn 1;
QLAV_MaxIterations 300 and VENK_PGuessConfLevel 0, as the pooling run
check), which starts from the same PGUESS. Every case of the nonlinear run
ends at an objective at least as good as the recursion's (maximised), less
what the solve's least pool-column activity (0.001 of a pool kept flowing
into a blend it would leave) may cost: 0.01; the objectives are read from
each run's Results.Mdb.

  recursion_vs_slp.py QUOR WORK MODEL...
Exit status 0 when every check holds; the objectives and failures are printed.
"""
import os
import shutil
import sqlite3
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from example_inputs import copy_inputs  # noqa: E402

SLP_SETTINGS = (("UseQlavOn", 1), ("QLAV_MaxIterations", 300), ("VENK_PGuessConfLevel", 0))


def copy_model(source, target, settings):
    copy_inputs(source, target)
    path = os.path.join(target, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    added = "".join("    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % s
                    for s in settings)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>", added + "  </Settings>", 1))


def run(quor, work, model):
    """Case -> objective of a quor run of the model; None when it failed."""
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    database = os.path.join(model, "Results.Mdb")
    if done.returncode != 0 or not os.path.exists(database):
        print("quor run %s: %s %s" % (model, done.stdout[-400:], done.stderr[-400:]))
        return None
    db = sqlite3.connect(database)
    return dict(db.execute("SELECT CaseID, ObjectiveFunction FROM PrCase").fetchall())


def main():
    quor, work, models = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    for source in models:
        name = os.path.basename(os.path.normpath(source))
        recursion, slp = os.path.join(work, name + "-recursion"), os.path.join(work, name + "-slp")
        copy_model(source, recursion, ())
        copy_model(source, slp, SLP_SETTINGS)
        by_recursion, by_slp = run(quor, work, recursion), run(quor, work, slp)
        if not by_recursion or not by_slp or sorted(by_recursion) != sorted(by_slp):
            failures.append("%s: cases %s by the recursion, %s by the SLP" % (name, by_recursion, by_slp))
            continue
        for case in sorted(by_recursion):
            r, s = by_recursion[case], by_slp[case]
            print("%s case %d: recursion %.9g, SLP %.9g" % (name, case, r, s))
            if s < r - 0.01 - 1e-6 * max(1.0, abs(r)):
                failures.append("%s case %d: the SLP ends at %r, below the recursion's %r" % (name, case, s, r))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
