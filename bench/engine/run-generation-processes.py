#!/usr/bin/env python3
"""Matrix generation as a whole process against glpsol's translation and the
solve of the generated matrix, each a whole process too.

    bench/engine/run-generation-processes.py BUILD [HOME]

For each generated model of bench/common (QUOR_BENCH_UNITS, default
10:100:1000 units) the rounds (QUOR_BENCH_ROUNDS, default 5) run, one after
the other: bench_engine_generate_once (the program's start, the engine
library's load and the process's first generation, every table read from the
workbook on disk), `glpsol --check` on the model's MathProg twin (translation
only), and `clp MPSPROB.MPS -maximize -solve` on the matrix the generation
wrote. Printed: the build type, the medians of the rounds, wall-clock time
and the CPU time (user + system) of each child process, and the ratios of
both. The models are written once into HOME (default: a temporary folder
removed at the end).

The generation runs twice a round: first with the model folder's kept tables
(tables.cells, written by the process before) removed, as the first run of a
model after its workbooks changed ("cold"), then again, taking the tables that
run kept (the usual case: a model's workbooks do not change between runs).
The ratios are those of the second; a build that keeps no tables takes the
same time in both. QUOR_BENCH_CALLGRIND=1 then counts the instructions of
one more run of each program (the cold generation's too), a whole process
with every thread (callgrind; slow, but the load does not change the counts).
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


def timed(argv, cwd=None, env=None, remove=None):
    """Runs argv (after removing the file `remove`, when given); answers
    (wall seconds, CPU seconds of the child, exit code)."""
    if remove and os.path.exists(remove):
        os.remove(remove)
    start = time.monotonic()
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=null, stderr=null)
        _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    keep = len(sys.argv) > 2
    home = os.path.abspath(sys.argv[2]) if keep else tempfile.mkdtemp(prefix="quor-bench-genproc-")
    once = os.path.join(build, "bench", "engine", "bench_engine_generate_once")
    # The named build's engine library (the program otherwise loads the one of
    # the build it was made in), so that a copy of another build measures its own.
    env = dict(os.environ)
    env.setdefault("QUOR_ENGINE_LIBRARY", os.path.join(build, "lib", "engine", "libquorengine.so"))
    units = [int(u) for u in os.environ.get("QUOR_BENCH_UNITS", "10:100:1000").split(":") if u]
    rounds = int(os.environ.get("QUOR_BENCH_ROUNDS", "5"))
    print(f"build type {build_type(build)}")
    print(f"{'units':>6} {'cold wall':>9} {'cold CPU':>9} {'gen wall':>9} {'gen CPU':>9} {'glpsol wall':>12} "
          f"{'glpsol CPU':>11} {'clp wall':>9} {'clp CPU':>9} {'glpsol/gen wall':>16} {'CPU':>6} {'gen/clp wall':>13} "
          f"{'CPU':>6}   (medians of {rounds} rounds, seconds)")
    try:
        for u in units:
            subprocess.run([once, home, str(u), "--prepare"], check=True, stdout=subprocess.DEVNULL, env=env)
            folder = os.path.join(home, f"GEN{u}")
            sides = {
                "cold": [once, home, str(u)],
                "gen": [once, home, str(u)],
                "glpsol": ["glpsol", "--check", "-m", os.path.join(folder, "twin.mod"), "-d",
                           os.path.join(folder, "twin.dat")],
                "clp": ["clp", os.path.join(folder, "MPSPROB.MPS"), "-maximize", "-solve"],
            }
            wall = {k: [] for k in sides}
            cpu = {k: [] for k in sides}
            for r in range(rounds):
                for name, argv in sides.items():  # the generation first: clp reads its matrix
                    kept = os.path.join(folder, "tables.cells") if name == "cold" else None
                    w, c, code = timed(argv, cwd=folder, env=env, remove=kept)
                    if code != 0:
                        print(f"{name} failed on GEN{u} (exit {code})")
                        return 1
                    wall[name].append(w)
                    cpu[name].append(c)
            m = {k: (statistics.median(wall[k]), statistics.median(cpu[k])) for k in sides}
            print(f"{u:>6} {m['cold'][0]:>9.3f} {m['cold'][1]:>9.3f} "
                  f"{m['gen'][0]:>9.3f} {m['gen'][1]:>9.3f} {m['glpsol'][0]:>12.3f} {m['glpsol'][1]:>11.3f} "
                  f"{m['clp'][0]:>9.3f} {m['clp'][1]:>9.3f} {m['glpsol'][0] / m['gen'][0]:>15.1f}x "
                  f"{m['glpsol'][1] / m['gen'][1]:>5.1f}x {m['gen'][0] / m['clp'][0]:>12.2f}x "
                  f"{m['gen'][1] / m['clp'][1]:>5.2f}x")
            if os.environ.get("QUOR_BENCH_CALLGRIND"):
                n = {}
                for name, argv in sides.items():  # in the timed rounds' order
                    kept = os.path.join(folder, "tables.cells")
                    if name == "cold" and os.path.exists(kept):
                        os.remove(kept)
                    n[name] = instructions(argv, cwd=folder, env=env)
                print(f"{u:>6} instructions, every thread: cold {n['cold']:,}, generation {n['gen']:,}, "
                      f"glpsol {n['glpsol']:,}, clp {n['clp']:,}; glpsol/gen {n['glpsol'] / n['gen']:.1f}x, "
                      f"gen/clp {n['gen'] / n['clp']:.2f}x")
    finally:
        if not keep:
            shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
