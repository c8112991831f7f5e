#!/usr/bin/python3
"""Makes the model folders of the engine library's tests: each folder holds a
QuorModel.qorx listing its tables and one workbook (Tables.xlsx) written with
openpyxl, one sheet per table.

  netlib  - Netlib LP problems given only as ROWS and BOUNDS tables: every
            matrix row a ROWS row (E/L/G + number), every column a ROWS
            column (X + number), the objective negated under OBJFN (the
            engine maximises), right-hand sides under RHS, bounds in BOUNDS.
  tiny    - a two-column LP of the same form, small enough to check by hand.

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


def main():
    netlib = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "netlib")
    tiny_model()
    for name in NETLIB_PROBLEMS:
        source = os.path.join(netlib, name + ".mps.gz")
        if not os.path.exists(source):
            source = os.path.join(netlib, name + ".mps")
        netlib_model(name, source)


if __name__ == "__main__":
    main()
