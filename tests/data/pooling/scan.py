#!/usr/bin/env python3
"""Solves pooling.mod with glpsol for the pool make-up w = 0, 0.01, ..., 1
and prints each objective and the best one: the scan shows where the local
optima of the pooling example lie. Usage: scan.py [STEP]"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
step = float(sys.argv[1]) if len(sys.argv) > 1 else 0.01
best = None
with tempfile.TemporaryDirectory() as work:
    n = int(round(1 / step))
    for k in range(n + 1):
        w = k * step
        data = os.path.join(work, "w.dat")
        with open(data, "w") as f:
            f.write("data;\nparam w := %.6f;\nend;\n" % w)
        subprocess.run(["glpsol", "-m", os.path.join(here, "pooling.mod"), "-d", data], cwd=work,
                       capture_output=True, check=True)
        with open(os.path.join(work, "profit.txt")) as f:
            profit = float(f.read())
        print("w %.4f  profit %.6f" % (w, profit))
        if best is None or profit > best[1] + 1e-9:
            best = (w, profit)
print("best w %.4f  profit %.6f" % best)
