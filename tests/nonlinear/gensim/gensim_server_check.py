#!/usr/bin/env python3
"""A whole nonlinear run with a simulation-interface server
(tests/data/gensim/README.md): the pooling model with the user equation ULIM
of gensim_run_check.py and a user-program server (a python3 program) that is
given the activity of BMSCGS2 and hands back the cost coefficient of MSC in
the objective (row OBJFN, column PURCMSC) as the model states it, -10. The
server runs inside the solve whenever its input changes; the case still
converges to the analytic optimum 200 (sqrt(7) - 1); the server's last input
file holds the end point's activity; the simulation-interface listing has
its pass lines and the server's message. (The recursion's LP passes run the
server too; the engine has no value for the tag and hands the program an
empty input file, after which it writes only the coefficient.)

  gensim_server_check.py QUOR WORK
Exit status 0 when every check holds; the failures are printed.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "solve"))
sys.path.insert(0, HERE)
from venk_run_check import SLP_SETTINGS, copy_model  # noqa: E402
from gensim_run_check import EQUATION, OPTIMUM  # noqa: E402

SERVER = ("  <Servers>\n    <Server><SpreadSheetFile>costsrv.xlsx[COST]</SpreadSheetFile>"
          "<ServerType>1</ServerType><Program>costsrv.py</Program><Enabled>1</Enabled></Server>\n"
          "  </Servers>\n")

PROGRAM = """#!/usr/bin/env python3
values = {}
for line in open("costsrv_COST_Inp.txt"):
    if line[16:].strip():
        values[line[:16].rstrip()] = float(line[16:])
with open("costsrv_COST_Out.txt", "w") as out:
    if "ACT:BMSCGS2" in values:
        out.write("MESSAGE   cost server at BMSCGS2 %.4f\\n" % values["ACT:BMSCGS2"])
    out.write("%-9s %-9s %s\\n" % ("OBJFN", "PURCMSC", "-10"))
"""


def sheet_xml(rows):
    cells = []
    for r, row in enumerate(rows, 1):
        line = []
        for c, text in enumerate(row):
            ref = "%s%d" % ("ABC"[c], r)
            line.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text))
        cells.append('<row r="%d">%s</row>' % (r, "".join(line)))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            "<sheetData>%s</sheetData></worksheet>" % "".join(cells))


def write_tables(path):
    """The server's tables: sheet COST (Tag) and COST_Output (Row, Column)."""
    sheets = [("COST", [["Tag"], ["ACT:BMSCGS2"]]),
              ("COST_Output", [["Row", "Column"], ["OBJFN", "PURCMSC"]])]
    ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
                   "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
                           'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % i
                           for i in range(1, len(sheets) + 1)) + "</Types>")
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                   "</Relationships>" % ns)
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="%s"><sheets>%s</sheets></workbook>'
                   % (ns, "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i, i)
                                  for i, (name, _) in enumerate(sheets, 1))))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
                   "</Relationships>"
                   % "".join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                             % (i, ns, i) for i in range(1, len(sheets) + 1)))
        for i, (_, rows) in enumerate(sheets, 1):
            z.writestr("xl/worksheets/sheet%d.xml" % i, sheet_xml(rows))


def main():
    quor, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = copy_model(os.path.join(ROOT, "examples", "Pooling"), os.path.join(work, "Pooling"),
                       [["CASE 1", "Base with a user equation and a server"]],
                       SLP_SETTINGS + (("QLAV_TraceLevel", 2),))
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>\n", "  </Settings>\n" + EQUATION + SERVER, 1))
    write_tables(os.path.join(model, "costsrv.xlsx"))
    program = os.path.join(model, "costsrv.py")
    with open(program, "w") as f:
        f.write(PROGRAM)
    os.chmod(program, 0o755)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    run = subprocess.run([quor, "run", model], capture_output=True, text=True, env=env, cwd=work)
    failures = []
    if run.returncode != 0:
        failures.append("quor run: %s %s" % (run.stdout[-400:], run.stderr[-400:]))
    with open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1") as f:
        log = f.read()
    m = re.search(r"Case 1: nonlinear solve converged after \d+ major iterations, objective (-?[0-9.]+)", log)
    if not m:
        failures.append("the run log does not say the case converged")
    elif abs(float(m.group(1)) - OPTIMUM) > 1e-4:
        failures.append("objective %s, the optimum is %.7f" % (m.group(1), OPTIMUM))
    values = {}
    with open(os.path.join(model, "VENK_Solution.dat")) as f:
        for line in f.read().splitlines()[2:]:
            name, value = line.split()
            values[name] = float(value)
    x = values.get("BMSCGS2", 0)
    try:
        with open(os.path.join(model, "costsrv_COST_Inp.txt")) as f:
            sent = f.read()
        m = re.match(r"ACT:BMSCGS2\s+([-+0-9.e]+)", sent)
        if not m or abs(float(m.group(1)) - x) > 1e-4 * max(1, abs(x)):
            failures.append("the server's last input %r is not the end point's BMSCGS2 %r" % (sent, x))
    except OSError as e:
        failures.append("costsrv_COST_Inp.txt: %s" % e)
    listing = ""
    for name in os.listdir(model):
        if name.startswith("QUOR-SI-Warnings"):
            with open(os.path.join(model, name), encoding="latin-1") as f:
                listing += f.read()
    for needed in ("PASS: ", "cost server at BMSCGS2", "  Tag: ACT:BMSCGS2  Value: "):
        if needed not in listing:
            failures.append("the simulation-interface listing lacks %r" % needed)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
