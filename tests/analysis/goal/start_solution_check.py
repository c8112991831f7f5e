#!/usr/bin/env python3
"""The saved nonlinear solution an analysis is to start from: goal
programming (GoalProg_VENK_Solution) and ranging (Ranging_VENK_Solution) on
examples/Pooling, run headless by their Perform commands. The first goal
programming run leaves its solution, kept as VENK_Solution.007; a run naming
7 reads it before its solve ("Read solution file VENK_Solution.007"), a run
naming none does not.

  start_solution_check.py PERFORM_ANALYSIS WORK
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ranging"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "nonlinear", "matrixgen"))
import goal_pooling_check as gp  # noqa: E402
import ranging_pooling_check as rp  # noqa: E402
from pooling_ao_check import set_setting  # noqa: E402

READ = "Read solution file VENK_Solution.007"


def main():
    perform, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    # The goal and the ranging settings side by side: each command reads its own.
    model = rp.copy_pooling(work, gp.SETTINGS + tuple(kv for kv in rp.SETTINGS if kv[0] != "CaseToAnalyze"))

    def perform_with(command, setting, number):
        set_setting(model, setting, number)
        return subprocess.run([perform, model, command], capture_output=True, text=True, env=env, cwd=work)

    first = perform_with("33244", "GoalProg_VENK_Solution", 0)
    if first.returncode != 0:
        print("goal programming ended with %d: %s" % (first.returncode, first.stderr[-2000:]))
        return 1
    shutil.copy(os.path.join(model, "VENK_Solution.dat"), os.path.join(model, "VENK_Solution.007"))
    for command, setting in (("33244", "GoalProg_VENK_Solution"), ("33236", "Ranging_VENK_Solution")):
        for number in (0, 7):
            r = perform_with(command, setting, number)
            if r.returncode != 0:
                failures.append("%s %d ended with %d: %s" % (setting, number, r.returncode, r.stderr[-1500:]))
            elif (READ in r.stderr) != (number == 7):
                failures.append("%s %d: the solve %s the saved solution: %s" %
                                (setting, number, "does not read" if number else "reads", r.stderr[-1500:]))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
