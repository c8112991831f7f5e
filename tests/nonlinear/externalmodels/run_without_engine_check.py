#!/usr/bin/env python3
"""A nonlinear run of a model with external-model blocks where the
equation-oriented engine is not installed: examples/Pooling with the SLP
solver asked for and an "ExternalModels" section (its blocks in
externalmodel18.qorb) added to its model file. quor stops the run naming
"The equation-oriented engine is not available on this platform"; the model
file's section and the data file are the same bytes afterwards.

  run_without_engine_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "solve"))
from venk_run_check import SLP_SETTINGS, copy_model  # noqa: E402

SECTION = ("  <ExternalModels>\n    <Expanded>true</Expanded>\n    <InputOutputMap>false</InputOutputMap>\n"
           "    <PerturbationSize>1e-6</PerturbationSize>\n    <DataType>Binary</DataType>\n"
           "  </ExternalModels>\n")
MESSAGE = "The equation-oriented engine is not available on this platform"


def section_of(path):
    with open(path, encoding="utf-8") as f:
        m = re.search(r"  <ExternalModels>.*?</ExternalModels>\n", f.read(), re.S)
    return m.group(0) if m else None


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = copy_model(os.path.join(ROOT, "examples", "Pooling"), os.path.join(work, "Pooling"),
                       [["CASE 1", "Base with an external model"]], SLP_SETTINGS)
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>\n", "  </Settings>\n" + SECTION, 1))
    data = os.path.join(model, "externalmodel18.qorb")
    with open(data, "wb") as f:
        f.write(bytes([1, 0, 0, 0, 0, 1, 0, 0, 0]) + b"\x04" + b"1e-6" + b"\x02Y1\x09yield.blk\x08ZEQA_RTM")
    with open(data, "rb") as f:
        data_before = f.read()
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    env.pop("QUOR_TEST_ZEQA_HOST_LIBRARY", None)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    said = run.stdout + run.stderr
    log_path = os.path.join(model, "ExecutionLog.lst")
    if os.path.exists(log_path):
        with open(log_path, encoding="latin-1") as f:
            said += f.read()
    if MESSAGE not in said:
        failures.append("the run does not say: %s\n%s" % (MESSAGE, said[-800:]))
    if re.search(r"nonlinear solve converged", said):
        failures.append("the run solved the model without its external models")
    if section_of(path) != SECTION:
        failures.append("the model file's section changed: %r" % section_of(path))
    with open(data, "rb") as f:
        if f.read() != data_before:
            failures.append("externalmodel18.qorb changed")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
