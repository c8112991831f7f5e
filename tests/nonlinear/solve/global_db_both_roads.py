#!/usr/bin/env python3
"""The global example kept whole in an SQLite model database (the global
model of tests/data/modeldb/global.sql, its plants and a decoy model of
global-plants.sql), each plant's folder holding only a model file that names
the database, run by quor by the LP road and by the nonlinear solve
(UseQlavOn 1): both plan at the workbook example's optimum (2371.35, the
twin of tests/data/global), the nonlinear run's log holds its converged
solve, and neither names a submodel table as missing.

  global_db_both_roads.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.abspath(os.path.join(HERE, "..", "..", "data", "modeldb"))
TWIN = 2371.35


def model_file(source, model_id, model_type, more=()):
    settings = [("DbInfoDatabaseType", 1), ("DbInfoDataSource", source), ("DatabaseModelID", model_id),
                ("ModelType", model_type), ("VOLBASIS", 1)] + list(more)
    text = '<?xml version="1.0" encoding="UTF-8"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n' \
           "  <Tables></Tables>\n  <Settings>\n"
    for name, value in settings:
        text += "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % (name, value)
    return text + "  </Settings>\n</QuorConfiguration>\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []
    for road, more in (("LP", ()), ("nonlinear", (("UseQlavOn", 1), ("SolveOn", 1)))):
        home = os.path.join(work, road)
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(os.path.join(home, "GLOBAL"))
        db = sqlite3.connect(os.path.join(home, "GLOBAL", "model.db"))
        for name in ("schema.sql", "global.sql", "global-plants.sql"):
            with open(os.path.join(DATA, name), encoding="utf-8") as f:
                db.executescript(f.read())
        db.close()
        write(os.path.join(home, "GLOBAL", "QuorModel.qorx"), model_file("model.db", 1, 2, more))
        for plant, model_id in (("NorthPlant", 2), ("SouthPlant", 3)):
            write(os.path.join(home, plant, "QuorModel.qorx"), model_file("../GLOBAL/model.db", model_id, 0))
        env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(home, "settings"), HOME=home)
        done = subprocess.run([quor, "run", os.path.join(home, "GLOBAL")], capture_output=True, text=True, env=env,
                              cwd=home)
        log_path = os.path.join(home, "GLOBAL", "ExecutionLog.lst")
        log = open(log_path, encoding="latin-1").read() if os.path.exists(log_path) else ""
        results = os.path.join(home, "GLOBAL", "Results.Mdb")
        if done.returncode != 0 or not os.path.exists(results):
            failures.append("%s: quor run exit %d: %s %s" % (road, done.returncode, done.stdout[-600:],
                                                                done.stderr[-400:]))
            continue
        rows = sqlite3.connect(results).execute("SELECT ObjectiveFunction FROM PrCase").fetchall()
        if len(rows) != 1 or abs(rows[0][0] - TWIN) > 1e-4 * TWIN:
            failures.append("%s: objectives %s, the workbook example's %s" % (road, rows, TWIN))
        if "missing from the model" in log:
            failures.append("%s: a table named missing:\n%s" % (road, log))
        if (road == "nonlinear") != ("nonlinear solve converged" in log):
            failures.append("%s: the run log's solve is not the road's:\n%s" % (road, log[-2000:]))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
