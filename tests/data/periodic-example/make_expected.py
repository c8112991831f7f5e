#!/usr/bin/python3
"""Writes expected.txt: the optimum of the periodic example's twin
(periodic.mod) for each of the example's five cases, solved by glpsol, each
objective confirmed by cbc on the same matrix (the crude of period 2 is an
integer decision). Runs with the system's python3, glpsol and cbc."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [("1", "Base", ""),
         ("2", "Gasoline at 85 in February", "param price2 := 85;"),
         ("3", "Crude unit at most 70 in February", "param cap2 := 70;"),
         ("4", "Diesel closing target 150 in March", "param targ3 := 150;"),
         ("5", "Cutter stock at 45", "param cut_cost := 45;")]


def case_model(tmp, change):
    text = open(os.path.join(HERE, "periodic.mod")).read()
    head, tail = text.rsplit("end;", 1)
    path = os.path.join(tmp, "case.mod")
    with open(path, "w") as f:
        f.write(head + change + "\nend;" + tail)
    return path


def cbc_objective(tmp, model):
    mps = os.path.join(tmp, "case.mps")
    subprocess.run(["glpsol", "-m", model, "--check", "--wfreemps", mps], check=True, capture_output=True)
    out = subprocess.run(["cbc", mps, "-max", "-solve", "-quit"], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Objective value:"):
            return float(line.split(":")[1])
    raise SystemExit("cbc found no optimum:\n" + out)


def main():
    lines = ["# The periodic example per case: periodic.mod solved by glpsol (the",
             "# objective confirmed by cbc), written by make_expected.py."]
    with tempfile.TemporaryDirectory() as tmp:
        for number, title, change in CASES:
            model = case_model(tmp, change)
            out = subprocess.run(["glpsol", "-m", model], check=True, capture_output=True, text=True).stdout
            if "INTEGER OPTIMAL SOLUTION FOUND" not in out:
                raise SystemExit("glpsol found no optimum for case " + number + ":\n" + out)
            values = [l for l in out.splitlines() if l and l.split()[0].isupper() or l.startswith("objective")]
            values = [l for l in values if len(l.split()) == 2]
            objective = float(values[0].split()[1])
            other = cbc_objective(tmp, model)
            if abs(other - objective) > 1e-6 * abs(objective):
                raise SystemExit("case %s: glpsol %.10g, cbc %.10g" % (number, objective, other))
            lines.append("# " + title)
            lines.append("case %s - - - - - -" % number)
            lines.extend(values)
    with open(os.path.join(HERE, "expected.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
