#!/usr/bin/env python3
"""A whole nonlinear run with an external model on the test engine
(tests/data/zeqa/README.md): examples/Pooling with the SLP solver asked for
and the load block of pooling-load.blk added to its model file's
"ExternalModels" section. quor runs it with the test engine as the host
library; the case converges through the block's ZEQA row; its end point
(VENK_Solution.dat) meets the block's equation within 1e-6 with the load at
its capacity, the premium blend keeps its half and half recipe, and the
objective is the analytic optimum 200 (sqrt(7) - 1) within 1e-4 (also in
Results.Mdb). The model file's section is the same afterwards. Copies whose
block file is missing, empty, cut short or garbage fail their case naming
the block and its file, rather than solve the pooling problem without the
block (objective 400), and keep their section.

  zeqa_run_check.py QUOR ENGINE WORK [--map]
With --map the block runs with the input/output map on (its output LOAD a
function of its inputs), else as its defined equation.
Exit status 0 when every check holds; the failures are printed.
"""
import math
import os
import re
import shutil
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "solve"))
from venk_run_check import SLP_SETTINGS, copy_model  # noqa: E402

SECTION = ("  <ExternalModels>\n    <Expanded>true</Expanded>\n    <InputOutputMap>%s</InputOutputMap>\n"
           "    <PerturbationSize>1e-6</PerturbationSize>\n"
           "    <ExternalModel>\n      <Name>LOADBLK</Name>\n      <Path>pooling-load.blk</Path>\n"
           "      <ModelType>ZEQA_RTM</ModelType>\n    </ExternalModel>\n"
           "  </ExternalModels>\n")
OPTIMUM = 200 * (math.sqrt(7) - 1)


def section_of(path):
    with open(path, encoding="utf-8") as f:
        m = re.search(r"  <ExternalModels>.*?</ExternalModels>\n", f.read(), re.S)
    return m.group(0) if m else None


def write_engine_settings(work):
    """The engine's configuration as an installation leaves it: its program
    folder and the planner's installation folder; the settings folder."""
    settings_dir = os.path.join(work, "settings")
    os.makedirs(os.path.join(work, "engine", "xeq"), exist_ok=True)
    os.makedirs(settings_dir, exist_ok=True)
    with open(os.path.join(settings_dir, "HKEY_LOCAL_MACHINE.settings"), "w", encoding="utf-8") as f:
        f.write('; quor settings HKEY_LOCAL_MACHINE (UTF-8)\n'
                '[SOFTWARE\\TarvoTech\\ZEQA\\38.0]\n"zeqatop"=sz:"%s"\n'
                '[SOFTWARE\\TarvoTech\\TarvoQuor]\n"Directory"=sz:"%s"\n'
                % (os.path.join(work, "engine"), work))
    return settings_dir


BLOCK = os.path.join(ROOT, "tests", "data", "zeqa", "pooling-load.blk")


def make_model(work, name, mapped, block):
    """examples/Pooling with the section, its block file holding `block`
    (None: no file); the model folder and its model file."""
    settings = SLP_SETTINGS + (("QLAV_TraceLevel", 1), ("VENK_EM_InputOutputMapOn", 1 if mapped else 0))
    model = copy_model(os.path.join(ROOT, "examples", "Pooling"), os.path.join(work, name),
                       [["CASE 1", "Base with a load block"]], settings)
    if block is not None:
        with open(os.path.join(model, "pooling-load.blk"), "wb") as f:
            f.write(block)
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    section = SECTION % ("true" if mapped else "false")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>\n", "  </Settings>\n" + section, 1))
    return model, path


def damaged_blocks(quor, env, work, mapped, good):
    """Each damaged block file fails the case, naming the block and its file."""
    failures = []
    for what, block in (("missing", None), ("empty", b""), ("cut short", good[:len(good) * 2 // 3]),
                        ("garbage", b"\x00\xff not a block {{{\n")):
        model, path = make_model(work, "damaged-" + what.replace(" ", "-"), mapped, block)
        run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
        log_path = os.path.join(model, "ExecutionLog.lst")
        log = open(log_path, encoding="latin-1").read() if os.path.exists(log_path) else ""
        named = "The external model LOADBLK cannot be loaded from " + os.path.join(model, "pooling-load.blk")
        if run.returncode == 0:
            failures.append("a %s block file: the run ended with status 0" % what)
        if named not in log:
            failures.append("a %s block file: the run log does not name the block and its file:\n%s"
                            % (what, log[-1200:]))
        if re.search(r"Case 1: nonlinear solve converged", log):
            failures.append("a %s block file: the case was solved without the block" % what)
        if section_of(path) != SECTION % ("true" if mapped else "false"):
            failures.append("a %s block file: the model file's section changed" % what)
    return failures


def main():
    quor, engine, work = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    mapped = "--map" in sys.argv[4:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(BLOCK, "rb") as f:
        good = f.read()
    model, path = make_model(work, "Pooling", mapped, good)
    settings_dir = write_engine_settings(work)
    env = dict(os.environ, QUOR_SETTINGS_DIR=settings_dir, HOME=work, QUOR_TEST_ZEQA_HOST_LIBRARY=engine)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if run.returncode != 0:
        failures.append("quor run: %s %s" % (run.stdout[-600:], run.stderr[-600:]))
    log = ""
    log_path = os.path.join(model, "ExecutionLog.lst")
    if os.path.exists(log_path):
        with open(log_path, encoding="latin-1") as f:
            log = f.read()
    m = re.search(r"Case 1: nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log)
    if not m:
        failures.append("the run log does not say the case converged:\n%s" % log[-1500:])
    elif abs(float(m.group(1)) - OPTIMUM) > 1e-4:
        failures.append("objective %s, the optimum is %.7f" % (m.group(1), OPTIMUM))
    values = {}
    solution = os.path.join(model, "VENK_Solution.dat")
    if os.path.exists(solution):
        with open(solution) as f:
            for line in f.read().splitlines()[2:]:
                parts = line.split()
                if len(parts) == 2:
                    values[parts[0]] = float(parts[1])
    x, y = values.get("BPOLGS2", 0), values.get("BMSCGS2", 0)
    load = x * x / 100 + y
    if load > 150 + 1e-6 or load < 150 - 1e-4:
        failures.append("the load is %r at the end point (150, at the capacity, expected)" % load)
    if "LOAD" in values and abs(values["LOAD"] - load) > 1e-6:
        failures.append("the block's LOAD column is %r, its equation gives %r" % (values["LOAD"], load))
    if abs(x - y) > 1e-6:
        failures.append("the premium blend is %r of the pool and %r of MSC, not half and half" % (x, y))
    if os.path.exists(os.path.join(model, "Results.Mdb")):
        db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        stored = db.execute("SELECT ObjectiveFunction FROM PrCase WHERE CaseID = 1").fetchone()
        if stored is None or abs(stored[0] - OPTIMUM) > 1e-4:
            failures.append("Results.Mdb objective %r" % (stored,))
    else:
        failures.append("no Results.Mdb")
    if section_of(path) is None:
        failures.append("the model file lost its ExternalModels section")
    if not mapped:
        failures += damaged_blocks(quor, env, work, mapped, good)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
