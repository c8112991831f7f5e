#!/usr/bin/env python3
"""Instructions of the LP step as whole processes: bench_lp_solve_once against
the clp program on the largest Netlib problems, each counted by callgrind over
the whole process, every thread included (the load does not change them).

    bench/lp/count-lp-instructions.py BUILD

The problems are the QUOR_BENCH_PROBLEMS (default 10) largest MPS files of
tests/data/netlib (by their size unpacked), the same ones bench_lp_netlib
times. Each side runs once under `valgrind --tool=callgrind`, ours as
`bench_lp_solve_once FILE`, clp as `clp FILE -presolve on -scaling automatic
-dualsimplex -quit`, QUOR_BENCH_JOBS (default 4) counts at a time. Printed per
problem: both counts and their ratio, then the median and the largest ratio.
QUOR_BENCH_SOLVE_ONCE names another build's program.
"""
import concurrent.futures
import gzip
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NETLIB = os.path.join(HERE, "..", "..", "tests", "data", "netlib")
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from processbench import build_type, instructions  # noqa: E402


def unpacked_problems(folder, count):
    """The `count` largest problems unpacked into `folder`: [(name, path)]."""
    problems = []
    for file in sorted(os.listdir(NETLIB)):
        if not file.endswith(".mps.gz"):
            continue
        path = os.path.join(folder, file[:-3])
        with gzip.open(os.path.join(NETLIB, file), "rb") as packed, open(path, "wb") as out:
            shutil.copyfileobj(packed, out)
        problems.append((os.path.getsize(path), file[:-7], path))
    problems.sort(reverse=True)
    return [(name, path) for _, name, path in problems[:count]]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    ours = os.environ.get("QUOR_BENCH_SOLVE_ONCE") or os.path.join(build, "bench", "lp", "bench_lp_solve_once")
    count = int(os.environ.get("QUOR_BENCH_PROBLEMS", "10"))
    jobs = int(os.environ.get("QUOR_BENCH_JOBS", "4"))
    work = tempfile.mkdtemp(prefix="quor-bench-lpcount-")
    try:
        problems = unpacked_problems(work, count)
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            counts = {(name, side): pool.submit(instructions, argv)
                      for name, path in problems
                      for side, argv in (("ours", [ours, path]),
                                         ("clp", ["clp", path, "-presolve", "on", "-scaling", "automatic",
                                                  "-dualsimplex", "-quit"]))}
            print(f"build type {build_type(build)}; instructions of whole processes, every thread (callgrind)")
            print(f"{'problem':<10} {'ours':>15} {'clp':>15} {'ours/clp':>9}")
            ratios = []
            for name, _ in sorted(problems):
                o, c = counts[(name, "ours")].result(), counts[(name, "clp")].result()
                ratios.append(o / c)
                print(f"{name:<10} {o:>15,} {c:>15,} {ratios[-1]:>9.3f}")
        print(f"ratio ours / clp over {len(ratios)} problems: median {statistics.median(ratios):.3f}, "
              f"largest {max(ratios):.3f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
