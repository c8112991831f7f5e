#!/usr/bin/env python3
"""Parallel cases on a generated pooling model, as whole processes: the
model of make-pooling-model.py (40 pools, 20 products, 45 crudes; its
eight cases each take 0.3 s on the serial road) run by quor

- on the serial road (the matrix generator off: each case's LP start and
  its nonlinear solve in turn, in one run),
- with the cases stacked and solved by four solver processes,
- with the cases stacked and solved by one solver process.

The run of four processes is first checked equal row for row to the run of
one, to the serial road's and to the eight cases each run alone (every Pr table of Results.Mdb as
parallel_run_check.py reads them, the run's ids and times aside), and every
case's objective equal on all three roads; then ROUNDS rounds, the roads in turn, each run in a fresh copy of
its model folder (the copy not timed). Wall and CPU times (of the whole
process tree), medians, with the range of the 1-minute load average over
each road's runs beside each figure. QUOR_BENCH_BEFORE names another
build's quor, whose four-process road is timed in the same rounds (after
the checks, which are this build's).

  parallel-cases-generated.py QUOR WORK [ROUNDS]
"""
import importlib.util
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "nonlinear", "solve"))
import parallel_run_check  # noqa: E402

spec = importlib.util.spec_from_file_location("make_pooling_model", os.path.join(HERE, "make-pooling-model.py"))
make_pooling_model = importlib.util.module_from_spec(spec)
spec.loader.exec_module(make_pooling_model)

SIZE = (40, 20, 45, 8)
ROADS = (("serial", 0), ("four processes", 4), ("one process", 1))


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run(quor, template, target, env, cpu=None):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(template, target)
    before = children_cpu()
    began = time.perf_counter()
    done = subprocess.run([quor, "run", target], capture_output=True, text=True, env=env,
                          cwd=os.path.dirname(target))
    seconds = time.perf_counter() - began
    if cpu is not None:
        cpu.append(children_cpu() - before)
    if done.returncode != 0:
        raise SystemExit("quor run %s failed: %s" % (target, done.stderr[-400:]))
    return seconds


def objectives(model):
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        return dict((int(m.group(1)), float(m.group(2)))
                    for m in re.finditer(r"Case (\d+): nonlinear solve \S+ after \d+ major iterations, "
                                         r"objective (\S+)", f.read()))


def differences(got, want):
    """The tables whose rows differ between two {table: rows}."""
    out = []
    for table in sorted(set(got) | set(want)):
        if table in parallel_run_check.PER_RUN:
            continue
        x, y = sorted(got.get(table, [])), sorted(want.get(table, []))
        if len(x) != len(y) or any(len(r) != len(s) or not all(parallel_run_check.same(u, v) for u, v in zip(r, s))
                                   for r, s in zip(x, y)):
            out.append(table)
    return out


def main():
    quor, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    templates = {}
    for name, processors in ROADS:
        templates[name] = make_pooling_model.make(os.path.join(work, "model-%d" % processors, "Pool"), *SIZE,
                                                  processors)
    runs = {name: os.path.join(work, "run-%d" % processors, "Pool") for name, processors in ROADS}
    first = {name: run(quor, templates[name], runs[name], env) for name, _ in ROADS}
    failures = []
    rows = {name: parallel_run_check.rows_by_case(os.path.join(runs[name], "Results.Mdb")) for name, _ in ROADS}
    apart = differences(rows["four processes"], rows["one process"])
    if apart:
        failures.append("four processes and one differ in " + ", ".join(apart))
    apart = differences(rows["four processes"], rows["serial"])
    if apart:
        failures.append("four processes and the serial road differ in " + ", ".join(apart))
    # Each case in a run of its own (the road of a single case solves it
    # in the workstation), as parallel_run_check.py compares them.
    alone = {}
    for number in range(1, SIZE[3] + 1):
        model = os.path.join(work, "alone-%d" % number, "Pool")
        shutil.rmtree(model, ignore_errors=True)
        shutil.copytree(templates["four processes"], model)
        subprocess.run([quor, "run", "--cases", str(number), model], capture_output=True, env=env,
                       cwd=os.path.dirname(model), check=True)
        for table, found in parallel_run_check.rows_by_case(os.path.join(model, "Results.Mdb")).items():
            alone.setdefault(table, []).extend(found)
    apart = differences(rows["four processes"], alone)
    if apart:
        failures.append("four processes and each case alone differ in " + ", ".join(apart))
    solved = {name: objectives(runs[name]) for name, _ in ROADS}
    if len(solved["serial"]) != SIZE[3] or any(
            any(abs(v - solved["serial"].get(k, 1e30)) > 1e-6 * max(1.0, abs(v)) for k, v in solved[name].items())
            or len(solved[name]) != SIZE[3] for name, _ in ROADS):
        failures.append("the objectives differ: %s" % solved)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("serial road: %.3f s for %d cases (%.0f ms a case)" % (first["serial"], SIZE[3],
                                                                 1000 * first["serial"] / SIZE[3]))
    # (figure, program, the road's model)
    roads = [(name, quor, name) for name, _ in ROADS]
    other = os.environ.get("QUOR_BENCH_BEFORE")
    if other:
        roads.append(("four, before", os.path.abspath(other), "four processes"))
    times = {name: [] for name, _, _ in roads}
    cpu = {name: [] for name, _, _ in roads}
    loads = {name: [] for name, _, _ in roads}
    for _ in range(rounds):
        for name, program, model in roads:
            target = os.path.join(work, "timed-%s" % name.replace(" ", "-").replace(",", ""), "Pool")
            times[name].append(run(program, templates[model], target, env, cpu[name]))
            loads[name].append(os.getloadavg()[0])
    serial = statistics.median(times["serial"])
    serial_cpu = statistics.median(cpu["serial"])
    for name, _, _ in roads:
        m, c = statistics.median(times[name]), statistics.median(cpu[name])
        print("%-15s %.3f s (%.3f-%.3f), %.2fx the serial road; CPU %.3f s, %.2fx; load %.1f-%.1f" % (
            name, m, min(times[name]), max(times[name]), m / serial, c, c / serial_cpu, min(loads[name]),
            max(loads[name])))
    if other:
        pairs = sorted(a / b for a, b in zip(times["four processes"], times["four, before"]))
        print("four processes against the build before: %.2fx (pairs %.2fx-%.2fx)" % (
            statistics.median(times["four processes"]) / statistics.median(times["four, before"]), pairs[0],
            pairs[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
