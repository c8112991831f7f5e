#!/usr/bin/env python3
"""The parallel road of a nonlinear run against the serial road, as whole
processes: examples/PoolingAO with eight cases (the feasible four of its
case table, twice) run by quor through mpiexec with four solver processes,
against the same eight cases each solved by the serial road in a run of
its own; and, apart, the start of mpiexec alone (four workers and rank 0
running /bin/true). Wall times, medians of ROUNDS interleaved rounds. These
cases take milliseconds, so a run takes the parallel road only with no
start-up counted for it (QUOR_FARM_START_SECONDS 0, set here).

  parallel-cases-processes.py QUOR WORK [ROUNDS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "nonlinear", "solve"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "nonlinear", "matrixgen"))
import parallel_run_check  # noqa: E402
import pooling_ao  # noqa: E402

FEASIBLE = [c for k, c in enumerate(pooling_ao.CASES) if k + 1 != pooling_ao.INFEASIBLE]
CASES = [(k + 1, FEASIBLE[k % len(FEASIBLE)]) for k in range(8)]


def timed(args, env, cwd):
    began = time.perf_counter()
    done = subprocess.run(args, capture_output=True, text=True, env=env, cwd=cwd)
    return time.perf_counter() - began, done


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work, QUOR_FARM_START_SECONDS="0")
    parallel_run_check.SETTINGS = pooling_ao.SETTINGS + (("VENK_CaseStackNumberOfProcessors", 4),
                                                         ("VENK_CaseStackProcessorListIndex", -1))
    mpi_env = dict(env, OMPI_ALLOW_RUN_AS_ROOT="1", OMPI_ALLOW_RUN_AS_ROOT_CONFIRM="1")
    par, ser, mpi = [], [], []
    for r in range(rounds):
        model = parallel_run_check.make(os.path.join(work, "par%d" % r, "PoolingAO"), CASES)
        seconds, done = timed([quor, "run", model], env, work)
        if done.returncode != 0:
            print("the parallel run failed:", done.stderr[-400:])
            return 1
        par.append(seconds)
        total = 0.0
        for number, case in CASES:
            model = parallel_run_check.make(os.path.join(work, "ser%d-%d" % (r, number), "PoolingAO"),
                                            [(number, case)])
            seconds, done = timed([quor, "run", model], env, work)
            total += seconds
        ser.append(total)
        seconds, _ = timed(["mpiexec", "-n", "5", "--oversubscribe", "--mca", "btl", "self,vader", "--mca",
                            "oob_tcp_if_include", "lo", "true"], mpi_env, work)
        mpi.append(seconds)
    p, s, m = statistics.median(par), statistics.median(ser), statistics.median(mpi)
    print("eight cases, four workers: parallel road %.3f s, serial road %.3f s (eight runs), ratio %.2f" %
          (p, s, p / s))
    print("mpiexec start alone: %.3f s; the parallel road without it %.3f s, ratio %.2f" % (m, p - m, (p - m) / s))
    print("load average %.1f" % os.getloadavg()[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
