#!/usr/bin/env python3
"""The parallel road of a nonlinear run: examples/PoolingAO with its first
three cases and VENK_CaseStackNumberOfProcessors 2 is run by quor, whose
cases go to solvfarm under mpiexec:

- each case's objective, its rows of every Pr table of Results.Mdb (read
  with sqlite3; the run's ids and times aside) and the last case's
  solutionfil.fil (byte for byte) equal those of the serial road, which
  solves each case in a run of its own;
- every bind of the run's process tree (strace) is on the loopback or
  inside the network of its own the solver processes run in, and the check
  names a wide listener planted outside such a network;
- while the run goes on, `ss -tanp` lists no socket of quor, mpiexec or
  solvfarm on an address other than 127.0.0.1; mpiexec and the solver
  processes are in a network namespace of their own whose only interface is
  the loopback one (so that nothing they listen on, OpenMPI's runtime
  listeners on the wildcard addresses included, is reached from beyond it),
  and every socket there bound to an address is on 127.0.0.0/8 or ::1 (the
  results, equal to the serial road's, came through the listener there);
- a link planted at every file the parallel run and a serial run write,
  pointing outside the folder: runs of both roads replace the links they
  write and leave every link's target as it was;
- without mpiexec (a PATH that has none) the run ends naming the program,
  and stores no case;
- a stop (SIGINT to quor once mpiexec is started) ends the run within 5 s
  (a second, and a margin for the machine's load) with USER EXIT, no
  solvfarm or mpiexec left;
- a solver process killed at its start: the run ends, every case is either
  stored or named as one the parallel case solver sent no result for (the
  job of a killed process is ended by mpiexec), no process left;
- the same with mpiexec held (SIGSTOP) as the process is killed, so that
  nothing ends the job but the workstation: the run still ends, within the
  10 s it waits for mpiexec and a margin, every case stored or named, no
  process left;
- the workstation killed (SIGKILL) with mpiexec held: no solver process is
  left 3 s later, and nothing of the run once mpiexec could go on;
- the processes' own folders (solvfarm.N, and stackwork.N of the worker
  processes that stack the later cases) and the listener's log of an
  earlier run are gone after a run, which leaves no such folder itself;
- a worker process killed while it stacks: its case is named as failed,
  the others stored; a stop or a killed workstation while a worker
  stacks: none left (nor its folder, but after the workstation's kill);
- mpiexec and the solver processes are started with the run, already
  there while a worker stacks, and leave no go file behind;
- these cases take milliseconds, so the run takes the parallel road only
  where QUOR_FARM_START_SECONDS counts no start-up for it (every check above
  sets 0): without it the run stacks and solves them in turn in its own
  process, says so on its run log, starts no mpiexec and stores the same
  rows as the parallel road;
- OpenMPI's session folder and shared-memory files go to a folder of the
  run's own (quor-mpi-* in /dev/shm, locked by its owner): one a killed
  workstation left is removed by the next parallel run, which leaves none.

With --waits, the waits that once had no end (a silence limit of 3 s):
- a go file truncated every half millisecond while the run starts its
  solve: the run ends with every case stored;
- the process handing the cases out (rank 0), or a worker (rank 1), held
  (SIGSTOP) as the solver processes are all there: the run ends with every
  case stored (a case no process answered is solved again in the run's own
  process), its log names the held process by its rank and id, no process
  left;
- a stop with rank 0 held ends the run within 5 s with USER EXIT;
- the workstation held (SIGSTOP) for 5 s as the solves start: the run
  ends with every case stored (what the processes said meanwhile is no
  silence);
- a worker held as it takes its first case: the case is handed to a live
  solver process, the run log names the held one, every case is stored.

  parallel_run_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import fcntl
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
import bind_trace  # noqa: E402
import venk_run_check  # noqa: E402

CASES = pooling_ao.CASES[:3]
SETTINGS = pooling_ao.SETTINGS + (("VENK_CaseStackNumberOfProcessors", 2), ("VENK_CaseStackProcessorListIndex", -1))
RUN_TABLES = {"PrDatabaseVersion", "PrSolution", "PrModel", "PrSetting", "PrSettingDefault"}
# Columns that a run numbers or times for itself.
RUN_COLUMNS = {"TotalTime", "StartDateTime", "StopDateTime", "Workbook", "SolutionID"}
# Tables a run writes once, under its last case.
PER_RUN = {"PrKpi"}


def make(target, cases):
    case_rows = []
    for number, (rows, _) in cases:
        case_rows += [["CASE %d" % number, rows[0][1]]] + rows[1:]
    return venk_run_check.copy_model(os.path.join(pooling_ao.ROOT, "examples", "Pooling"), target, case_rows,
                                     SETTINGS)


def run(quor, model, env, work):
    return subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)


def proc_sockets(pid):
    """(state, local address, local port, peer address, peer port) of every
    TCP socket of the network namespace of `pid`, from /proc/PID/net."""
    out = []
    for name, width in (("tcp", 8), ("tcp6", 32)):
        try:
            with open("/proc/%d/net/%s" % (pid, name)) as f:
                lines = f.read().splitlines()[1:]
        except OSError:
            continue
        for line in lines:
            fields = line.split()
            (la, lp), (ra, rp), state = fields[1].split(":"), fields[2].split(":"), fields[3]

            def address(hex_text):
                raw = bytes.fromhex(hex_text)
                # /proc writes each 32-bit word in the host's (little-endian) order.
                words = b"".join(raw[k:k + 4][::-1] for k in range(0, len(raw), 4))
                if len(words) == 4:
                    return ".".join(str(b) for b in words)
                import ipaddress
                return str(ipaddress.IPv6Address(words))
            out.append((state, address(la), int(lp, 16), address(ra), int(rp, 16)))
    return out


def watch_sockets(stop, seen, spaces, model):
    """Every socket line of the run's programs in this network namespace
    (ss), and per network namespace of its mpiexec and solver processes its
    interfaces and sockets, while `stop` is clear."""
    own = os.readlink("/proc/self/ns/net")
    while not stop.is_set():
        # The run's own processes: each names the model in its arguments
        # (other runs on the machine may have an mpiexec of their own).
        pids = subprocess.run(["pgrep", "-f", model], capture_output=True, text=True).stdout.split()
        out = subprocess.run(["ss", "-tanp"], capture_output=True, text=True).stdout
        for line in out.splitlines()[1:]:
            if any("pid=%s," % pid in line for pid in pids):
                seen.add(line)
        for pid in pids:
            try:
                space = os.readlink("/proc/%s/ns/net" % pid)
                with open("/proc/%s/net/dev" % pid) as f:
                    interfaces = sorted(line.split(":")[0].strip() for line in f.read().splitlines()[2:])
                with open("/proc/%s/comm" % pid) as f:
                    name = f.read().strip()
            except OSError:
                continue
            if name not in ("mpiexec", "solvfarm"):
                continue
            entry = spaces.setdefault(space, {"interfaces": interfaces, "sockets": set(), "programs": set(),
                                              "own": space == own})
            entry["programs"].add(name)
            entry["sockets"].update(proc_sockets(int(pid)))
        time.sleep(0.02)


def loopback(address):
    return address.startswith("127.") or address == "::1"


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
    out = subprocess.run(["pgrep", "-fa", "solvfarm|mpiexec|stack-worker"], capture_output=True, text=True).stdout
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


def check_estimated_road(quor, work, env, numbered, parallel_rows):
    """The same cases with the road's start-up counted: solved in turn here."""
    failures = []
    model = make(os.path.join(work, "estimated", "PoolingAO"), numbered)
    own = dict(env)
    del own["QUOR_FARM_START_SECONDS"]
    done = run(quor, model, own, work)
    if done.returncode != 0:
        failures.append("the run by the estimate's road failed: %s" % done.stderr[-600:])
    if "MPI Command Line" in open(os.path.join(model, "QLAV_Control.log"), encoding="latin-1").read():
        failures.append("cases of milliseconds took the parallel road")
    log = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
    if "The %d cases are stacked and solved in turn in this process" % len(numbered) not in log:
        failures.append("the run log does not say the cases were solved in turn: %s" % log[:600])
    got = rows_by_case(os.path.join(model, "Results.Mdb"))
    for table in sorted(set(got) | set(parallel_rows)):
        a, b = got.get(table, []), parallel_rows.get(table, [])
        if len(a) != len(b) or not all(all(same(p, q) for p, q in zip(x, y)) for x, y in zip(a, b)):
            failures.append("%s: the cases solved in turn store other rows than the parallel road" % table)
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
    if time.time() - stopped > 5:
        failures.append("the stopped run took %.1f s to end" % (time.time() - stopped))
    text = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
    if "USER EXIT" not in text[-400:]:
        failures.append("the stopped run's log does not end with USER EXIT: %s" % text[-400:])
    if leftover(model):
        failures.append("processes left after the stop: %s" % leftover(model))
    return failures


def stack_workers(model):
    return [int(pid) for pid in subprocess.run(["pgrep", "-f", "stack-worker.*" + model], capture_output=True,
                                               text=True).stdout.split()]


def worker_folders(model):
    return sorted(n for n in os.listdir(model) if n.startswith("stackwork."))


def send(pid, sig):
    """Signals a process that may have ended on its own meanwhile."""
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        pass


def check_stacking_ends(quor, work, env, numbered):
    """The later cases' LP starts run in worker processes (quor stack-worker):
    one killed makes its case fail by name while the others are stored; a
    stop or a killed workstation ends them; none is left, nor their folders
    once the run has ended."""
    failures = []
    for how in ("worker killed", "stop", "workstation killed"):
        # A worker is held (SIGSTOP) as soon as it is seen, still stacking;
        # one that had already ended is tried again in a fresh run.
        for attempt in range(10):
            model = make(os.path.join(work, "stacking-%s-%d" % (how.replace(" ", "-"), attempt), "PoolingAO"),
                         numbered)
            proc = subprocess.Popen([quor, "run", model], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                    env=env, cwd=work)
            seen = []
            while not seen and proc.poll() is None:
                seen = stack_workers(model)
            held = False
            if seen:
                try:
                    os.kill(seen[0], signal.SIGSTOP)
                    with open("/proc/%d/stat" % seen[0]) as f:
                        held = f.read().rsplit(")", 1)[1].split()[0] != "Z"
                except OSError:
                    pass
            if held:
                break
            if seen:
                send(seen[0], signal.SIGCONT)
            proc.communicate()
        if not held:
            failures.append("%s: no worker process was seen stacking cases" % how)
            continue
        if not farm_processes(model):
            failures.append("%s: no solver process was started while the cases were stacked" % how)
        if how == "worker killed":
            # The run's own cases are solved as they are stacked: a solver
            # process takes one (and makes its folder) while the worker is
            # still held.
            deadline = time.time() + 30
            while time.time() < deadline and not any(n.startswith("solvfarm.") for n in os.listdir(model)):
                time.sleep(0.01)
            if not any(n.startswith("solvfarm.") for n in os.listdir(model)):
                failures.append("worker killed: no solver process took a case while a worker still stacked")
            send(seen[0], signal.SIGKILL)
        elif how == "stop":
            proc.send_signal(signal.SIGINT)
        else:
            proc.kill()
        try:
            proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            failures.append("%s: the run did not end within 60 s" % how)
        if how == "workstation killed":
            time.sleep(3)
        elif worker_folders(model):
            failures.append("%s: the run left the worker folders %s" % (how, worker_folders(model)))
        if leftover(model):
            failures.append("%s: processes left: %s" % (how, leftover(model)))
            for line in leftover(model):
                send(int(line.split()[0]), signal.SIGKILL)
        text = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
        if how == "stop" and "USER EXIT" not in text[-400:]:
            failures.append("stop: the run's log does not end with USER EXIT: %s" % text[-400:])
        if how == "worker killed":
            last = numbered[-1][0]
            if "Case %d: its LP start in a worker process failed: the worker process ended" % last not in text:
                failures.append("worker killed: case %d is not named as failed: %s" % (last, text[-800:]))
            con = sqlite3.connect(os.path.join(model, "Results.Mdb"))
            stored = {c for c, in con.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1")}
            if stored != {n for n, _ in numbered[:-1]}:
                failures.append("worker killed: the cases stored are %s" % sorted(stored))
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
                send(held[0], signal.SIGSTOP)
            killed = workers[-1]
            send(killed, signal.SIGKILL)
        time.sleep(0.002)
    ended = time.time()
    try:
        _, err = proc.communicate(timeout=90)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        for line in leftover(model):
            send(int(line.split()[0]), signal.SIGKILL)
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
            send(int(line.split()[0]), signal.SIGKILL)
    return failures


def farm_processes(model):
    """(name, pid) of the run's mpiexec and solver processes."""
    farm = []
    for pid in subprocess.run(["pgrep", "-f", "solvfarm.*" + model], capture_output=True, text=True).stdout.split():
        try:
            with open("/proc/%s/comm" % pid) as f:
                farm.append((f.read().strip(), int(pid)))
        except OSError:
            pass
    return farm


def check_killed_workstation(quor, work, env, numbered):
    model = make(os.path.join(work, "killed-quor", "PoolingAO"), numbered)
    proc = subprocess.Popen([quor, "run", model], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                            cwd=work)
    held = None
    began = time.time()
    while held is None and time.time() - began < 60 and proc.poll() is None:
        farm = farm_processes(model)
        workers = [pid for name, pid in farm if name == "solvfarm"]
        runners = [pid for name, pid in farm if name == "mpiexec"]
        if len(workers) >= 2 and runners:
            held = runners[0]
            send(held, signal.SIGSTOP)
            proc.kill()
        time.sleep(0.002)
    proc.wait()
    if held is None:
        return ["no solver process was seen before the workstation was killed"]
    failures = []
    time.sleep(3)
    left = [pid for name, pid in farm_processes(model) if name == "solvfarm"]
    if left:
        failures.append("solver processes %s still run 3 s after the workstation was killed" % left)
    try:
        send(held, signal.SIGCONT)
    except ProcessLookupError:
        pass  # mpiexec ended with the workstation
    began = time.time()
    while leftover(model) and time.time() - began < 15:
        time.sleep(0.1)
    if leftover(model):
        failures.append("processes left after the workstation was killed: %s" % leftover(model))
        for line in leftover(model):
            send(int(line.split()[0]), signal.SIGKILL)
    return failures


# The base of the runs' mpiexec session folders (set by main).
SESSION_BASE = ["/dev/shm"]


def orphaned_session_folders():
    """The folders of mpiexec's session (quor-mpi-* in the base this check
    gives its runs, QUOR_MPI_SESSION_BASE) whose owner has gone: their lock
    file can be locked. A base of its own, since any other parallel run on
    the machine removes the orphaned folders of /dev/shm."""
    out = []
    base = SESSION_BASE[0]
    for name in sorted(os.listdir(base)):
        path = os.path.join(base, name)
        if not name.startswith("quor-mpi-") or os.path.islink(path):
            continue
        try:
            fd = os.open(os.path.join(path, "owner.lock"), os.O_RDONLY | os.O_NOFOLLOW)
        except OSError:
            continue
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            out.append(path)
        except OSError:
            pass
        finally:
            os.close(fd)
    return out


def check_session_folders(quor, work, env, numbered):
    """A workstation killed (SIGKILL) while its solver processes work leaves
    the folder of its mpiexec's session; the next parallel run removes it."""
    model = make(os.path.join(work, "killed-session", "PoolingAO"), numbered)
    proc = subprocess.Popen([quor, "run", model], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                            cwd=work)
    began = time.time()
    while proc.poll() is None and time.time() - began < 60:
        if len([pid for name, pid in farm_processes(model) if name == "solvfarm"]) >= 2:
            proc.kill()
            break
        time.sleep(0.002)
    proc.wait()
    began = time.time()
    while leftover(model) and time.time() - began < 15:
        time.sleep(0.1)
    left = [p for p in orphaned_session_folders() if any(n.startswith("ompi.") for n in os.listdir(p))]
    if not left:
        return ["the killed workstation left no session folder of its own for OpenMPI's files"]
    done = run(quor, model, env, work)
    failures = []
    if done.returncode != 0:
        failures.append("the run after the killed one failed: %s" % done.stderr[-600:])
    if any(os.path.exists(p) for p in left) or orphaned_session_folders():
        failures.append("session folders left after the next parallel run: %s" % orphaned_session_folders())
    return failures


def rank_of(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            for item in f.read().split(b"\0"):
                if item.startswith(b"OMPI_COMM_WORLD_RANK="):
                    return int(item.split(b"=", 1)[1])
    except (OSError, ValueError):
        pass
    return None


def truncate_go(model, stop):
    go = os.path.join(model, "MPI_SOLVE_GO")
    while not stop.is_set():
        try:
            os.close(os.open(go, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_NOFOLLOW, 0o600))
        except OSError:
            pass
        time.sleep(0.0005)


def check_waits(quor, work, env, numbered):
    """The waits that once had no end: a truncated go file, a held solver
    process (the one handing the cases out, or a worker), a stop with one
    held."""
    failures = []
    env = dict(env, QUOR_FARM_SILENCE_SECONDS="3")
    model = make(os.path.join(work, "go-truncated", "PoolingAO"), numbered)
    stop = threading.Event()
    truncator = threading.Thread(target=truncate_go, args=(model, stop))
    truncator.start()
    try:
        done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work, timeout=120)
    except subprocess.TimeoutExpired:
        done = None
    stop.set()
    truncator.join()
    if done is None:
        failures.append("with the go file truncated the run did not end within 120 s")
        for line in leftover(model):
            send(int(line.split()[0]), signal.SIGKILL)
    else:
        con = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        stored = {c for c, in con.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1")}
        if done.returncode != 0 or stored != {n for n, _ in numbered}:
            failures.append("with the go file truncated: exit %d, stored %s: %s" % (done.returncode, sorted(stored),
                                                                                   done.stderr[-600:]))
    # The workstation itself held past the limit as the solves start: what
    # the processes said meanwhile is read, not taken for silence.
    model = make(os.path.join(work, "workstation-held", "PoolingAO"), numbered)
    proc = subprocess.Popen([quor, "run", model], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                            cwd=work)
    log = os.path.join(model, "QLAV_Control.log")
    began = time.time()
    while time.time() - began < 60 and proc.poll() is None:
        if os.path.exists(log) and "MpiExec output:" in open(log, encoding="latin-1").read():
            proc.send_signal(signal.SIGSTOP)
            time.sleep(5)
            proc.send_signal(signal.SIGCONT)
            break
        time.sleep(0.002)
    try:
        _, err = proc.communicate(timeout=90)
        con = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        stored = {c for c, in con.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1")}
        if proc.returncode != 0 or stored != {n for n, _ in numbered}:
            failures.append("workstation held: exit %d, stored %s: %s" % (proc.returncode, sorted(stored), err[-600:]))
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        failures.append("workstation held: the run did not end within 90 s")
    if leftover(model):
        failures.append("workstation held: processes left: %s" % leftover(model))
    def held_run(held_rank, interrupt, suffix):
        failures = []
        what = "rank %d held%s" % (held_rank, " and a stop" if interrupt else "")
        model = make(os.path.join(work, "held-%d%s%s" % (held_rank, "-stop" if interrupt else "", suffix), "PoolingAO"),
                     numbered)
        proc = subprocess.Popen([quor, "run", model], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=env, cwd=work)
        held = None
        began = time.time()
        while held is None and time.time() - began < 60 and proc.poll() is None:
            ranks = {rank_of(pid): pid for name, pid in farm_processes(model) if name == "solvfarm"}
            if {0, 1, 2} <= set(ranks):
                held = ranks[held_rank]
                send(held, signal.SIGSTOP)
            time.sleep(0.002)
        if held is None:
            failures.append("%s: no solver processes were seen" % what)
            proc.communicate()
            return failures
        if interrupt:
            # The go is given once the cases are stacked: the stop comes after it.
            log = os.path.join(model, "QLAV_Control.log")
            while time.time() - began < 60 and proc.poll() is None:
                if os.path.exists(log) and "MpiExec output:" in open(log, encoding="latin-1").read():
                    break
                time.sleep(0.005)
            proc.send_signal(signal.SIGINT)
        ended = time.time()
        try:
            _, err = proc.communicate(timeout=90)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            failures.append("%s: the run did not end within 90 s" % what)
            for line in leftover(model):
                send(int(line.split()[0]), signal.SIGKILL)
            return failures
        took = time.time() - ended
        text = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
        if interrupt:
            if took > 5:
                failures.append("%s: the run took %.1f s to end after the stop" % (what, took))
            if "USER EXIT" not in text[-400:]:
                failures.append("%s: the run's log does not end with USER EXIT: %s" % (what, text[-400:]))
        else:
            if took > 40:
                failures.append("%s: the run took %.1f s to end" % (what, took))
            db = os.path.join(model, "Results.Mdb")
            stored = set()
            if os.path.exists(db):
                con = sqlite3.connect(db)
                stored = {c for c, in con.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1")}
            if proc.returncode != 0 or stored != {n for n, _ in numbered}:
                failures.append("%s: exit %d, stored %s: %s" % (what, proc.returncode, sorted(stored), err[-600:]))
            said = "The solver process of rank %d, process id %d is stopped (held)" % (held_rank, held)
            if said not in text:
                failures.append("%s: the run log does not name the held process (%s): %s" % (what, said, text[-900:]))
            again = [n for n, _ in numbered
                     if "Case %d: no solver process answered for it; the case is solved again in this process" % n
                     in text or re.search(r"Case %d: .*: the case is handed to the solver process of rank" % n, text)]
            if held_rank == 0 and not again:
                failures.append("%s: no case was solved again: %s" % (what, text[-900:]))
        if leftover(model):
            failures.append("%s: processes left: %s" % (what, leftover(model)))
            for line in leftover(model):
                send(int(line.split()[0]), signal.SIGKILL)
        send(held, signal.SIGKILL)
        return failures

    for held_rank, interrupt in ((0, False), (1, False), (0, True)):
        # Rank 0 held once its cases are all out and answered leaves none to
        # solve again: that run is tried again, up to eight times in all (a
        # loaded machine sees the solver processes late, often after the
        # cases of a run or two are all out).
        for attempt in range(8):
            found = held_run(held_rank, interrupt, "-%d" % attempt if attempt else "")
            if not (held_rank == 0 and not interrupt and found and
                    all(": no case was solved again:" in f for f in found)):
                break
        failures += found
    failures += check_worker_held_with_its_case(quor, work, env, numbered)
    return failures


def check_worker_held_with_its_case(quor, work, env, numbered):
    """A worker (rank 1) held (SIGSTOP) as it takes its first case (its
    folder solvfarm.1 appears): its case is handed to a live solver process,
    the run log names both, and every case is stored. A worker that ended
    its case before the hold is tried again in a fresh run."""
    failures = []
    handed = False
    for attempt in range(8):
        model = make(os.path.join(work, "worker-held-%d" % attempt, "PoolingAO"), numbered)
        proc = subprocess.Popen([quor, "run", model], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=env, cwd=work)
        held = None
        began = time.time()
        # Rank 1's process is found first; then only its folder is watched,
        # which costs no process listing, so that a loaded machine still
        # holds the worker before it has ended its first case.
        rank1 = None
        while rank1 is None and time.time() - began < 60 and proc.poll() is None:
            rank1 = {rank_of(pid): pid for name, pid in farm_processes(model) if name == "solvfarm"}.get(1)
        folder = os.path.join(model, "solvfarm.1")
        while rank1 is not None and held is None and time.time() - began < 60 and proc.poll() is None:
            if os.path.isdir(folder):
                held = rank1
                send(held, signal.SIGSTOP)
        try:
            _, err = proc.communicate(timeout=90)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            failures.append("worker held: the run did not end within 90 s")
            break
        finally:
            if held is not None:
                send(held, signal.SIGKILL)
        con = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        stored = {c for c, in con.execute("SELECT CaseID FROM PrCase WHERE SolutionStatus = 1")}
        if proc.returncode != 0 or stored != {n for n, _ in numbered}:
            failures.append("worker held: exit %d, stored %s: %s" % (proc.returncode, sorted(stored), err[-600:]))
        text = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
        if held is not None and re.search(r"its solver process \(rank 1, process id %d\) said nothing for 3 s "
                                          r"\(held or hung\): the case is handed to the solver process of rank "
                                          % held, text):
            handed = True
        if leftover(model):
            failures.append("worker held: processes left: %s" % leftover(model))
            for line in leftover(model):
                send(int(line.split()[0]), signal.SIGKILL)
        if handed or failures:
            break
    if not handed and not failures:
        failures.append("worker held: in 8 runs no case of a held worker was handed to a live solver process")
    return failures


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    SESSION_BASE[0] = os.path.join(work, "mpi-sessions")
    os.makedirs(SESSION_BASE[0])
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work, QUOR_FARM_START_SECONDS="0",
               QUOR_MPI_SESSION_BASE=SESSION_BASE[0])
    failures = []
    numbered = [(k + 1, c) for k, c in enumerate(CASES)]

    if "--waits" in sys.argv[3:]:
        failures = check_waits(quor, work, env, numbered)
        for f in failures:
            print(f)
        return 1 if failures else 0

    parallel = make(os.path.join(work, "parallel", "PoolingAO"), numbered)
    # What an earlier run left: a solver process's folder and the listener's log.
    os.makedirs(os.path.join(parallel, "solvfarm.1"))
    with open(os.path.join(parallel, "solvfarm.1", "penalty000009.dat"), "w") as f:
        f.write("stale\n")
    with open(os.path.join(parallel, "VENKParallelSolve.log"), "w") as f:
        f.write("stale\n")
    os.makedirs(os.path.join(parallel, "stackwork.1"))
    stop, seen, spaces = threading.Event(), set(), {}
    watcher = threading.Thread(target=watch_sockets, args=(stop, seen, spaces, parallel))
    watcher.start()
    # Every bind of the run's process tree, however short-lived its socket.
    trace = os.path.join(work, "parallel-binds.trace")
    done = subprocess.run(bind_trace.traced([quor, "run", parallel], trace), capture_output=True, text=True, env=env,
                          cwd=work)
    stop.set()
    watcher.join()
    if not any(own for _, _, _, own in bind_trace.binds(trace)):
        failures.append("the trace saw no bind inside the solver processes' own network")
    for line in bind_trace.wide_binds(trace):
        failures.append("a bind beyond the loopback outside the run's own network: %s" % line)
    failures += bind_trace.wide_check(work)
    control = open(os.path.join(parallel, "QLAV_Control.log"), encoding="latin-1").read()
    if "MPI Command Line: " not in control or " -n 3 " not in control:
        failures.append("the run did not start 3 processes through mpiexec: %s" % control[:600])
    if done.returncode != 0:
        failures.append("the parallel run failed: %s" % done.stderr[-600:])
    left = sorted(n for n in os.listdir(parallel) if n.startswith("solvfarm.") or n == "MPI_SOLVE_GO")
    if left:
        failures.append("the run left the solver processes' folders %s" % left)
    if worker_folders(parallel):
        failures.append("the run left the worker folders %s" % worker_folders(parallel))
    listener_log = os.path.join(parallel, "VENKParallelSolve.log")
    if os.path.exists(listener_log) and "stale" in open(listener_log).read():
        failures.append("the listener's log of an earlier run is still there")
    for line in sorted(seen):
        fields = line.split()
        # State, queues, local and peer address; a listening socket has no peer.
        local, peer = fields[3].rsplit(":", 1)[0], fields[4].rsplit(":", 1)[0]
        if local != "127.0.0.1" or (fields[0] != "LISTEN" and peer != "127.0.0.1"):
            failures.append("a socket off the loopback: %s" % line)
    if not any("solvfarm" in e["programs"] for e in spaces.values()):
        failures.append("no solver process was seen")
    for space, e in sorted(spaces.items()):
        if e["own"] or e["interfaces"] != ["lo"]:
            failures.append("%s run in network %s with the interfaces %s" % (sorted(e["programs"]), space,
                                                                                e["interfaces"]))
        for state, local, port, peer, peer_port in sorted(e["sockets"]):
            if local not in ("0.0.0.0", "::") and not loopback(local):
                failures.append("a socket of %s on %s:%d" % (sorted(e["programs"]), local, port))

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
    failures += check_estimated_road(quor, work, env, numbered, got)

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
    failures += check_stacking_ends(quor, work, env, numbered)
    failures += check_session_folders(quor, work, env, numbered)
    if "--killed-worker" in sys.argv[3:]:
        failures += check_killed_worker(quor, work, env, numbered)
        failures += check_killed_worker(quor, work, env, numbered, hold_mpiexec=True)
        failures += check_killed_workstation(quor, work, env, numbered)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
