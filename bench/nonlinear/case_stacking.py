#!/usr/bin/env python3
"""Case stacking of the matrix generator against the road without it.

  python3 bench/nonlinear/case_stacking.py build/app/main/quor [ROUNDS] [N ...]

For each N (default 10, 30, 100) the nonlinear Pooling model of
examples/PoolingAO is given N cases (case k sells the premium product at
14 + 0.02 k) and run by quor twice: with UseVenkMGOn on (the tables loaded
once, every case stacked into its problem file, then solved) and off (the
landed road: each case's generation and NEXF, then its solve). The solves are
the same on both roads and small beside the generation, so the whole run's
time per case compares stacking with generation plus NEXF (goal: at most
1.2x). Each figure is the median of ROUNDS runs (default 5).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "solve"))
import venk_run_check  # noqa: E402


def cases(n):
    rows = [["CASE 1", "Base"]]
    for k in range(2, n + 1):
        rows += [["CASE %d" % k, "Premium at %.2f" % (14 + 0.02 * k)], ["TABLE", "SELL"], ["ROWNAMES", "PRICE"],
                 ["GS2", round(14 + 0.02 * k, 2)]]
    return rows


def timed_run(quor, model, env, cwd):
    start = time.perf_counter()
    done = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=cwd)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError("quor run %s: %s" % (model, done.stderr[-400:]))
    return seconds


def main():
    quor = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    sizes = [int(a) for a in sys.argv[3:]] or [10, 30, 100]
    work = tempfile.mkdtemp(prefix="case-stacking-")
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    try:
        print("%6s %14s %14s %8s" % ("cases", "stacking s/case", "landed s/case", "ratio"))
        for n in sizes:
            times = {}
            for mg in (1, 0):
                settings = venk_run_check.SLP_SETTINGS + (("UseVenkMGOn", mg),)
                runs = []
                for r in range(rounds):
                    model = os.path.join(work, "r%d-mg%d-%d" % (n, mg, r), "PoolingAO")
                    venk_run_check.copy_model(os.path.join(ROOT, "examples", "Pooling"), model, cases(n), settings)
                    runs.append(timed_run(quor, model, env, work))
                    shutil.rmtree(os.path.dirname(model), ignore_errors=True)
                times[mg] = statistics.median(runs) / n
            print("%6d %14.4f %14.4f %7.2fx" % (n, times[1], times[0], times[1] / times[0]))
        print("load average %.1f" % os.getloadavg()[0])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
