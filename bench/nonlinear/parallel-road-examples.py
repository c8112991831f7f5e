#!/usr/bin/env python3
"""The road a committed example's stacked cases take, against the others, as
whole processes: each example whose settings stack its cases with the matrix
generator (examples/PoolingAO) run by quor

- as committed (the road its estimate chooses),
- with the parallel road taken whatever its estimate (QUOR_FARM_START_SECONDS
  0: no start-up counted for the road),
- and its copy solved serially (UseVenkMGOn 0: each case's generation, LP
  start and nonlinear solve in turn),

ROUNDS rounds, the three in turn, each run in a fresh copy of the model
folder (the copy not timed). Wall and CPU time (the run and every process
it waited for) of each, medians, the ratios of the medians against the
serial copy, and the load average beside them. Goal: the committed road
never slower than the serial copy.

  parallel-road-examples.py QUOR WORK [ROUNDS]
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "matrixgen"))
import pooling_ao_check  # noqa: E402

EXAMPLES = ("PoolingAO",)


def timed(quor, template, target, env):
    shutil.rmtree(os.path.dirname(target), ignore_errors=True)
    shutil.copytree(template, target)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    began = time.perf_counter()
    subprocess.run([quor, "run", target], capture_output=True, env=env, cwd=os.path.dirname(target))
    wall = time.perf_counter() - began
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    quor, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    env.pop("QUOR_FARM_START_SECONDS", None)
    for name in EXAMPLES:
        committed = os.path.join(ROOT, "examples", name)
        serial = os.path.join(work, "serial-template", name)
        shutil.copytree(committed, serial)
        pooling_ao_check.set_setting(serial, "UseVenkMGOn", 0)
        roads = (("as committed", committed, env), ("parallel road", committed, dict(env, QUOR_FARM_START_SECONDS="0")),
                 ("serial copy", serial, env))
        times = {road: [] for road, _, _ in roads}
        loads = []
        for _ in range(rounds):
            for road, template, road_env in roads:
                times[road].append(timed(quor, template, os.path.join(work, "run", name), road_env))
            loads.append(os.getloadavg()[0])
        wall = {road: statistics.median(t[0] for t in times[road]) for road in times}
        cpu = {road: statistics.median(t[1] for t in times[road]) for road in times}
        for road in times:
            print("%-11s %-14s wall %.3f s (%.2fx), CPU %.3f s (%.2fx)" %
                  (name, road, wall[road], wall[road] / wall["serial copy"], cpu[road], cpu[road] / cpu["serial copy"]))
        print("load average %.1f-%.1f" % (min(loads), max(loads)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
