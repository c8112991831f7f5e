#!/usr/bin/env python3
"""Whole runs of models as whole processes against their floor.

    bench/run/run-model-processes.py BUILD MODEL_FOLDER...

For each model folder the rounds (QUOR_BENCH_ROUNDS, default 5) run, one
after the other: `quor run` on a fresh copy of the folder (the copy keeps
the files' modification times and is made before the clock starts), the
sqlite3 program importing every result row that run wrote into its results
file (each table's rows as CSV, `.import` into the same schema in one
transaction, into a new file), and the clp program solving the run's
MPSPROB.MPS once for each solve the run made (the run log's "End
optimization" lines). Printed: the medians of the rounds, wall-clock time
and CPU time (user + system) of the child processes, and the run's ratio to
its floor, the larger of the import and the solves, and the peak resident memory of each process (the largest of the
rounds, MB) beside the memory goal: four times clp's peak plus 200 bytes
per result row of the run's largest case. The generated models of
bench/common (GEN100, GEN1000) are written by bench_run_model with
QUOR_BENCH_MODEL_HOME set; pass their folders. QUOR_BENCH_BEFORE names
another build: each round then runs that build's `quor run` on its own
fresh copy first, and its medians and ratio to the same floor are printed
in a line of their own ("before"), so that two builds are compared round
by round under the same load. The runs share one cache folder
(XDG_CACHE_HOME), kept from round to round unless QUOR_BENCH_COLD_CACHE=1.
QUOR_BENCH_BESIDE names folders copied beside each model folder (a global
model's plants: examples/NorthPlant examples/SouthPlant for examples/Global).
QUOR_BENCH_CALLGRIND=1 then counts the
instructions of one more run of each build, of the import and of one clp
solve, each a whole process with every thread (callgrind; slow, but the
load does not change the counts).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from processbench import build_type, instructions  # noqa: E402


def timed(argv, cwd=None, env=None, stdin=None):
    """Runs argv; answers (wall seconds, CPU seconds of the child, exit code,
    peak resident memory of the child in MB)."""
    start = time.monotonic()
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=stdin, stdout=null, stderr=null)
        _, status, usage = os.wait4(proc.pid, 0)
    return (time.monotonic() - start, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status),
            usage.ru_maxrss / 1024.0)


def import_script(results, folder):
    """Writes each result table's rows as CSV and the sqlite3 commands that
    import them into a new file with the same tables; answers the script's
    path, the number of rows and the rows of the largest case (the rows of
    tables without a CaseID column count for every case)."""
    def sql(query):
        return subprocess.run(["sqlite3", results, query], check=True, capture_output=True,
                              text=True).stdout
    tables = [t for t in sql("SELECT name FROM sqlite_master WHERE type = 'table' "
                             "AND name NOT LIKE 'sqlite_%' ORDER BY name").split("\n") if t]
    # The tables made and filled in one transaction.
    lines = [".bail on", ".mode csv", "BEGIN;"]
    lines += [s.strip() + ";" for s in sql(".schema").split(";\n") if s.strip().upper().startswith("CREATE TABLE")]
    rows = 0
    shared = 0
    per_case = {}
    for t in tables:
        path = os.path.join(folder, t + ".csv")
        with open(path, "wb") as out:
            subprocess.run(["sqlite3", "-csv", results, f'SELECT * FROM "{t}"'], check=True, stdout=out)
        count = int(sql(f'SELECT count(*) FROM "{t}"').strip())
        if count:
            rows += count
            lines.append(f'.import "{path}" "{t}"')
            columns = [c.split("|")[1] for c in sql(f'PRAGMA table_info("{t}")').split("\n") if c]
            if "CaseID" in columns:
                for line in sql(f'SELECT CaseID, count(*) FROM "{t}" GROUP BY CaseID').split("\n"):
                    if line:
                        case, n = line.rsplit("|", 1)
                        per_case[case] = per_case.get(case, 0) + int(n)
            else:
                shared += count
    lines.append("COMMIT;")
    script = os.path.join(folder, "import.sql")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    return script, rows, shared + max(per_case.values(), default=0)


def copy_keeping_times(source, target):
    shutil.copytree(source, target, copy_function=shutil.copy2)


def copy_beside(home):
    """The folders QUOR_BENCH_BESIDE names (a global model's plants), copied
    beside the model in its home."""
    for beside in os.environ.get("QUOR_BENCH_BESIDE", "").split():
        beside = os.path.abspath(beside)
        copy_keeping_times(beside, os.path.join(home, os.path.basename(beside.rstrip("/"))))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    quor = os.path.join(build, "app", "main", "quor")
    rounds = int(os.environ.get("QUOR_BENCH_ROUNDS", "5"))
    before = os.environ.get("QUOR_BENCH_BEFORE")
    before = os.path.abspath(before) if before else None
    work = tempfile.mkdtemp(prefix="quor-bench-runproc-")
    print(f"build type {build_type(build)}" + (f", before: {build_type(before)}" if before else ""))
    print(f"{'model':>10} {'rows':>8} {'solves':>6} {'run wall':>9} {'run CPU':>8} {'import wall':>11} "
          f"{'import CPU':>10} {'clp wall':>9} {'clp CPU':>8} {'run/floor wall':>14} {'CPU':>6}"
          f" {'run MB':>7} {'clp MB':>7} {'import MB':>9} {'goal MB':>7}"
          f"   (medians of {rounds} rounds, seconds; clp: all the run's solves; MB: peak resident,"
          f" largest of the rounds; goal: 4x clp's peak + 200 bytes a row of the largest case)")
    try:
        for source in sys.argv[2:]:
            source = os.path.abspath(source)
            name = os.path.basename(source.rstrip("/"))
            home = os.path.join(work, name)
            # The user's cache folder (the results tables' template) lives
            # on from round to round, as a user's does from run to run;
            # QUOR_BENCH_COLD_CACHE=1 empties it before every run.
            cache = os.path.join(work, "cache")
            env = dict(os.environ, HOME=home, QUOR_SETTINGS_DIR=os.path.join(home, "settings"), XDG_CACHE_HOME=cache)
            # The build's engine library unless another is named.
            env.setdefault("QUOR_ENGINE_LIBRARY", os.path.join(build, "lib", "engine", "libquorengine.so"))
            sides = [("after" if before else "", quor, env)]
            if before:
                benv = dict(env, QUOR_ENGINE_LIBRARY=os.path.join(before, "lib", "engine", "libquorengine.so"))
                sides.insert(0, ("before", os.path.join(before, "app", "main", "quor"), benv))
            runs = {label: {"wall": [], "cpu": [], "mb": []} for label, _, _ in sides}
            run = runs[sides[-1][0]]
            imp = {"wall": [], "cpu": [], "mb": []}
            clp = {"wall": [], "cpu": [], "mb": []}
            script, rows, largest, solves = None, 0, 0, 0
            for r in range(rounds):
                for label, program, side_env in sides:
                    shutil.rmtree(home, ignore_errors=True)
                    if os.environ.get("QUOR_BENCH_COLD_CACHE"):
                        shutil.rmtree(cache, ignore_errors=True)
                    os.makedirs(home)
                    model = os.path.join(home, name)
                    copy_keeping_times(source, model)
                    copy_beside(home)
                    w, c, code, mb = timed([program, "run", model], cwd=home, env=side_env)
                    if code != 0:
                        print(f"quor run {name} failed (exit {code}, {program})")
                        return 1
                    runs[label]["wall"].append(w)
                    runs[label]["cpu"].append(c)
                    runs[label]["mb"].append(mb)
                if script is None:
                    data = os.path.join(work, name + "-import")
                    shutil.rmtree(data, ignore_errors=True)
                    os.makedirs(data)
                    script, rows, largest = import_script(os.path.join(model, "Results.Mdb"), data)
                    with open(os.path.join(model, "ExecutionLog.lst"), errors="replace") as log:
                        solves = max(1, sum(1 for line in log if "End optimization" in line))
                target = os.path.join(work, name + "-import.db")
                if os.path.exists(target):
                    os.remove(target)
                with open(script) as commands:
                    w, c, code, mb = timed(["sqlite3", target], stdin=commands)
                if code != 0:
                    print(f"the sqlite3 import of {name} failed (exit {code})")
                    return 1
                imp["wall"].append(w)
                imp["cpu"].append(c)
                imp["mb"].append(mb)
                cw = cc = cm = 0.0
                for _ in range(solves):
                    w, c, code, mb = timed(["clp", os.path.join(model, "MPSPROB.MPS"), "-maximize", "-solve"])
                    cw += w
                    cc += c
                    cm = max(cm, mb)
                clp["wall"].append(cw)
                clp["cpu"].append(cc)
                clp["mb"].append(cm)
            m = {k: (statistics.median(v["wall"]), statistics.median(v["cpu"]))
                 for k, v in (("run", run), ("import", imp), ("clp", clp))}
            floor_wall = max(m["import"][0], m["clp"][0])
            floor_cpu = max(m["import"][1], m["clp"][1])
            clp_mb = max(clp["mb"])
            goal_mb = 4 * clp_mb + 200 * largest / 2**20
            for label, _, _ in sides:
                rw, rc = statistics.median(runs[label]["wall"]), statistics.median(runs[label]["cpu"])
                print(f"{name:>10} {rows:>8} {solves:>6} {rw:>9.3f} {rc:>8.3f} {m['import'][0]:>11.3f} "
                      f"{m['import'][1]:>10.3f} {m['clp'][0]:>9.3f} {m['clp'][1]:>8.3f} "
                      f"{rw / floor_wall:>13.2f}x {rc / floor_cpu:>5.2f}x "
                      f"{max(runs[label]['mb']):>7.1f} {clp_mb:>7.1f} {max(imp['mb']):>9.1f} {goal_mb:>7.1f} {label}")
            if os.environ.get("QUOR_BENCH_CALLGRIND"):
                if os.path.exists(target):
                    os.remove(target)
                with open(script) as commands:
                    imported = instructions(["sqlite3", target], stdin=commands)
                solved = solves * instructions(["clp", os.path.join(model, "MPSPROB.MPS"), "-maximize", "-solve"])
                floor = max(imported, solved)
                for label, program, side_env in sides:
                    shutil.rmtree(home, ignore_errors=True)
                    os.makedirs(home)
                    copy_keeping_times(source, os.path.join(home, name))
                    copy_beside(home)
                    ran = instructions([program, "run", os.path.join(home, name)], cwd=home, env=side_env)
                    print(f"{name:>10} instructions, every thread: run {ran:,}, import {imported:,}, "
                          f"clp {solved:,} ({solves} solves), run / floor {ran / floor:.2f}x {label}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
