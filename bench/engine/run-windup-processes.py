#!/usr/bin/env python3
"""The closing WINDUP step (both ranging reports and a TRANCOL report of 100
non-basic columns) against glpsol's sensitivity report on the same matrix.

    bench/engine/run-windup-processes.py BUILD [HOME]

The largest generated model of bench/common (QUOR_BENCH_UNITS, default 1000
units: 21,000 rows, 60,000 columns) is generated once by
bench_engine_generate_once into HOME (default: a temporary folder removed
at the end). Then, QUOR_BENCH_ROUNDS times (default 3), one after the other:
bench_engine_windup_once on its MPSPROB.MPS (it solves, then times its
WINDUP work itself), `glpsol --max --mps MPSPROB.MPS --ranges FILE` and the
plain `glpsol --max --mps MPSPROB.MPS`. glpsol's ranging is the difference
of the medians of the last two (wall-clock time). Goal: WINDUP at most 1.5x
glpsol's ranging.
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
from processbench import build_type  # noqa: E402


def timed(argv):
    """Runs argv; answers (wall seconds, its standard output)."""
    start = time.monotonic()
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    return time.monotonic() - start, out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    keep = len(sys.argv) > 2
    home = os.path.abspath(sys.argv[2]) if keep else tempfile.mkdtemp(prefix="quor-bench-windup-")
    engine = os.path.join(build, "bench", "engine")
    units = int(os.environ.get("QUOR_BENCH_UNITS", "1000"))
    rounds = int(os.environ.get("QUOR_BENCH_ROUNDS", "3"))
    try:
        once = os.path.join(engine, "bench_engine_generate_once")
        subprocess.run([once, home, str(units), "--prepare"], check=True, stdout=subprocess.DEVNULL)
        folder = os.path.join(home, f"GEN{units}")
        mps = os.path.join(folder, "MPSPROB.MPS")
        if not os.path.exists(mps):
            subprocess.run([once, home, str(units)], check=True, stdout=subprocess.DEVNULL)
        ranges = os.path.join(folder, "glpsol-ranges.txt")
        windup, ranging, trancol, plain, with_ranges = [], [], [], [], []
        columns = 0
        for _ in range(rounds):
            _, out = timed([os.path.join(engine, "bench_engine_windup_once"), mps, "100"])
            total, rng, trc, columns = out.split()
            windup.append(float(total))
            ranging.append(float(rng))
            trancol.append(float(trc))
            with_ranges.append(timed(["glpsol", "--max", "--mps", mps, "--ranges", ranges])[0])
            plain.append(timed(["glpsol", "--max", "--mps", mps])[0])
        m = statistics.median
        glpsol_ranging = m(with_ranges) - m(plain)
        print(f"model GEN{units}, build type {build_type(build)}, medians of {rounds} rounds, seconds")
        print(f"WINDUP {m(windup):.3f} (ranging {m(ranging):.3f}, TRANCOL of {columns} columns {m(trancol):.3f})")
        print(f"glpsol --ranges {m(with_ranges):.3f}, plain {m(plain):.3f}, its ranging {glpsol_ranging:.3f}")
        if glpsol_ranging > 0:
            print(f"WINDUP / glpsol's ranging {m(windup) / glpsol_ranging:.2f} (goal: at most 1.5)")
    finally:
        if not keep:
            shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
