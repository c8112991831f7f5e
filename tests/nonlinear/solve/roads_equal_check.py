#!/usr/bin/env python3
"""One plan whatever the road: the generated pooling model of
bench/nonlinear/make-pooling-model.py (40 pools, 20 products, 45 crudes,
eight cases, whose cases have optima of one objective at several points) run
by quor on the serial road (the matrix generator off: each case's LP start
and its nonlinear solve in turn) and with its cases stacked and solved by
two solver processes. Every Pr table of Results.Mdb (read with sqlite3 as
parallel_run_check.py reads them, the run's ids and times aside) holds the
same rows on both roads.

  roads_equal_check.py QUOR WORK
"""
import importlib.util
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import parallel_run_check  # noqa: E402

BENCH = os.path.join(HERE, "..", "..", "..", "bench", "nonlinear")
spec = importlib.util.spec_from_file_location("parallel_cases", os.path.join(BENCH, "parallel-cases-generated.py"))
parallel_cases = importlib.util.module_from_spec(spec)
spec.loader.exec_module(parallel_cases)


def main():
    quor, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    rows = {}
    for name, processors in (("serial", 0), ("parallel", 2)):
        template = parallel_cases.make_pooling_model.make(os.path.join(work, "model-%s" % name, "Pool"),
                                                          *parallel_cases.SIZE, processors)
        model = os.path.join(work, name, "Pool")
        parallel_cases.run(quor, template, model, env)
        rows[name] = parallel_run_check.rows_by_case(os.path.join(model, "Results.Mdb"))
    apart = parallel_cases.differences(rows["parallel"], rows["serial"])
    if apart or not rows["serial"]:
        print("the serial road and the parallel road differ in " + ", ".join(apart or ["every table"]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
