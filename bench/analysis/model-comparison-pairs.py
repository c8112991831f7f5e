#!/usr/bin/env python3
"""Two builds of bench_analysis_model_comparison side by side: their
processes alternate, ROUNDS each (7 unless given), each process running the
comparison and the read of both models three times (the keyed models with
/1, CAPS alone with /0). Prints `uptime` at the start and the end, the
medians of each build (wall and CPU of the main thread, ms), the comparison
against the read in each process, and after against before, with the
spread of the rounds.

  model-comparison-pairs.py BEFORE AFTER [ROUNDS]
"""
import json, subprocess, statistics, sys, os
bins = {"before": sys.argv[1], "after": sys.argv[2]}
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
res = {k: {} for k in bins}
print("start:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
loads = []
for i in range(rounds):
    for name, b in bins.items():
        loads.append(os.getloadavg()[0])
        out = subprocess.run([b, "--benchmark_format=json"], capture_output=True, text=True).stdout
        for bm in json.loads(out)["benchmarks"]:
            fn, arg = bm["name"].split("/")[:2]
            res[name].setdefault((fn, arg), []).append((bm["real_time"], bm["cpu_time"]))
print("end:  ", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip(), " 1-min load over the rounds %.1f-%.1f" % (min(loads), max(loads)))
for arg in ("1", "0"):
    for name in bins:
        c = res[name][("CompareTwoModels", arg)]; r = res[name][("ReadBothModels", arg)]
        med = lambda xs, i: statistics.median(x[i] for x in xs)
        rw = sorted(a[0]/b[0] for a, b in zip(c, r)); rc = sorted(a[1]/b[1] for a, b in zip(c, r))
        print("/%s %-6s compare %.1f ms wall [%.1f-%.1f] / %.1f ms CPU; read %.1f / %.1f ms; compare/read wall %.2fx [%.2f-%.2f], CPU %.2fx [%.2f-%.2f]" % (
            arg, name, med(c, 0), min(x[0] for x in c), max(x[0] for x in c), med(c, 1), med(r, 0), med(r, 1),
            statistics.median(rw), rw[0], rw[-1], statistics.median(rc), rc[0], rc[-1]))
    b = res["before"][("CompareTwoModels", arg)]; a = res["after"][("CompareTwoModels", arg)]
    pw = sorted(x[0]/y[0] for x, y in zip(a, b)); pc = sorted(x[1]/y[1] for x, y in zip(a, b))
    print("/%s after/before compare: wall %.2fx [%.2f-%.2f], CPU %.2fx [%.2f-%.2f]" % (arg, statistics.median(pw), pw[0], pw[-1], statistics.median(pc), pc[0], pc[-1]))
