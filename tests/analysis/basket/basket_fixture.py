"""The refinery with five crudes of tests/data/analysis/basket/README.md,
built from examples/Refinery, and the matrix twins of its runs: the LP the
engine generated (MPSPROB.MPS) read back, written as a CPLEX LP file for
glpsol and cbc with crudes shut or with the big-M form of the basket
question."""
import os
import re
import subprocess
import sys
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from example_inputs import copy_inputs  # noqa: E402

CRUDES = ["LCR", "HCR", "MCR", "XCR", "WCR"]
BUY = [["ROWNAMES", "TEXT", "COST", "MIN", "MAX"],
       ["LCR", "Light sweet crude", 80, None, 90],
       ["HCR", "Heavy sour crude", 70, None, 100],
       ["MCR", "Medium crude", 76, None, 80],
       ["XCR", "Extra-heavy crude", 60, None, 60],
       ["WCR", "Wide light crude", 88, None, 50]]
YIELDS = {"LCR": [0.03, 0.10, 0.17, 0.13, 0.22, 0.24, 0.10],
          "HCR": [0.015, 0.06, 0.11, 0.10, 0.19, 0.26, 0.26],
          "MCR": [0.02, 0.08, 0.14, 0.12, 0.20, 0.25, 0.18],
          "XCR": [0.01, 0.04, 0.09, 0.08, 0.17, 0.27, 0.33],
          "WCR": [0.035, 0.12, 0.18, 0.14, 0.22, 0.21, 0.08]}
STREAMS = ["BUT", "LNA", "HNA", "KER", "LGO", "VGO", "RES"]
UTILITIES = {"LCR": (0.018, 0.0015, 0.01, -0.6), "HCR": (0.02, 0.0018, 0.012, -0.7)}


def scdu_rows(crudes=CRUDES, yields=YIELDS):
    rows = [["ROWNAMES", "TEXT"] + crudes]
    for c in crudes:
        rows.append(["VBAL" + c, c + " feed"] + [1 if d == c else None for d in crudes])
    for k, s in enumerate(STREAMS):
        rows.append(["VBAL" + s, s] + [-yields[c][k] for c in crudes])
    rows.append(["CCAPCDU", "Crude unit capacity"] + [1] * len(crudes))
    for k, (name, text) in enumerate([("UBALFUL", "Fuel"), ("UBALPOW", "Power"), ("UBALSTM", "Steam"),
                                      ("OBJFN", "Operating cost")]):
        rows.append([name, text] + [UTILITIES.get(c, UTILITIES["LCR"])[k] for c in crudes])
    return rows


def column_letters(j):
    s = ""
    j += 1
    while j:
        j, r = divmod(j - 1, 26)
        s = chr(65 + r) + s
    return s


def sheet_xml(rows):
    out = []
    for i, row in enumerate(rows):
        cells = []
        for j, v in enumerate(row):
            if v is None:
                continue
            ref = "%s%d" % (column_letters(j), i + 1)
            if isinstance(v, str):
                cells.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(v)))
            else:
                cells.append('<c r="%s"><v>%r</v></c>' % (ref, v))
        out.append('<row r="%d">%s</row>' % (i + 1, "".join(cells)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns='
            '"http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>'
            % "".join(out))


def replace_sheets(path, sheets):
    """Rewrites the named sheets of the workbook with the rows given."""
    with zipfile.ZipFile(path) as z:
        items = [(i, z.read(i)) for i in z.infolist()]
    wb = dict((i.filename, d) for i, d in items)["xl/workbook.xml"].decode()
    rels = dict((i.filename, d) for i, d in items)["xl/_rels/workbook.xml.rels"].decode()
    targets = {}
    for rel in re.findall(r"<Relationship [^>]*>", rels):
        rid = re.search(r'Id="([^"]+)"', rel).group(1)
        targets[rid] = re.search(r'Target="([^"]+)"', rel).group(1)
    files = {}
    for tag in re.findall(r"<sheet [^>]*>", wb):
        name = re.search(r'name="([^"]+)"', tag).group(1)
        rid = re.search(r'r:id="([^"]+)"', tag).group(1)
        t = targets[rid].lstrip("/")
        files["xl/" + t if not t.startswith("xl/") else t] = name
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for info, data in items:
            name = files.get(info.filename)
            out.writestr(info, sheet_xml(sheets[name]).encode() if name in sheets else data)


def add_to_model(model, tables=(), settings=()):
    path = os.path.join(model, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    added_tables = "".join("    <Table>\n      <Name>%s</Name>\n      <File>%s</File>\n      <Enabled>1</Enabled>\n"
                           "      <TableType>%d</TableType>\n    </Table>\n" % t for t in tables)
    added = "".join("    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n"
                    % (n, escape(str(v))) for n, v in settings)
    text = text.replace("  </Tables>", added_tables + "  </Tables>", 1)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>", added + "  </Settings>", 1))


def quoted_names(names):
    return "".join('"%s" ' % n for n in names).replace('"', "@@@")


def generated_crudes(count):
    """`count` crudes C01, C02, ... between the light and the heavy crude of
    the example: yields, cost and availability spread by a fixed rule."""
    crudes, buy, yields = [], [BUY[0]], {}
    for i in range(count):
        name = "C%02d" % (i + 1)
        t = (i * 37 % count) / max(1, count - 1)  # heaviness, 0 light to 1 heavy
        light, heavy = YIELDS["LCR"], YIELDS["HCR"]
        yields[name] = [round(a + t * (b - a), 4) for a, b in zip(light, heavy)]
        buy.append([name, "Generated crude %d" % (i + 1), round(82 - 14 * t + (i % 5) * 0.7, 2), None,
                    round(150.0 * 3 / count + (i % 3), 2)])
        crudes.append(name)
    return crudes, buy, yields


def make_refinery(work, case_rows, settings, crudes=None):
    """The five-crude refinery (or the generated crudes: (names, BUY rows,
    yields)) in WORK/Refinery with the CASE rows and settings."""
    model = os.path.join(work, "Refinery")
    copy_inputs(os.path.join(ROOT, "examples", "Refinery"), model)
    names, buy, yields = crudes if crudes else (CRUDES, BUY, YIELDS)
    replace_sheets(os.path.join(model, "Refinery.xlsx"), {"BUY": buy})
    replace_sheets(os.path.join(model, "Submodels.xlsx"), {"SCDU": scdu_rows(names, yields)})
    tables = []
    if case_rows:
        replace_sheets(os.path.join(model, "Cases.xlsx"), {"CASE": case_rows})
        tables.append(("CASE", "Cases.xlsx[CASE]", 5))
    add_to_model(model, tables, (("UseQlavOn", 1), ("QLAV_MaxIterations", 300)) + tuple(settings))
    return model


# ---- The LP the engine generated, read back ---------------------------------

class Lp:
    def __init__(self):
        self.rows = {}      # name -> kind N, E, L, G
        self.order = []
        self.rhs = {}
        self.ranges = {}
        self.cols = {}      # name -> {row: coef}
        self.colorder = []
        self.lo = {}
        self.up = {}
        self.objective = None

    def copy(self):
        c = Lp()
        c.rows, c.order, c.rhs, c.ranges = dict(self.rows), list(self.order), dict(self.rhs), dict(self.ranges)
        c.cols = {k: dict(v) for k, v in self.cols.items()}
        c.colorder, c.lo, c.up, c.objective = list(self.colorder), dict(self.lo), dict(self.up), self.objective
        return c


def read_mps(path):
    lp = Lp()
    section = None
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.strip() or line.startswith("*"):
                continue
            if not line[0].isspace():
                section = line.split()[0]
                continue
            t = line.split()
            if section == "ROWS":
                lp.rows[t[1]] = t[0]
                lp.order.append(t[1])
                if t[0] == "N" and lp.objective is None:
                    lp.objective = t[1]
            elif section == "COLUMNS":
                if "'MARKER'" in t:
                    continue
                if t[0] not in lp.cols:
                    lp.cols[t[0]] = {}
                    lp.colorder.append(t[0])
                for k in range(1, len(t) - 1, 2):
                    lp.cols[t[0]][t[k]] = float(t[k + 1])
            elif section in ("RHS", "RANGES"):
                for k in range(1, len(t) - 1, 2):
                    (lp.rhs if section == "RHS" else lp.ranges)[t[k]] = float(t[k + 1])
            elif section == "BOUNDS":
                kind, col = t[0], t[2]
                v = float(t[3]) if len(t) > 3 else 0.0
                if kind == "UP":
                    lp.up[col] = v
                elif kind == "LO":
                    lp.lo[col] = v
                elif kind == "FX":
                    lp.lo[col] = lp.up[col] = v
                elif kind == "FR":
                    lp.lo[col] = None
                elif kind == "MI":
                    lp.lo[col] = None
                elif kind == "PL":
                    lp.up[col] = None
    return lp


def write_mps(lp, path, objective=None, extra_rows=(), binaries=()):
    """Free MPS of the LP: `objective` (a dict column -> coefficient) becomes
    the first N row GOAL when given (the matrix objective stays as a free
    row); `extra_rows` are (name, {column: coef}, kind E/L/G, rhs);
    `binaries` are new integer columns between 0 and 1."""
    rows = []
    coefs = {c: dict(v) for c, v in lp.cols.items()}
    kinds = dict(lp.rows)
    rhs = dict(lp.rhs)
    if objective is not None:
        rows.append(("N", "GOAL"))
        kinds["GOAL"] = "N"
        for c, v in objective.items():
            coefs.setdefault(c, {})["GOAL"] = v
    rows += [(lp.rows[r], r) for r in lp.order]
    for name, terms, kind, value in extra_rows:
        rows.append((kind, name))
        rhs[name] = value
        for c, v in terms.items():
            coefs.setdefault(c, {})[name] = v
    out = ["NAME TWIN", "ROWS"] + [" %s %s" % r for r in rows] + ["COLUMNS"]
    for c in lp.colorder:
        for r, v in coefs.get(c, {}).items():
            out.append("    %s %s %.17g" % (c, r, v))
    if binaries:
        out.append("    MARKER 'MARKER' 'INTORG'")
        for b in binaries:
            for r, v in coefs.get(b, {}).items():
                out.append("    %s %s %.17g" % (b, r, v))
        out.append("    MARKER 'MARKER' 'INTEND'")
    out.append("RHS")
    for r, v in rhs.items():
        out.append("    RHS1 %s %.17g" % (r, v))
    out.append("RANGES")
    for r, v in lp.ranges.items():
        out.append("    RNG1 %s %.17g" % (r, v))
    out.append("BOUNDS")
    for c in lp.colorder:
        lo, up = lp.lo.get(c, 0.0), lp.up.get(c)
        if lo is not None and up is not None and lo == up:
            out.append(" FX BND1 %s %.17g" % (c, lo))
            continue
        if lo is None:
            out.append(" MI BND1 %s" % c)
        elif lo != 0.0:
            out.append(" LO BND1 %s %.17g" % (c, lo))
        if up is not None:
            out.append(" UP BND1 %s %.17g" % (c, up))
    for b in binaries:
        out.append(" UP BND1 %s 1" % b)
    out.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def report_mismatches(report_path, db):
    """What the analysis report workbook (AnalysisID, AnalysisName, Text,
    Value, OBJFN and a column per variable from row 7) holds unlike the
    analysis tables of the results database `db`: a list of texts."""
    out = []
    close = lambda a, b: a is not None and b is not None and abs(a - b) <= 1e-6 * max(1.0, abs(a), abs(b))  # noqa
    cells = read_xlsx_cells(report_path)
    header = [cells.get((6, c)) for c in range(5)]
    if header != ["AnalysisID", "AnalysisName", "Text", "Value", "OBJFN"]:
        out.append("report heading %s" % header)
    q = lambda sql: db.execute(sql).fetchall()  # noqa: E731
    analyses = q("SELECT AnalysisID, AnalysisName, Text, Value FROM PrAnalysis ORDER BY AnalysisID")
    variables = {n: v for n, v in q("SELECT VariableID, Name FROM PrAnalysisVariable")}
    names = [cells.get((6, c)) for c in range(5, 5 + len(variables))]
    if sorted(names) != sorted(variables.values()):
        out.append("report variables %s, the tables' %s" % (names, sorted(variables.values())))
    activity = {(a, variables[v]): x for a, v, x in q("SELECT AnalysisID, VariableID, Activity FROM "
                                                      "PrAnalysisVariableResult")}
    for i, (aid, name, text, value) in enumerate(analyses):
        row = 7 + i
        if cells.get((row, 1)) != name or not close(cells.get((row, 3)), value):
            out.append("report row %d: %s against %s" % (row, [cells.get((row, c)) for c in range(4)], (name, value)))
        for c, n in enumerate(names):
            if not close(cells.get((row, 5 + c)), activity.get((aid, n))):
                out.append("report %s of %s: %s against %s" % (n, name, cells.get((row, 5 + c)), activity.get((aid, n))))
    return out


def held_twin(model, work, percent):
    """The generated LP of the model, glpsol's optimum t0 on it and the row
    HOLD that keeps the margin within `percent` of t0: (lp, path, t0, hold)."""
    lp = read_mps(os.path.join(model, "MPSPROB.MPS"))
    obj = {c: v[lp.objective] for c, v in lp.cols.items() if lp.objective in v}
    path = os.path.join(work, "twin.mps")
    write_mps(lp, path)
    t0 = glpsol(path)
    return lp, path, t0, [("HOLD", obj, "G", t0 - percent / 100 * abs(t0) - 1e-4)]


def glpsol(mps_path, maximize=True):
    """The optimum of a free MPS file, or None when it has none."""
    r = subprocess.run(["glpsol", "--freemps", mps_path, "--max" if maximize else "--min"],
                       capture_output=True, text=True)
    if "OPTIMAL LP SOLUTION FOUND" not in r.stdout:
        return None
    m = re.findall(r"obj = *([-+0-9.eE]+)", r.stdout)
    return float(m[-1]) if m else None


def cbc_count(mps_path):
    """The optimum of the (minimised) integer program, or None."""
    r = subprocess.run(["cbc", mps_path, "-min", "-solve", "-quit"], capture_output=True, text=True)
    m = re.search(r"Objective value:\s*([-+0-9.eE]+)", r.stdout)
    if "Optimal" not in r.stdout or m is None:
        return None
    return float(m.group(1))


def read_xlsx_cells(path):
    """The first sheet of an .xlsx workbook: {(row, column): value}, both from
    0, numbers as floats and texts as strings."""
    with zipfile.ZipFile(path) as z:
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in re.findall(r"<si>(.*?)</si>", z.read("xl/sharedStrings.xml").decode(), re.S):
                strings.append("".join(re.findall(r"<t[^>]*>([^<]*)</t>", si)))
        sheet = sorted(n for n in z.namelist() if n.startswith("xl/worksheets/sheet"))[0]
        text = z.read(sheet).decode()
    cells = {}
    for attrs, body in re.findall(r"<c ([^>]*?)(?:/>|>(.*?)</c>)", text, re.S):
        ref = re.search(r'r="([A-Z]+)([0-9]+)"', attrs)
        column = 0
        for ch in ref.group(1):
            column = column * 26 + ord(ch) - 64
        key = (int(ref.group(2)) - 1, column - 1)
        v = re.search(r"<v>([^<]*)</v>", body or "")
        t = re.search(r"<t[^>]*>([^<]*)</t>", body or "")
        if 't="s"' in attrs and v:
            cells[key] = strings[int(v.group(1))]
        elif t:
            cells[key] = t.group(1)
        elif v:
            cells[key] = float(v.group(1))
    return cells
