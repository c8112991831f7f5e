#!/usr/bin/env python3
"""The solution analyses' own work against their solver time: feedstock
basket reduction (from `quor run` with an FBR case) and goal programming
(the Perform command run headless by perform_analysis) on the example
refinery with 20, 40, 60 and 80 generated crudes
(tests/analysis/basket/basket_fixture.py). Each analysis writes the line
" Times: solver S s, outside the solver W s" in its listing; the goal is W
at most 0.25 S, the median of five runs for each size.

  analysis-processes.py QUOR PERFORM_ANALYSIS WORK [SIZES...]
(QUOR_ENGINE_LIBRARY names the engine library for perform_analysis.)
"""
import os
import re
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "analysis", "basket"))
import basket_fixture as fx  # noqa: E402

TIMES = re.compile(r"Times: solver ([0-9.]+) s, outside the solver ([0-9.]+) s")


def times(listing):
    with open(listing) as f:
        m = TIMES.search(f.read())
    return (float(m.group(1)), float(m.group(2))) if m else None


def one(kind, quor, perform, work, count):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    crudes = fx.generated_crudes(count)
    if kind == "basket":
        model = fx.make_refinery(work, [["CASE 1", "Generated crudes"], ["FBR"]],
                                 (("SelectedFeedstocks", fx.quoted_names(crudes[0])), ("PercentageReduction", 1)),
                                 crudes)
        subprocess.run([quor, "run", model], capture_output=True)
        return times(os.path.join(model, "FeedstockBasketReduction001.lst"))
    model = fx.make_refinery(work, None, (("GP_SecondaryCol", "SELLPGS"), ("GP_SecondaryGoal", 0),
                                          ("GP_TertiaryCol", "PURC" + crudes[0][0]), ("GP_TertiaryGoal", 1)),
                             crudes)
    subprocess.run([perform, model, "33244"], capture_output=True)
    return times(os.path.join(model, "GoalProgramming.lst"))


def main():
    quor, perform, work = sys.argv[1:4]
    sizes = [int(a) for a in sys.argv[4:]] or [20, 40, 60, 80]
    print("%-8s %6s %10s %10s %8s %s" % ("analysis", "crudes", "solver s", "outside s", "ratio", "goal <= 0.25"))
    for kind in ("basket", "goal"):
        for count in sizes:
            ratios, runs = [], []
            for _ in range(5):
                t = one(kind, quor, perform, os.path.join(work, "%s%d" % (kind, count)), count)
                if t and t[0] > 0:
                    ratios.append(t[1] / t[0])
                    runs.append(t)
            if not ratios:
                print("%-8s %6d  no timing (the analysis did not finish)" % (kind, count))
                continue
            r = statistics.median(ratios)
            s = statistics.median(t[0] for t in runs)
            w = statistics.median(t[1] for t in runs)
            print("%-8s %6d %10.3f %10.3f %8.3f %s" % (kind, count, s, w, r, "yes" if r <= 0.25 else "no"))


if __name__ == "__main__":
    main()
