#!/usr/bin/python3
"""Makes the model folders of the engine library's tests: each folder holds a
QuorModel.qorx listing its tables and one workbook (Tables.xlsx) written with
openpyxl, one sheet per table.

  netlib  - Netlib LP problems given only as ROWS and BOUNDS tables: every
            matrix row a ROWS row (E/L/G + number), every column a ROWS
            column (X + number), the objective negated under OBJFN (the
            engine maximises), right-hand sides under RHS, bounds in BOUNDS.
  tiny    - a two-column LP of the same form, small enough to check by hand.
  standard - a small refinery in the standard model's tables (crude purchase,
            a distillation and a reformer submodel with capacities and a
            utility, a specification blend with a volume and a weight-blended
            quality and a scaled quality, a formula blend, product sales); its
            MathProg twin standard.mod, written separately from the same
            statement, is solved by glpsol for the base and for one change of
            each kind, and the optima are kept in standard-expected.csv.
  standard-sale-limit - a crude unit whose gasoline sale has a MAX (SELL)
            and whose crude is held by a user row (ROWS LCRD): the MAX binds
            at 10 (the case is limited by its MIN/MAX bounds) and, raised to
            1000, leaves the optimum to the user row (it is not).
  standard-limits - the same refinery with process limits (PROCLIM and the
            submodels' Z rows); the twin's limits are set by data, the optima
            of the base and of a changed limit kept in limits-expected.csv.
  standard-limits-penalty - the same with the limits broken at a penalty
            (PROCLIM PENALTY), its optima in limits-penalty-expected.csv.
  standard-blender - the same refinery with a blender and a pump capacity
            (BLNCAP), its optima in blender-expected.csv likewise.
  standard-weight - a refinery that keeps its books by weight (VOLBASIS 0):
            a crude bought by weight and one by volume, yields given on
            weight and on volume, a sale by volume and one marked WGT, a
            specification and a formula blend, a pump (BLNCAP) of a stream
            kept by weight; its twin weight.mod (data
            weight.dat) is solved by glpsol for the base and two cases, and
            the optima with their activities are kept in weight-expected.txt.
  standard-pool-weight - the standard refinery with a pool of gasoline
            components sold by weight and blended under a sulphur limit by
            weight: the pool's specific gravity is recursed.
  standard-cut-quality - the standard refinery with two crudes whose light
            naphtha's octane is each crude's own (a quality row IRONLNA of the
            crude unit), recursed; `standard-cut-quality-errors` holds the
            quality rows that cannot stand.
  standard-mip - the standard refinery as a mixed-integer model: crude
            bought in whole units (BUY PRIORITY), a reformer that is idle or
            runs between a minimum and its capacity (MIP LBD/UBD), a diesel
            licence (a binary column of ROWS, MIP BV with ORDER and UPDN) and
            diesel or fuel oil sold, never both (a special ordered set); its
            twin mip.mod (data standard.dat) is solved by glpsol for the base
            and a case, the optima with their activities kept in
            mip-expected.txt. `standard-mip-errors` holds a fault of each
            kind the MIP table can have.
  standard-blending - the refinery making two gasolines: a product group of
            both (GROUPS) with a sales limit and an octane specification, a
            vapour pressure blended by its index (INDEX), a bonus of butane
            in premium (PBONUS), a reformate target with penalties
            (BLNTARG) and diesel and fuel oil sold in a ratio (RATIO); its
            twin blending.mod (data blending.dat) is solved by glpsol for the
            base and a case per table, kept in blending-expected.txt.
            `standard-blending-errors` holds a fault of each kind these
            tables can have.
            `standard-blending-interact` adds an octane interaction of
            reformate with light naphtha (INTERACT), and
            `standard-blending-additive` an octane additive (ADDITIVE,
            ADDLEVS), both recursed to a tight tolerance;
            `standard-blending-weight-gains` a sulphur interaction and a
            sulphur additive, on a quality blended by weight.

Usage: make_engine_models.py [NETLIB_DIR]   (default: tests/data/netlib)
The folders are written under tests/data/engine/models/.
"""
import gzip
import os
import sys
from xml.sax.saxutils import escape

from openpyxl import Workbook

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
MODELS = os.path.join(HERE, "models")
NETLIB_PROBLEMS = ["afiro", "sc50a", "sc50b", "adlittle", "blend", "share2b", "stocfor1"]


def write_model(folder, tables, settings):
    """tables: list of (name, kind, rows) with rows a list of cell lists."""
    os.makedirs(folder, exist_ok=True)
    wb = Workbook()
    wb.remove(wb.active)
    for name, _kind, rows in tables:
        ws = wb.create_sheet(name)
        for row in rows:
            ws.append(row)
    wb.save(os.path.join(folder, "Tables.xlsx"))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!--This file is maintained by QUOR.  Do not modify this file!-->",
             "<QuorConfiguration>", "  <Version>18.2.0</Version>", "  <Tables>"]
    for name, kind, _rows in tables:
        lines += ["    <Table>", "      <Name>%s</Name>" % name,
                  "      <File>Tables.xlsx[%s]</File>" % name,
                  "      <Enabled>1</Enabled>", "      <TableType>%d</TableType>" % kind, "    </Table>"]
    lines += ["  </Tables>", "  <Settings>"]
    for key, value in settings:
        lines += ["    <Setting>", "      <Name>%s</Name>" % key,
                  "      <Value>%s</Value>" % escape(str(value)), "    </Setting>"]
    lines += ["  </Settings>", "</QuorConfiguration>", ""]
    with open(os.path.join(folder, "QuorModel.qorx"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def read_free_mps(path):
    """A free-format MPS reader for the Netlib files used here: ROWS,
    COLUMNS (integer markers refused), RHS, RANGES and BOUNDS."""
    opener = gzip.open if path.endswith(".gz") else open
    rows, types, cols, coef = [], {}, [], {}
    rhs, ranges, bounds = {}, {}, {}
    objective = None
    section = None
    with opener(path, "rt") as f:
        for line in f:
            if not line.strip() or line.startswith("*"):
                continue
            if not line[0].isspace():
                section = line.split()[0]
                continue
            p = line.split()
            if section == "ROWS":
                t, name = p[0], p[1]
                if t == "N":
                    if objective is None:
                        objective = name
                    continue
                rows.append(name)
                types[name] = t
            elif section == "COLUMNS":
                if "'MARKER'" in p:
                    raise SystemExit("integer columns are not an LP: " + path)
                c = p[0]
                if not cols or cols[-1] != c:
                    cols.append(c)
                for k in range(1, len(p) - 1, 2):
                    coef[(p[k], c)] = float(p[k + 1])
            elif section in ("RHS", "RANGES"):
                # The set name may be left out (an even number of fields).
                target = rhs if section == "RHS" else ranges
                for k in range(len(p) % 2, len(p) - 1, 2):
                    target[p[k]] = float(p[k + 1])
            elif section == "BOUNDS":
                kind, col = p[0], p[2]
                value = float(p[3]) if len(p) > 3 else None
                lo, up = bounds.get(col, (0.0, None))
                if kind == "UP":
                    up = value
                elif kind == "LO":
                    lo = value
                elif kind == "FX":
                    lo = up = value
                elif kind == "FR":
                    lo, up = None, None
                elif kind == "MI":
                    lo = None
                elif kind == "PL":
                    up = None
                else:
                    raise SystemExit("bound type %s not handled: %s" % (kind, path))
                bounds[col] = (lo, up)
    return objective, rows, types, cols, coef, rhs, ranges, bounds


def number(v):
    return int(v) if float(v).is_integer() and abs(v) < 1e15 else v


def netlib_model(name, source):
    objective, rows, types, cols, coef, rhs, ranges, bounds = read_free_mps(source)
    colname = {c: "X%06d" % (i + 1) for i, c in enumerate(cols)}
    matrix_rows = []  # (engine row name, original row, type, rhs)
    for i, r in enumerate(rows):
        t = types[r]
        b = rhs.get(r, 0.0)
        if r in ranges:
            # A ranged row becomes two rows, one per limit.
            rg = ranges[r]
            if t == "E":
                lo, up = (b, b + rg) if rg >= 0 else (b + rg, b)
            elif t == "L":
                lo, up = b - abs(rg), b
            else:
                lo, up = b, b + abs(rg)
            matrix_rows.append(("G%06d" % (i + 1), r, "G", lo))
            matrix_rows.append(("L%06d" % (i + 1), r, "L", up))
        else:
            matrix_rows.append(("%s%06d" % (t, i + 1), r, t, b))
    header = ["ROWNAMES"] + [colname[c] for c in cols] + ["RHS"]
    table = [header]
    obj = ["OBJFN"] + [number(-coef[(objective, c)]) if (objective, c) in coef else None for c in cols] + [None]
    table.append(obj)
    for engine_name, r, _t, b in matrix_rows:
        table.append([engine_name] + [number(coef[(r, c)]) if (r, c) in coef else None for c in cols] +
                     [number(b) if b != 0 else None])
    tables = [("ROWS", 5, table)]
    if bounds:
        btable = [["ROWNAMES", "MIN", "MAX", "FREE"]]
        for c in cols:
            if c not in bounds:
                continue
            lo, up = bounds[c]
            btable.append([colname[c], None if lo is None or lo == 0 else number(lo),
                           None if up is None else number(up), 1 if lo is None else None])
        tables.append(("BOUNDS", 5, btable))
    write_model(os.path.join(MODELS, "netlib-" + name), tables, [("ModelType", 0)])


def tiny_model():
    # maximise 3 X1 + 2 X2  s.t.  X1 + X2 <= 4,  X1 + 3 X2 <= 6,  X1 <= 3
    # optimum 11 at X1 = 3, X2 = 1
    rows = [["ROWNAMES", "TEXT", "X1", "X2", "RHS"],
            ["OBJFN", "profit", 3, 2, None],
            ["LCAP", "capacity", 1, 1, 4],
            ["LRES", "resource", 1, 3, 6]]
    bounds = [["ROWNAMES", "MIN", "MAX"], ["X1", None, 3]]
    write_model(os.path.join(MODELS, "tiny"), [("ROWS", 5, rows), ("BOUNDS", 5, bounds)], [("ModelType", 0)])


STANDARD_TABLES = [
    ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "MIN", "MAX"],
                ["ANS", "Alaska North Slope", 40, None, 100]]),
    ("UTILBUY", 8, [["ROWNAMES", "TEXT", "COST"],
                    ["POW", "Power", 0.05]]),
    ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"],
                 ["GSL", "Gasoline", 90, None, None],
                 ["DSL", "Diesel", 80, None, None],
                 ["FOL", "Fuel oil", 50, None, None]]),
    ("CAPS", 9, [["ROWNAMES", "TEXT", "MIN", "MAX"],
                 ["CCDU", "Crude unit", None, 80],
                 ["CRFM", "Reformer", None, 15]]),
    ("SUBMODS", 9, [["ROWNAMES", "TEXT"],
                    ["SCDU", "Crude distillation"],
                    ["SRFM", "Reformer"]]),
    ("SCDU", 7, [["ROWNAMES", "TEXT", "ANS"],
                 ["VBALANS", "feed", 1],
                 ["VBALLN", "light naphtha", -0.3],
                 ["VBALHN", "heavy naphtha", -0.2],
                 ["VBALDSL", "distillate", -0.3],
                 ["VBALRES", "residue", -0.2],
                 ["CCAPCDU", "capacity", 1],
                 ["UBALPOW", "power", 0.1],
                 ["OBJFN", "operating cost", -0.5]]),
    ("SRFM", 7, [["ROWNAMES", "TEXT", "HN"],
                 ["VBALHN", "feed", 1],
                 ["VBALRFT", "reformate", -0.85],
                 ["CCAPRFM", "capacity", 1],
                 ["UBALPOW", "power", 2],
                 ["OBJFN", "operating cost", -1]]),
    ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"],
                   ["GSL", "Gasoline", 1],
                   ["FOL", "Fuel oil", None]]),
    ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GSL", "FOL"],
                   ["LN", "light naphtha", 1, None],
                   ["RFT", "reformate", 1, None],
                   ["RES", "residue", None, 0.8],
                   ["DSL", "distillate", None, 0.2]]),
    ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GSL"],
                    ["NRON", "minimum octane", 90],
                    ["XSUL", "maximum sulphur (weight)", 0.015]]),
    ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SPG", "RON", "SUL"],
                    ["LN", "light naphtha", 0.66, 70, 0.02],
                    ["RFT", "reformate", 0.78, 98, 0.001],
                    ["RES", "residue", 0.95, None, 3.5],
                    ["DSL", "distillate", 0.85, None, 0.3]]),
    ("SCALE", 3, [["ROWNAMES", "SCALE"],
                  ["RON", 0.1]]),
]

# One change of each kind: (name, table, row, column, value, MathProg parameter, value).
STANDARD_CASES = [
    ("price", "SELL", "GSL", "PRICE", 95, "price_gsl", 95),
    ("bound", "BUY", "ANS", "MAX", 70, "max_ans", 70),
    ("capacity", "CAPS", "CRFM", "MAX", 12, "cap_rfm", 12),
    ("spec", "BLNSPEC", "NRON", "GSL", 92, "min_ron", 92),
    ("yield", "SCDU", "VBALHN", "ANS", -0.18, "yield_hn", 0.18),
]


def glpsol_objective(model, data_text):
    """The optimum glpsol finds for the model with its data and the case's."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "case.dat")
        out = os.path.join(tmp, "out.txt")
        with open(data, "w") as f:
            f.write(data_text)
        subprocess.run(["glpsol", "-m", model, "-d", os.path.join(HERE, "standard.dat"), "-d", data, "-o", out],
                       check=True, capture_output=True)
        for line in open(out):
            if line.startswith("Objective:"):
                return float(line.split("=")[1].split()[0])
    raise SystemExit("glpsol gave no objective")


def standard_model():
    folder = os.path.join(MODELS, "standard")
    write_model(folder, STANDARD_TABLES, [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    model = os.path.join(HERE, "standard.mod")
    rows = [("base", "", "", "", "", "", "")] + STANDARD_CASES
    with open(os.path.join(HERE, "standard-expected.csv"), "w", newline="\n") as f:
        f.write("case,table,row,column,value,objective\n")
        for name, table, row, column, value, param, pvalue in rows:
            data = "data;\n" + ("param %s := %s;\n" % (param, pvalue) if param else "") + "end;\n"
            f.write("%s,%s,%s,%s,%s,%.10g\n" % (name, table, row, column, value, glpsol_objective(model, data)))


# The standard refinery with process limits: a reformer severity index (1.2
# per unit of reformer feed, between 6 and 16.8), the sulphur into the crude
# unit (0.9 per unit of crude, at most 58.5) and the residue make of the crude
# unit, reported only (no PROCLIM row).
LIMIT_ROWS = {
    "SCDU": [["ZSULCDU", "sulphur into the unit", 0.9], ["ZLIMRES", "residue make", 0.2]],
    "SRFM": [["ZLIMSEV", "severity index", 1.2]],
}
LIMIT_TABLE = ("PROCLIM", 9, [["ROWNAMES", "TEXT", "MIN", "MAX"],
                              ["ZSEV", "Reformer severity index", 6, 16.8],
                              ["ZSULCDU", "Sulphur into the crude unit", None, 58.5]])
LIMIT_PARAMETERS = {"max_sev": 16.8, "min_sev": 6, "max_cdu_sul": 58.5}
LIMIT_CASES = [
    ("limit", "PROCLIM", "ZSULCDU", "MAX", 54, "max_cdu_sul", 54),
]


def limits_model():
    import copy
    tables = []
    for name, kind, rows in STANDARD_TABLES:
        rows = copy.deepcopy(rows)
        rows += LIMIT_ROWS.get(name, [])
        tables.append((name, kind, rows))
    tables.append(LIMIT_TABLE)
    write_model(os.path.join(MODELS, "standard-limits"), tables,
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_expected(os.path.join(HERE, "limits-expected.csv"), LIMIT_PARAMETERS, LIMIT_CASES)


# The same refinery with penalised process limits: the severity index at
# most 12 (at least 6) at 3 a unit beyond, the sulphur into the crude unit at
# least 80 at 2 a unit short; a case raises the severity's penalty.
PENALTY_LIMIT_TABLE = ("PROCLIM", 9, [["ROWNAMES", "TEXT", "MIN", "MAX", "PENALTY"],
                                      ["ZSEV", "Reformer severity index", 6, 12, 3],
                                      ["ZSULCDU", "Sulphur into the crude unit", 80, None, 2]])
PENALTY_LIMIT_PARAMETERS = {"max_sev": 12, "min_sev": 6, "pen_sev": 3, "min_cdu_sul": 80, "pen_cdu_sul": 2}
PENALTY_LIMIT_CASES = [
    ("penalty", "PROCLIM", "ZSEV", "PENALTY", 50, "pen_sev", 50),
]


def penalty_limits_model():
    import copy
    tables = []
    for name, kind, rows in STANDARD_TABLES:
        rows = copy.deepcopy(rows)
        rows += LIMIT_ROWS.get(name, [])
        tables.append((name, kind, rows))
    tables.append(PENALTY_LIMIT_TABLE)
    write_model(os.path.join(MODELS, "standard-limits-penalty"), tables,
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_expected(os.path.join(HERE, "limits-penalty-expected.csv"), PENALTY_LIMIT_PARAMETERS,
                   PENALTY_LIMIT_CASES)


# The standard refinery with a gasoline blender (at most 15, blending cost
# 0.5 per unit) and a reformate pump into the blends (at most 11).
BLENDER_TABLE = ("BLNCAP", 3, [["ROWNAMES", "TEXT", "MIN", "MAX", "COST", "GSL"],
                               ["BGS", "Gasoline blender", None, 15, 0.5, 1],
                               ["RFT", "Reformate pump", None, 11, None, None]])
BLENDER_PARAMETERS = {"max_gsl_blend": 15, "gsl_blend_cost": 0.5, "max_rft_pump": 11}
BLENDER_CASES = [
    ("blender", "BLNCAP", "BGS", "MAX", 16, "max_gsl_blend", 16),
    ("cost", "BLNCAP", "BGS", "COST", 2, "gsl_blend_cost", 2),
]


def write_expected(path, parameters, cases):
    model = os.path.join(HERE, "standard.mod")
    with open(path, "w", newline="\n") as f:
        f.write("case,table,row,column,value,objective\n")
        for name, table, row, column, value, param, pvalue in [("base", "", "", "", "", "", "")] + cases:
            values = dict(parameters, **({param: pvalue} if param else {}))
            data = "data;\n" + "".join("param %s := %s;\n" % kv for kv in values.items()) + "end;\n"
            f.write("%s,%s,%s,%s,%s,%.10g\n" % (name, table, row, column, value, glpsol_objective(model, data)))


def blender_model():
    write_model(os.path.join(MODELS, "standard-blender"), STANDARD_TABLES + [BLENDER_TABLE],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_expected(os.path.join(HERE, "blender-expected.csv"), BLENDER_PARAMETERS, BLENDER_CASES)


WEIGHT_TABLES = [
    ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "MIN", "MAX", "VOL"],
                ["ANS", "Alaska North Slope, by weight", 300, None, 40, None],
                ["BRT", "Brent, by volume", 38, None, 200, 1]]),
    ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX", "VOL", "WGT"],
                 ["GSL", "Gasoline", 760, None, None, None, None],
                 ["DSL", "Diesel, by volume", 80, None, None, 1, None],
                 ["FOL", "Fuel oil", 330, None, None, None, None],
                 ["LPG", "LPG, by weight", 400, None, None, None, 1]]),
    ("CAPS", 9, [["ROWNAMES", "TEXT", "MIN", "MAX"],
                 ["CCDU", "Crude unit", None, 400],
                 ["CRFM", "Reformer", None, 60]]),
    ("SUBMODS", 9, [["ROWNAMES", "TEXT"],
                    ["SCDU", "Crude distillation"],
                    ["SRFM", "Reformer"]]),
    ("SCDU", 7, [["ROWNAMES", "TEXT", "ANS", "BRT"],
                 ["WBALANS", "feed by weight", 1, None],
                 ["VBALBRT", "feed by volume", None, 1],
                 ["WBALLN", "light naphtha", -0.25, None],
                 ["VBALLN", "light naphtha", None, -0.3],
                 ["WBALHN", "heavy naphtha", -0.2, None],
                 ["VBALHN", "heavy naphtha", None, -0.2],
                 ["WBALDSL", "distillate", -0.3, None],
                 ["VBALDSL", "distillate", None, -0.3],
                 ["WBALRES", "residue", -0.25, None],
                 ["VBALRES", "residue", None, -0.2],
                 ["CCAPCDU", "capacity", 6.3, 1],
                 ["OBJFN", "operating cost", -3, -0.5]]),
    ("SRFM", 7, [["ROWNAMES", "TEXT", "HN"],
                 ["VBALHN", "feed", 1],
                 ["VBALRFT", "reformate", -0.85],
                 ["VBALLPG", "LPG", -0.05],
                 ["CCAPRFM", "capacity", 1],
                 ["OBJFN", "operating cost", -1]]),
    ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"],
                   ["GSL", "Gasoline", 1],
                   ["FOL", "Fuel oil", None]]),
    ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GSL", "FOL"],
                   ["LN", "light naphtha", 1, None],
                   ["RFT", "reformate", 1, None],
                   ["RES", "residue", None, 0.8],
                   ["DSL", "distillate", None, 0.2]]),
    ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GSL"],
                    ["NRON", "minimum octane", 90],
                    ["XSUL", "maximum sulphur (weight)", 0.015]]),
    ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SPG", "RON", "SUL"],
                    ["LN", "light naphtha", 0.66, 70, 0.02],
                    ["HN", "heavy naphtha", 0.74, None, None],
                    ["RFT", "reformate", 0.78, 98, 0.001],
                    ["DSL", "distillate", 0.85, None, None],
                    ["RES", "residue", 0.95, None, None]]),
    ("SCALE", 3, [["ROWNAMES", "SCALE"],
                  ["RON", 0.1]]),
    ("BLNCAP", 3, [["ROWNAMES", "TEXT", "MAX"],
                   ["RFT", "Reformate pump, barrels", 45]]),
]

# (name, table, row, column, value, MathProg parameter, value)
WEIGHT_CASES = [
    ("price", "SELL", "DSL", "PRICE", 85, "price_dsl", 85),
    ("yield", "SRFM", "VBALRFT", "HN", -0.80, "yield_rft", 0.80),
]


def glpsol_lines(model, data_files, data_text):
    """The lines the twin prints after its solve (name and value)."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "case.dat")
        with open(data, "w") as f:
            f.write(data_text)
        args = ["glpsol", "-m", model]
        for d in data_files + [data]:
            args += ["-d", d]
        out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    if "OPTIMAL LP SOLUTION FOUND" not in out and "INTEGER OPTIMAL SOLUTION FOUND" not in out:
        raise SystemExit("glpsol found no optimum")
    lines = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and (parts[0] == "objective" or parts[0].isupper()):
            lines.append(line)
    return lines


def write_twin_expected(path, title, model, data_file, cases, more_data=""):
    """The twin's optimum and activities per case, as the tests read them;
    `more_data` is data of every case (parameters of the model's own)."""
    with open(path, "w", newline="\n") as f:
        f.write("# %s per case: %s with\n"
                "# %s solved by glpsol, written by make_engine_models.py.\n"
                "# A case line: name, table, row, column, value of the change (- for the\n"
                "# base), the MathProg parameter and its value; then the optimum and the\n"
                "# activities of the generated matrix's columns.\n"
                % (title, os.path.basename(model), os.path.basename(data_file)))
        for name, table, row, column, value, param, pvalue in [("base", "-", "-", "-", "-", "-", "-")] + cases:
            common = "".join(line + "\n" for line in more_data.splitlines() if not line.startswith("param %s " % param))
            data = ("data;\n" + common + ("param %s := %s;\n" % (param, pvalue) if param != "-" else "") +
                    "end;\n")
            f.write("case %s %s %s %s %s %s %s\n" % (name, table, row, column, value, param, pvalue))
            for line in glpsol_lines(model, [data_file], data):
                f.write(line + "\n")


def weight_model():
    write_model(os.path.join(MODELS, "standard-weight"), WEIGHT_TABLES,
                [("ModelType", 0), ("VOLBASIS", 0), ("VTW", 0.1587)])
    write_twin_expected(os.path.join(HERE, "weight-expected.txt"), "The weight-basis refinery (standard-weight)",
                        os.path.join(HERE, "weight.mod"), os.path.join(HERE, "weight.dat"), WEIGHT_CASES)


def weight_with_errors():
    """The weight-basis refinery with what weight balances do not allow yet
    (SPNA's pool kept by weight recursing its gravity among them)."""
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in WEIGHT_TABLES}
    tables["SUBMODS"][1].append(["SPNA", "naphtha pool"])
    tables["SPNA"] = [7, [["ROWNAMES", "TEXT", "LN", "HN", "PNA"],
                          ["WBALLN", "", 1, None, None],
                          ["WBALHN", "", None, 1, None],
                          ["VBALPNA", "pool make by volume", -1, -1, None],  # SPNA VBALPNA
                          ["RBALPNA", "", -1, -1, 1],
                          ["RSULPNA", "", -999, -999, 999],
                          ["RSPGPNA", "", -999, -999, 999]]]                # SPNA RSPGPNA: gravity by weight
    tables["BLNPROP"][1][2][4] = 0.01                                             # HN's sulphur
    tables["BLNPROP"][1][4][4] = 0.3                                              # DSL's
    tables["BLNPROP"][1][5][4] = 3.5                                              # RES's
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "PGS", "PRN"],
                           ["DSL", "", 1, None],                             # UPOOL DSL PGS: DSL by volume (feeds at its gravity)
                           ["RFT", "", None, 1],
                           ["RES", "", 1, 1],
                           ["RSUL", "", 999, None],
                           ["RRON", "", None, 90]]]                          # UPOOL RRON PRN: RON by volume
    # Gasoline takes the pool kept by weight by volume.                         # BLNMIX PNA GSL
    tables["BLNMIX"][1].append(["PNA", "naphtha pool", 1, None])
    write_model(os.path.join(MODELS, "standard-weight-errors"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 0), ("VTW", 0.1587)])


def weight_pool_model():
    """The weight-basis refinery with pools kept by weight: reformate and
    residue pooled (UPOOL PRS), the naphthas pooled by a submodel (SPNA,
    with an RWBL row), sulphur recursed by weight; nothing takes the pools,
    so the optimum is the refinery's."""
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in WEIGHT_TABLES}
    tables["BLNPROP"][1][5][4] = 3.5                                              # RES's sulphur
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "PRS"],
                           ["RFT", "", 1],
                           ["RES", "", 1],
                           ["RSUL", "", 2]]]
    # A pool submodel of naphthas kept by weight, with its weight balance
    # written out as well (RWBL).
    tables["BLNPROP"][1][2][4] = 0.01                                             # HN's sulphur
    tables["SUBMODS"][1].append(["SPNA", "naphtha pool"])
    tables["SPNA"] = [7, [["ROWNAMES", "TEXT", "LN", "HN", "PNA"],
                          ["WBALLN", "", 1, None, None],
                          ["WBALHN", "", None, 1, None],
                          ["WBALPNA", "pool make by weight", -1, -1, None],
                          ["RBALPNA", "", -1, -1, 1],
                          ["RWBLPNA", "", -1, -1, 1],
                          ["RSULPNA", "", -999, -999, 999]]]
    write_model(os.path.join(MODELS, "standard-weight-pool"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 0), ("VTW", 0.1587)])


def pool_weight_model():
    """The volume-basis refinery with a gasoline pool converted to weight:
    light naphtha and reformate pooled (submodel SPGS, octane recursed), the pool
    sold by weight (a SELL row marked WGT, at most 5 tons) and blended with
    reformate into gasoline under a maximum sulphur by weight, so that the
    pool's specific gravity, which follows its feeds, is recursed too; to a
    tight tolerance. The pool may be bought too, by volume, at a price that
    does not pay."""
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in STANDARD_TABLES}
    sell = tables["SELL"][1]
    sell[0].append("WGT")
    for row in sell[1:]:
        row.append(None)
    sell.append(["PGS", "gasoline pool, by weight", 720, None, 5, 1])
    # Bought by volume and sold by weight: the pool is balanced by volume,
    # the model's basis.
    tables["BUY"][1].append(["PGS", "gasoline pool, by volume", 150, None, 10])
    tables["SUBMODS"][1].append(["SPGS", "gasoline pool"])
    tables["SPGS"] = [7, [["ROWNAMES", "TEXT", "LN", "RFT", "PGS"],
                          ["VBALLN", "", 1, None, None],
                          ["VBALRFT", "", None, 1, None],
                          ["VBALPGS", "pool make", -1, -1, None],
                          ["RBALPGS", "", -1, -1, 1],
                          ["RRONPGS", "", -999, -999, 999]]]
    tables["PGUESS"] = [6, [["ROWNAMES", "TEXT", "RON"],
                            ["PGS", "", 85]]]
    tables["BLNMIX"][1] = [["ROWNAMES", "TEXT", "GSL", "FOL"],
                           ["PGS", "gasoline pool", 1, None],
                           ["RFT", "reformate", 1, None],
                           ["RES", "residue", None, 0.8],
                           ["DSL", "distillate", None, 0.2]]
    tables["BLNSPEC"][1][2][2] = 0.008
    tables["BLNPROP"][1].append(["PGS", "gasoline pool", 0.72, 88, 0.01])
    write_model(os.path.join(MODELS, "standard-pool-weight"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587), ("ATOL", 1e-10), ("RTOL", 1e-12),
                 ("MAXPASS", 60)])


def cut_quality_tables():
    """The standard refinery with two crudes whose light naphtha (LNA) has
    each crude's own octane: the crude unit's quality row IRONLNA."""
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in STANDARD_TABLES}
    tables["BUY"][1].append(["BRT", "Brent", 30, None, 40])
    tables["SCDU"][1] = [["ROWNAMES", "TEXT", "ANS", "BRT"],
                         ["VBALANS", "feed", 1, None],
                         ["VBALBRT", "feed", None, 1],
                         ["VBALLNA", "light naphtha", -0.3, -0.25],
                         ["VBALHN", "heavy naphtha", -0.2, -0.25],
                         ["VBALDSL", "distillate", -0.3, -0.25],
                         ["VBALRES", "residue", -0.2, -0.25],
                         ["IRONLNA", "light naphtha octane", 70, 62],
                         ["CCAPCDU", "capacity", 1, 1],
                         ["UBALPOW", "power", 0.1, 0.1],
                         ["OBJFN", "operating cost", -0.5, -0.5]]
    tables["BLNMIX"][1][1][0] = "LNA"
    tables["BLNPROP"][1][1] = ["LNA", "light naphtha", 0.66, None, 0.02]
    return tables


def cut_quality_model():
    write_model(os.path.join(MODELS, "standard-cut-quality"),
                [(name, kind, rows) for name, (kind, rows) in cut_quality_tables().items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587), ("ATOL", 1e-10), ("RTOL", 1e-12),
                 ("MAXPASS", 60)])


def cut_quality_with_errors():
    """Quality rows that cannot stand: one of six characters, a crude that
    makes the naphtha without its octane, a row of a stream nothing makes."""
    tables = cut_quality_tables()
    rows = tables["SCDU"][1]
    rows[7][3] = None                                                     # SCDU IRONLNA BRT
    rows.append(["IRONLN", "", 70, 62])                                   # SCDU IRONLN
    rows.append(["IRONXYZ", "", 70, 62])                                  # SCDU IRONXYZ
    write_model(os.path.join(MODELS, "standard-cut-quality-errors"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])


def mip_tables():
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in STANDARD_TABLES}
    tables["BUY"] = [8, [["ROWNAMES", "TEXT", "COST", "MIN", "MAX", "PRIORITY"],
                         ["ANS", "Alaska North Slope, whole units", 40, None, 100, 5]]]
    tables["CAPS"][1][1][3] = 77.5
    tables["ROWS"] = [5, [["ROWNAMES", "TEXT", "SELLDSL", "LICDSL"],
                          ["OBJFN", "licence fee", None, -100],
                          ["LDSLLIC", "diesel under the licence", 1, -60]]]
    tables["MIP"] = [5, [["ROWNAMES", "TEXT", "BV", "LBD", "UBD", "ORDER", "UPDN", "SOSSET", "SOSTYPE"],
                         ["LICDSL", "diesel licence", 1, None, None, 10, 1, None, None],
                         ["SRFMHN", "reformer idle or running", None, 8, 15, 3, None, None, None],
                         ["SELLDSL", "diesel", None, None, None, None, None, 1, 1],
                         ["SELLFOL", "or fuel oil", None, None, None, None, None, 1, 1]]]
    return tables


# (name, table, row, column, value, MathProg parameter, value)
MIP_CASES = [
    ("reformer", "MIP", "SRFMHN", "UBD", 10, "max_rfm", 10),
    ("licence", "ROWS", "OBJFN", "LICDSL", -150, "fee", 150),
]


def mip_model():
    tables = mip_tables()
    write_model(os.path.join(MODELS, "standard-mip"), [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_twin_expected(os.path.join(HERE, "mip-expected.txt"), "The mixed-integer refinery (standard-mip)",
                        os.path.join(HERE, "mip.mod"), os.path.join(HERE, "standard.dat"), MIP_CASES)


def mip_with_errors():
    """The mixed-integer refinery with a fault of each kind of the MIP table."""
    tables = mip_tables()
    tables["MIP"][1] += [
        ["NOSUCH", "names no matrix column", None, None, None, 1, None, None, None],   # MIP NOSUCH ORDER
        ["PURCANS", "binary beyond its bounds", 1, None, None, None, None, None, None],  # MIP PURCANS BV (MAX 100)
        ["SCDUANS", "a set without a type", None, None, None, None, None, 2, None],   # MIP SCDUANS SOSTYPE
        ["SELLGSL", "LBD without an upper bound", None, 5, None, None, None, None, None],  # MIP SELLGSL UBD
    ]
    tables["BLNMIP"] = [3, [["ROWNAMES", "TEXT", "MIN", "MAX", "RES"],
                            ["ZZZ", "no such blend", 5, 10, None],         # BLNMIP ZZZ
                            ["FOL", "no MAX", 5, None, None],              # BLNMIP FOL MAX
                            ["GSL", "residue is no component", None, 20, 3]]]  # BLNMIP GSL RES
    write_model(os.path.join(MODELS, "standard-mip-errors"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])


def mip_blend_model():
    """The mixed-integer refinery whose gasoline is blended in one batch or
    not at all, with reformate in it at a least volume or not at all
    (BLNMIP); the licence row keeps an explicit slack (ROWS SLACK) and power
    is bought with a WGT cell (a utility has one unit)."""
    tables = mip_tables()
    tables["ROWS"] = [5, [["ROWNAMES", "TEXT", "SELLDSL", "LICDSL", "SLACK"],
                          ["OBJFN", "licence fee", None, -100, None],
                          ["LDSLLIC", "diesel under the licence", 1, -60, 1]]]
    tables["UTILBUY"][1][0].append("WGT")
    tables["UTILBUY"][1][1].append(1)
    tables["BLNMIP"] = [3, [["ROWNAMES", "TEXT", "MIN", "MAX", "RFT"],
                            ["GSL", "gasoline in one batch", 10, 16, 12]]]
    write_model(os.path.join(MODELS, "standard-mip-blend"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_twin_expected(os.path.join(HERE, "mip-blend-expected.txt"),
                        "The mixed-integer refinery blending in batches (standard-mip-blend)",
                        os.path.join(HERE, "mip.mod"), os.path.join(HERE, "standard.dat"), MIP_BLEND_CASES,
                        "param gsl_min := 10;\nparam gsl_max := 16;\nparam rft_least := 12;\n")


# (name, table, row, column, value, MathProg parameter, value)
MIP_BLEND_CASES = [
    ("batch", "BLNMIP", "GSL", "MAX", 12, "gsl_max", 12),
    ("least", "BLNMIP", "GSL", "RFT", 11.5, "rft_least", 11.5),
]


def blending_tables():
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in STANDARD_TABLES}
    tables["BUY"][1].append(["NC4", "Butane", 30, None, 8])
    tables["SELL"] = [8, [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"],
                          ["GSL", "Regular gasoline", 90, None, None],
                          ["PGS", "Premium gasoline", 100, None, None],
                          ["MOG", "Mogas (both gasolines)", None, None, 25],
                          ["DSL", "Diesel", 80, None, None],
                          ["FOL", "Fuel oil", 50, None, None]]]
    tables["GROUPS"] = [5, [["ROWNAMES", "TEXT", "GSL", "PGS"],
                            ["MOG", "Mogas", 1, 1]]]
    tables["BLENDS"] = [3, [["ROWNAMES", "TEXT", "SPEC"],
                            ["GSL", "Regular gasoline", 1],
                            ["PGS", "Premium gasoline", 1],
                            ["FOL", "Fuel oil", None]]]
    tables["BLNMIX"] = [3, [["ROWNAMES", "TEXT", "GSL", "PGS", "FOL"],
                            ["LN", "light naphtha", 1, 1, None],
                            ["RFT", "reformate", 1, 1, None],
                            ["NC4", "butane", 1, 1, None],
                            ["RES", "residue", None, None, 0.8],
                            ["DSL", "distillate", None, None, 0.2]]]
    tables["BLNSPEC"] = [3, [["ROWNAMES", "TEXT", "GSL", "PGS", "MOG"],
                             ["NRON", "minimum octane", 88, 94, 91],
                             ["XSUL", "maximum sulphur (weight)", 0.015, None, None],
                             ["XRVI", "maximum vapour pressure index", 17.78, 15, None]]]
    tables["BLNPROP"] = [3, [["ROWNAMES", "TEXT", "SPG", "RON", "SUL", "RVP"],
                             ["LN", "light naphtha", 0.66, 70, 0.02, 12],
                             ["RFT", "reformate", 0.78, 98, 0.001, 5],
                             ["NC4", "butane", 0.58, 93, 0.001, 52],
                             ["RES", "residue", 0.95, None, 3.5, None],
                             ["DSL", "distillate", 0.85, None, 0.3, None]]]
    tables["INDEX"] = [5, [["ROWNAMES", "TEXT", "1", "2", "3", "4", "5"],
                           ["RVP", "vapour pressure", 2, 6, 10, 20, 60],
                           ["RVI", "its blending index", 2.38, 9.39, 17.78, 42.29, 167.8]]]
    tables["PBONUS"] = [3, [["ROWNAMES", "TEXT", "RON"],
                            ["NC4PGS", "butane in premium", 3]]]
    tables["BLNTARG"] = [3, [["ROWNAMES", "TEXT", "GSL", "UGSL"],
                             ["RFT", "reformate in regular", 0.4, 2],
                             ["DALL", "below any target", 1, None]]]
    tables["RATIO"] = [5, [["ROWNAMES", "TEXT", "DF"],
                           ["SELLDSL", "diesel", 2],
                           ["SELLFOL", "fuel oil", 1]]]
    return tables


# (name, table, row, column, value, MathProg parameter, value)
BLENDING_CASES = [
    ("ratio", "RATIO", "SELLDSL", "DF", 3, "ratio_dsl", 3),
    ("index", "BLNSPEC", "XRVI", "GSL", 15, "max_rvi_gsl", 15),
    ("target", "BLNTARG", "RFT", "UGSL", 5, "up_pen", 5),
    ("grouplimit", "SELL", "MOG", "MAX", 15, "max_mog", 15),
    ("groupspec", "BLNSPEC", "NRON", "MOG", 92, "min_ron_mog", 92),
    ("bonus", "PBONUS", "NC4PGS", "RON", 4, "bonus_nc4", 4),
]


def blending_model():
    tables = blending_tables()
    write_model(os.path.join(MODELS, "standard-blending"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_twin_expected(os.path.join(HERE, "blending-expected.txt"), "The two-gasoline refinery (standard-blending)",
                        os.path.join(HERE, "blending.mod"), os.path.join(HERE, "blending.dat"), BLENDING_CASES)


# The blending example's integer case: the reformer is idle or runs at
# least 5 (its MIP table), and with at most 20 of crude there is too little
# heavy naphtha to run it. The example's CASE table lists it after the
# base's changes of BLENDING_CASES.
BLENDING_MIP_CASES = [("mipcrude", "BUY", "ANS", "MAX", 20, "max_ans", 20)]


def blending_mip_expected():
    write_twin_expected(os.path.join(HERE, "blending-mip-expected.txt"),
                        "The two-gasoline refinery's integer case (examples/Blending)",
                        os.path.join(HERE, "blending.mod"), os.path.join(HERE, "blending.dat"), BLENDING_MIP_CASES)


def interact_model():
    """The two-gasoline refinery where light naphtha and reformate together
    give more octane than their volume average (INTERACT), recursed to a tight
    tolerance; its oracle is the twin with each gasoline's octane gain fixed
    at the value the engine's recipe gives."""
    tables = blending_tables()
    tables["INTERACT"] = [3, [["ROWNAMES", "TEXT", "LN"],
                              ["RONRFT", "reformate with light naphtha", 12]]]
    write_model(os.path.join(MODELS, "standard-blending-interact"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587), ("ATOL", 1e-9), ("RTOL", 1e-10),
                 ("MAXPASS", 60)])


def additive_model():
    """The two-gasoline refinery with an octane additive bought as a utility
    (ADDITIVE): a treated unit of gasoline takes 0.5 of it and gains 2 x the
    gasoline's susceptibility in octane, the susceptibility being the volume
    average of its components' (BLNPROP's column TEL); premium alone may be
    treated (ADDLEVS). Recursed to a tight tolerance."""
    tables = blending_tables()
    tables["UTILBUY"][1].append(["TEL", "Octane additive", 1.5])
    prop = tables["BLNPROP"][1]
    prop[0].append("TEL")
    for row in prop[1:]:
        row.append({"LN": 1.2, "RFT": 0.4, "NC4": 0.8}.get(row[0]))
    tables["ADDITIVE"] = [3, [["ROWNAMES", "TEXT", "TEL", "SUS", "RON"],
                              ["L0", "untreated", 0, 0, 1],
                              ["L1", "treated", 0.5, 2, 1]]]
    tables["ADDLEVS"] = [3, [["ROWNAMES", "TEXT", "PGS"],
                             ["L1", "premium may be treated", 1]]]
    write_model(os.path.join(MODELS, "standard-blending-additive"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587), ("ATOL", 1e-9), ("RTOL", 1e-10),
                 ("MAXPASS", 60)])


def weight_gains_model():
    """The two-gasoline refinery where regular's sulphur (blended by weight)
    gains 0.06 x f(LN) x f(RFT), the weight fractions (INTERACT), and may be
    lowered by an additive bought as a utility (ADDITIVE): a treated ton
    takes 0.1 of it and changes the sulphur by -0.01 x regular's
    susceptibility, the weight average of its components' (BLNPROP's column
    DSA). Recursed to a tight tolerance."""
    tables = blending_tables()
    tables["UTILBUY"][1].append(["DSA", "Sulphur additive", 0.2])
    prop = tables["BLNPROP"][1]
    prop[0].append("DSA")
    for row in prop[1:]:
        row.append({"LN": 1.0, "RFT": 0.5, "NC4": 0.2}.get(row[0]))
    tables["INTERACT"] = [3, [["ROWNAMES", "TEXT", "LN"],
                              ["SULRFT", "reformate with light naphtha", 0.06]]]
    tables["ADDITIVE"] = [3, [["ROWNAMES", "TEXT", "DSA", "SUS", "SUL"],
                              ["S0", "untreated", 0, 0, 1],
                              ["S1", "treated", 0.1, -0.01, 1]]]
    write_model(os.path.join(MODELS, "standard-blending-weight-gains"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587), ("ATOL", 1e-10), ("RTOL", 1e-12),
                 ("MAXPASS", 60)])


def blenders_model():
    """The two-gasoline refinery with regular made on two blenders and a
    limit on crude and butane bought together (a group purchase)."""
    tables = blending_tables()
    tables["GROUPS"][1].append(["CRD", "Crude and butane", None, None])
    tables["GROUPS"][1][0] += ["ANS", "NC4"]
    for row in tables["GROUPS"][1][1:]:
        row += [1, 1] if row[0] == "CRD" else [None, None]
    tables["BUY"][1].append(["CRD", "Crude and butane together", None, None, 70])
    tables["BLNCAP"] = [3, [["ROWNAMES", "TEXT", "MAX", "GSL", "PGS"],
                            ["BL1", "First blender", 12, 1, 1],
                            ["BL2", "Second blender", 4, 1, None]]]
    write_model(os.path.join(MODELS, "standard-blending-blenders"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])
    write_twin_expected(os.path.join(HERE, "blenders-expected.txt"), "The two-gasoline refinery on two blenders",
                        os.path.join(HERE, "blending.mod"), os.path.join(HERE, "blending.dat"),
                        [("blender", "BLNCAP", "BL2", "MAX", 3, "cap_bl2", 3),
                         ("grouppurchase", "BUY", "CRD", "MAX", 60, "cap_crd", 60)],
                        "param cap_bl1 := 12;\nparam cap_bl2 := 4;\nparam cap_crd := 70;\n")


def blending_with_errors():
    """The two-gasoline refinery with a fault of each kind of its tables."""
    tables = blending_tables()
    tables["RATIO"][1].append(["NOSUCH", "names no column", 1])                   # RATIO NOSUCH DF
    tables["GROUPS"][1][0].append("XYZ")
    tables["GROUPS"][1][1].append(1)                                              # GROUPS MOG XYZ
    tables["INDEX"][1][1][4] = 5                                                  # INDEX RVP 3: 5 after 6
    tables["BLNTARG"][1].append(["RES", "not in regular", 0.1, None])             # BLNTARG RES GSL
    tables["PBONUS"][1].append(["NC4PG", "five characters", 1])                   # PBONUS NC4PG
    tables["CURVE"] = [5, [["ROWNAMES", "1", "2", "3"],
                           ["X001", 1, 3, 2],                                     # CURVE X001 3
                           ["Y001", 1, 2, 3]]]
    tables["INTERACT"] = [3, [["ROWNAMES", "TEXT", "RFT"],
                              ["RONLN", "five characters", 0.1]]]                # INTERACT RONLN
    tables["ADDITIVE"] = [3, [["ROWNAMES", "TEXT", "POW", "RON"],
                              ["L1", "no SUS column", 0.01, 1]]]                  # ADDITIVE L1 SUS
    write_model(os.path.join(MODELS, "standard-blending-errors"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])


def sale_limit_model():
    tables = [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST"],
                    ["ANS", "Alaska North Slope", 40]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"],
                     ["GSL", "Gasoline", 90, None, 10],
                     ["RES", "Residue", 30, None, None]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"],
                        ["SCDU", "Crude distillation"]]),
        ("SCDU", 7, [["ROWNAMES", "TEXT", "ANS"],
                     ["VBALANS", "feed", 1],
                     ["VBALGSL", "gasoline", -0.5],
                     ["VBALRES", "residue", -0.5]]),
        ("ROWS", 5, [["ROWNAMES", "TEXT", "PURCANS", "RHS"],
                     ["LCRD", "crude the jetty takes", 1, 50]]),
    ]
    write_model(os.path.join(MODELS, "standard-sale-limit"), tables, [("ModelType", 0), ("VOLBASIS", 1)])


def standard_with_errors():
    """The standard model with one fault of each kind the engine reports."""
    import copy
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in STANDARD_TABLES}
    tables["BLNMIX"][1].append(["XYZ", "nothing supplies it", 1, None])          # BLNMIX XYZ GSL
    tables["BLNPROP"][1].append(["XYZ", "", 0.7, 80, 0.01])
    tables["BLNPROP"][1][2][3] = None                                             # RFT has no RON
    tables["SCDU"][1][0].append("LONGX")                                          # no vector code
    for row in tables["SCDU"][1][1:]:
        row.append(None)
    tables["SCDU"][1][1][-1] = 1
    tables["SUBMODS"][1].append(["SMIS", "its table is missing"])                 # SUBMODS SMIS
    tables["BUY"][1].append(["NAP", "nothing consumes it", 30, None, 10])         # warning only
    tables["BUY"][1].append(["NAPHT", "name too long", 30, None, 10])             # PURCNAPHT: 9 characters
    tables["SELL"][1][2][2] = "eighty"                                            # text for a number
    tables["BLENDS"][1].append(["EMP", "no components", 1])                       # BLNMIX EMP missing
    tables["ROWS"] = [5, [["ROWNAMES", "TEXT", "SCDUANS", "RHS"],
                          ["QBAD", "unknown row type", 1, 10]]]                   # ROWS QBAD
    tables["BOUNDS"] = [5, [["ROWNAMES", "MIN", "MAX"],
                            ["SCDUANS", None, 90],
                            ["SCDUANS", None, 95]]]                               # duplicate row
    tables["SRFM"][1].append(["ZLIMSEV", "severity", 1.2])
    tables["PROCLIM"] = [9, [["ROWNAMES", "MIN", "MAX", "PENALTY"],
                             ["QSEV", None, 10, None],                            # not a process limit
                             ["ZSEV", None, 10, -5]]]                             # a negative penalty
    tables["BLNCAP"] = [3, [["ROWNAMES", "MAX", "GSL", "XYZW"],
                            ["BGS", 10, 1, 1]]]                                   # XYZW is no blend
    write_model(os.path.join(MODELS, "standard-errors"),
                [(name, kind, rows) for name, (kind, rows) in tables.items()],
                [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)])


def main():
    netlib = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "netlib")
    tiny_model()
    standard_model()
    limits_model()
    penalty_limits_model()
    blender_model()
    weight_model()
    weight_with_errors()
    weight_pool_model()
    pool_weight_model()
    cut_quality_model()
    cut_quality_with_errors()
    mip_model()
    mip_with_errors()
    mip_blend_model()
    blending_model()
    blending_mip_expected()
    blending_with_errors()
    blenders_model()
    interact_model()
    additive_model()
    weight_gains_model()
    standard_with_errors()
    sale_limit_model()
    for name in NETLIB_PROBLEMS:
        source = os.path.join(netlib, name + ".mps.gz")
        if not os.path.exists(source):
            source = os.path.join(netlib, name + ".mps")
        netlib_model(name, source)


if __name__ == "__main__":
    main()
