#!/usr/bin/env python3
"""The parallel road of a nonlinear run: examples/PoolingAO with its first
three cases and VENK_CaseStackNumberOfProcessors 2 is run by quor, whose
cases go to solvfarm under mpiexec:

- each case's objective, its rows of every Pr table of Results.Mdb (read
  with sqlite3; the run's ids and times aside) and the last case's
  solutionfil.fil (byte for byte) equal those of the serial road, which
  solves each case in a run of its own;
- while the run goes on, `ss -tnp` lists no connection of quor, mpiexec or
  solvfarm on an address other than 127.0.0.1, and the run's listener
  (`ss -tlnp`) is on 127.0.0.1 (mpiexec's own tool listener is OpenMPI's,
  left out);
- a link planted at every file the parallel run and a serial run write,
  pointing outside the folder: runs of both roads replace the links they
  write and leave every link's target as it was;
- without mpiexec (a PATH that has none) the run ends naming the program,
  and stores no case;
- a stop (SIGINT to quor once mpiexec is started) ends the run within 30 s
  with USER EXIT, no solvfarm or mpiexec left;
- a solver process killed at its start: the run ends, every case is either
  stored or named as one the parallel case solver sent no result for (the
  job of a killed process is ended by mpiexec), no process left;
- the same with mpiexec held (SIGSTOP) as the process is killed, so that
  nothing ends the job but the workstation: the run still ends, within the
  10 s it waits for mpiexec and a margin, every case stored or named, no
  process left.

  parallel_run_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "matrixgen"))
import pooling_ao  # noqa: E402
sys.path.insert(0, os.path.join(pooling_ao.ROOT, "tests", "support"))
import planted_links  # noqa: E402
import venk_run_check  # noqa: E402

CASES = pooling_ao.CASES[:3]
SETTINGS = pooling_ao.SETTINGS + (("VENK_CaseStackNumberOfProcessors", 2), ("VENK_CaseStackProcessorListIndex", -1))
RUN_TABLES = {"PrDatabaseVersion", "PrSolution", "PrModel", "PrSetting", "PrSettingDefault"}
# Columns that a run numbers or times for itself.
RUN_COLUMNS = {"TotalTime", "StartDateTime", "StopDateTime", "Workbook", "SolutionID"}
# Tables a run writes once, under its last case.
PER_RUN = {"PrKpi"}
PROGRAMS = ("quor", "mpiexec", "solvfarm", "orted", "prted")


def make(target, cases):
    case_rows = []
    for number, (rows, _) in cases:
        case_rows += [["CASE %d" % number, rows[0][1]]] + rows[1:]
    return venk_run_check.copy_model(os.path.join(pooling_ao.ROOT, "examples", "Pooling"), target, case_rows,
                                     SETTINGS)


def run(quor, model, env, work):
    return subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)


def watch_sockets(stop, seen):
    """Every socket line of the run's programs while `stop` is clear."""
    while not stop.is_set():
        for args in (["ss", "-tnp"], ["ss", "-tlnp"]):
            out = subprocess.run(args, capture_output=True, text=True).stdout
            for line in out.splitlines()[1:]:
                if any('"%s"' % p in line for p in PROGRAMS) and not (
                        line.startswith("LISTEN") and '"mpiexec"' in line):
                    seen.add(line)
        time.sleep(0.02)


def rows_by_case(path):
    """{table: sorted rows} of every Pr table, run columns left out."""
    db = sqlite3.connect(path)
    out = {}
    for table, in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Pr%'"):
        if table in RUN_TABLES:
            continue
        columns = [c[1] for c in db.execute("PRAGMA table_info(%s)" % table)]
        if "CaseID" not in columns:
            continue  # the database's own lists, the same in every run
        keep = [i for i, c in enumerate(columns) if c not in RUN_COLUMNS]
        out[table] = sorted(tuple(r[i] for i in keep) for r in db.execute("SELECT * FROM %s" % table))
    return out


def same(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))
    return a == b


def leftover(folder):
    out = subprocess.run(["pgrep", "-fa", "solvfarm|mpiexec"], capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if folder in line and "pgrep" not in line]


def check_planted_links(quor, work, env, numbered, parallel, serial):
    """Both roads run again in copies holding a link at each file a first run wrote."""
    failures = []
    for road, first, cases in (("parallel", parallel, numbered), ("serial", serial, numbered[:1])):
        source = make(os.path.join(work, "source-" + road, "PoolingAO"), cases)
        written = planted_links.written_by_run(first, source)
        if road == "parallel" and "VENKParallelResults.log" not in written:
            failures.append("the parallel run wrote no VENKParallelResults.log: %s" % sorted(written))
        model = make(os.path.join(work, "linked-" + road, "PoolingAO"), cases)
        victims = planted_links.plant(model, written, os.path.join(work, "outside-" + road))
        done = run(quor, model, env, work)
        if done.returncode != 0:
            failures.append("the %s run with planted links failed: %s" % (road, done.stderr[-600:]))
        failures += ["%s road: %s" % (road, f) for f in planted_links.changed_targets(model, victims, written)]
    return failures


def check_stop(quor, work, env, numbered):
    failures = []
    model = make(os.path.join(work, "stop", "PoolingAO"), numbered)
    proc = subprocess.Popen([quor, "run", model], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                            cwd=work)
    log = os.path.join(model, "QLAV_Control.log")
    began = time.time()
    while time.time() - began < 60 and proc.poll() is None:
        if os.path.exists(log) and "MPI Command Line" in open(log, encoding="latin-1").read():
            break
        time.sleep(0.005)
    proc.send_signal(signal.SIGINT)
    stopped = time.time()
    try:
        proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        return ["the stopped run did not end within 60 s"]
    if time.time() - stopped > 30:
        failures.append("the stopped run took %.1f s to end" % (time.time() - stopped))
    text = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
    if "USER EXIT" not in text[-400:]:
        failures.append("the stopped run's log does not end with USER EXIT: %s" % text[-400:])
    if leftover(model):
        failures.append("processes left after the stop: %s" % leftover(model))
    return failures


def check_killed_worker(quor, work, env, numbered, hold_mpiexec=False):
    failures = []
    model = make(os.path.join(work, "killed-held" if hold_mpiexec else "killed", "PoolingAO"), numbered)
    proc = subprocess.Popen([quor, "run", model], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                            cwd=work)
    killed = None
    began = time.time()
    while killed is None and time.time() - began < 60 and proc.poll() is None:
        farm = []
        for pid in subprocess.run(["pgrep", "-f", "solvfarm.*" + model], capture_output=True,
                                  text=True).stdout.split():
            try:
                with open("/proc/%s/comm" % pid) as f:
                    farm.append((f.read().strip(), int(pid)))
            except OSError:
                pass
        workers = [pid for name, pid in farm if name == "solvfarm"]
        held = [pid for name, pid in farm if name == "mpiexec"]
        # Held, mpiexec neither collects the killed process nor ends the job.
        connected = len(workers) >= 2
        if connected and (held or not hold_mpiexec):
            if hold_mpiexec:
                os.kill(held[0], signal.SIGSTOP)
            killed = workers[-1]
            os.kill(killed, signal.SIGKILL)
        time.sleep(0.002)
    ended = time.time()
    try:
        _, err = proc.communicate(timeout=90)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        for line in leftover(model):
            os.kill(int(line.split()[0]), signal.SIGKILL)
        return ["the run with a killed solver process did not end%s" % (" (mpiexec held)" if hold_mpiexec else "")]
    if killed is None:
        return ["no solver process was seen to kill"]
    if hold_mpiexec and time.time() - ended > 40:
        failures.append("with mpiexec held the run took %.1f s to end" % (time.time() - ended))
    db = os.path.join(model, "Results.Mdb")
    stored = set()
    if os.path.exists(db):
        con = sqlite3.connect(db)
        if con.execute("SELECT name FROM sqlite_master WHERE name = 'PrCase'").fetchone():
            stored = {c for c, in con.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1")}
    for number, _ in numbered:
        named = "Case %d: the parallel case solver sent no result" % number in err
        if number not in stored and not named:
            failures.append("case %d is neither stored nor named after the kill: %s" % (number, err[-600:]))
    if leftover(model):
        failures.append("processes left after the kill: %s" % leftover(model))
        for line in leftover(model):
            os.kill(int(line.split()[0]), signal.SIGKILL)
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    failures = []
    numbered = [(k + 1, c) for k, c in enumerate(CASES)]

    parallel = make(os.path.join(work, "parallel", "PoolingAO"), numbered)
    stop, seen = threading.Event(), set()
    watcher = threading.Thread(target=watch_sockets, args=(stop, seen))
    watcher.start()
    done = run(quor, parallel, env, work)
    stop.set()
    watcher.join()
    control = open(os.path.join(parallel, "QLAV_Control.log"), encoding="latin-1").read()
    if "MPI Command Line: " not in control or " -n 3 " not in control:
        failures.append("the run did not start 3 processes through mpiexec: %s" % control[:600])
    if done.returncode != 0:
        failures.append("the parallel run failed: %s" % done.stderr[-600:])
    if not any('"solvfarm"' in line for line in seen):
        failures.append("ss saw no socket of solvfarm")
    for line in sorted(seen):
        fields = line.split()
        # State, queues, local and peer address; a listening socket has no peer.
        local, peer = fields[3].rsplit(":", 1)[0], fields[4].rsplit(":", 1)[0]
        if local != "127.0.0.1" or (fields[0] != "LISTEN" and peer != "127.0.0.1"):
            failures.append("a socket off the loopback: %s" % line)

    serial = {}
    for number, case in numbered:
        model = make(os.path.join(work, "serial-%d" % number, "PoolingAO"), [(number, case)])
        done = run(quor, model, env, work)
        if "MPI Command Line" in open(os.path.join(model, "QLAV_Control.log"), encoding="latin-1").read():
            failures.append("the single case %d took the parallel road" % number)
        serial[number] = model
    got = rows_by_case(os.path.join(parallel, "Results.Mdb"))
    want = {}
    for number, model in serial.items():
        for table, rows in rows_by_case(os.path.join(model, "Results.Mdb")).items():
            if table in PER_RUN:
                if number == numbered[-1][0]:
                    want[table] = rows
                continue
            want.setdefault(table, []).extend(rows)
    for table in sorted(set(got) | set(want)):
        a, b = got.get(table, []), sorted(want.get(table, []))
        if len(a) != len(b):
            failures.append("%s: %d rows, the serial road %d" % (table, len(a), len(b)))
            continue
        for x, y in zip(a, b):
            if not all(same(p, q) for p, q in zip(x, y)):
                failures.append("%s: row %r, the serial road %r" % (table, x, y))
                break
    last = serial[numbered[-1][0]]
    with open(os.path.join(parallel, "solutionfil.fil"), "rb") as f, \
            open(os.path.join(last, "solutionfil.fil"), "rb") as g:
        if f.read() != g.read():
            failures.append("solutionfil.fil differs from the serial road's")

    failures += check_planted_links(quor, work, env, numbered, parallel, serial[numbered[0][0]])

    missing = make(os.path.join(work, "no-mpiexec", "PoolingAO"), numbered)
    bare = os.path.join(work, "bin")
    os.makedirs(bare, exist_ok=True)
    done = run(quor, missing, dict(env, PATH=bare), work)
    log = open(os.path.join(missing, "ExecutionLog.lst"), encoding="latin-1").read()
    if "The program mpiexec was not found" not in log or done.returncode == 0:
        failures.append("without mpiexec: exit %d, %s" % (done.returncode, log[-600:]))
    db = os.path.join(missing, "Results.Mdb")
    stored = [c for c, in sqlite3.connect(db).execute("SELECT CaseID FROM PrCase")] if os.path.exists(db) else []
    if stored:
        failures.append("without mpiexec cases %s were stored" % stored)

    failures += check_stop(quor, work, env, numbered)
    if "--killed-worker" in sys.argv[3:]:
        failures += check_killed_worker(quor, work, env, numbered)
        failures += check_killed_worker(quor, work, env, numbered, hold_mpiexec=True)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
