#!/usr/bin/python3
"""Solves the twin of the older-layout example (legacy.mod) with glpsol for
each case of README.md and writes expected.txt: per case its line
"case NAME PARAMETER VALUE", then the objective and the activities under the
names the generated matrix uses."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [("base", "-", "-"), ("brent", "brt_cost", 66), ("capacity", "cdu_max", 120)]


def main():
    with open(os.path.join(HERE, "expected.txt"), "w", newline="\n") as f:
        f.write("# The older-layout example (examples/Legacy) per case: legacy.mod solved by\n"
                "# glpsol, written by make_expected.py.\n")
        for name, param, value in CASES:
            with tempfile.TemporaryDirectory() as tmp:
                data = os.path.join(tmp, "case.dat")
                with open(data, "w") as d:
                    d.write("data;\n" + ("param %s := %s;\n" % (param, value) if param != "-" else "") + "end;\n")
                out = subprocess.run(["glpsol", "-m", os.path.join(HERE, "legacy.mod"), "-d", data],
                                     check=True, capture_output=True, text=True).stdout
            if "OPTIMAL LP SOLUTION FOUND" not in out:
                raise SystemExit("glpsol found no optimum for " + name)
            f.write("case %s - - - - %s %s\n" % (name, param, value))
            for line in out.splitlines():
                parts = line.split()
                if len(parts) == 2 and (parts[0] == "objective" or parts[0].isupper()):
                    f.write(line + "\n")


if __name__ == "__main__":
    main()
