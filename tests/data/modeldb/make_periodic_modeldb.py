#!/usr/bin/env python3
"""Writes periodic.sql: the periodic refinery with its period listings
(tests/data/engine/models/periodic-listed) kept in a
model database, as the EE_* rows the model database readers query (loaded
after schema.sql). Every table of the model's workbook and every setting of
its model file becomes rows of MODELID 1; a cell of a period's column (COST2,
MAX3, TARG3) becomes the row of that period, a plain column the row of the
all-periods entry (PERIODID 0). Run with the system's python3 (openpyxl)
whenever that model changes."""
import os
import re
import sys
import xml.etree.ElementTree as ET

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
EXAMPLE = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "tests", "data", "engine", "models", "periodic-listed")
MODEL = 1

out = []


def lit(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    return repr(float(v)) if isinstance(v, float) else str(v)


def insert(table, *values):
    out.append("INSERT INTO %s VALUES (%s);" % (table, ", ".join(lit(v) for v in values)))


def sheets():
    wb = openpyxl.load_workbook(os.path.join(EXAMPLE, "Periodic.xlsx"), data_only=True)
    tables = {}
    for ws in wb:
        rows = [list(r) for r in ws.iter_rows(values_only=True)]
        header = rows[0]
        tables[ws.title] = [dict(zip(header, r)) for r in rows[1:]]
    return tables


class Ids:
    """Running ids of one kind of tag (materials, qualities, ...)."""

    def __init__(self):
        self.ids = {}

    def __call__(self, tag):
        if tag not in self.ids:
            self.ids[tag] = len(self.ids) + 1
        return self.ids[tag]


def main():
    t = sheets()
    periods = {"*": 0}
    insert("EE_MODELINDEX", MODEL, "Periodic", "Models/Periodic", None)
    insert("EE_PERIODS", MODEL, 0, "*", "All periods", 0)
    for k, r in enumerate(t["PERIODS"], start=1):
        tag = str(r["ROWNAMES"])
        periods[tag] = k
        insert("EE_PERIODS", MODEL, k, tag, r["TEXT"], k)
        start = r.get("StartDate")
        insert("EE_PERIODCASES", MODEL, k, 0, r["LEN"], r["PVF"], r.get("RECURSE"), r.get("MIP"),
               start.strftime("%Y-%m-%d %H:%M:%S") if start is not None else None)

    def by_period(row, base):
        """The cells of a column and its period columns: {period id: value}."""
        cells = {}
        for name, value in row.items():
            if value is None or name is None:
                continue
            m = re.fullmatch(base + r"(\d*)", str(name))
            if m:
                cells[periods[m.group(1)] if m.group(1) else 0] = value
        return cells

    def periodic(row, columns):
        """{period id: {column: value}} of the given columns."""
        rows = {}
        for c in columns:
            for p, v in by_period(row, c).items():
                rows.setdefault(p, {})[c] = v
        return rows

    # Materials in the order they first appear; qualities likewise.
    material, quality, capacity, utility = Ids(), Ids(), Ids(), Ids()
    described = {}

    def mat(tag, text=None):
        if text and tag not in described:
            described[tag] = text
        return material(tag)

    for r in t["BUY"] + t["SELL"] + t["BLNMIX"] + t["BLNPROP"] + t["PINV"]:
        if len(str(r["ROWNAMES"])) == 3:
            mat(str(r["ROWNAMES"]), r.get("TEXT"))
    for r in t["BLENDS"]:
        mat(r["ROWNAMES"], r["TEXT"])

    for r in t["BUY"]:
        for p, v in sorted(periodic(r, ["COST", "MIN", "MAX", "FIX"]).items()):
            insert("EE_PURCHASES", MODEL, 0, mat(r["ROWNAMES"]), p, v.get("COST"), v.get("MIN"), v.get("MAX"),
                   v.get("FIX"), None, None, None, None, None, None, None)
    for r in t["SELL"]:
        for p, v in sorted(periodic(r, ["PRICE", "MIN", "MAX", "FIX"]).items()):
            insert("EE_SALES", MODEL, 0, mat(r["ROWNAMES"]), p, v.get("PRICE"), v.get("MIN"), v.get("MAX"),
                   v.get("FIX"), None, None, None, None, None, None)
    for r in t["UTILBUY"]:
        u = utility(r["ROWNAMES"])
        insert("EE_UTILITIES", MODEL, u, r["ROWNAMES"], r["TEXT"], u)
        for p, v in sorted(periodic(r, ["COST", "MIN", "MAX", "FIX"]).items()):
            insert("EE_UTILITYPURCHASES", MODEL, 0, u, p, v.get("COST"), v.get("MIN"), v.get("MAX"), v.get("FIX"))
    for r in t["CAPS"]:
        tag = r["ROWNAMES"][1:]
        c = capacity(tag)
        insert("EE_CAPACITIES", MODEL, c, tag, r["TEXT"])
        for p, v in sorted(periodic(r, ["MIN", "MAX", "FIX"]).items()):
            insert("EE_CAPACITYLIMITS", MODEL, 0, c, p, v.get("MIN"), v.get("MAX"), v.get("FIX"), None, None)

    for r in t["BLENDS"]:
        insert("EE_BLENDS", MODEL, mat(r["ROWNAMES"]), "S" if r.get("SPEC") else "F")
    for r in t["BLNMIX"]:
        for blend, v in r.items():
            if blend not in ("ROWNAMES", "TEXT") and v is not None:
                insert("EE_BLENDMIX", MODEL, 0, mat(blend), mat(r["ROWNAMES"]), v)
    for r in t["BLNPROP"]:
        name = str(r["ROWNAMES"])
        p = periods[name[3:]] if len(name) > 3 else 0
        for q, v in r.items():
            if q not in ("ROWNAMES", "TEXT") and v is not None:
                insert("EE_BLENDCOMPONENTQUALITIES", MODEL, 0, mat(name[:3]), p, quality(q), v)
    for r in t["BLNSPEC"]:
        name = str(r["ROWNAMES"])
        kind, q = name[0], name[1:4]
        p = periods[name[4:]] if len(name) > 4 else 0
        for blend, v in r.items():
            if blend not in ("ROWNAMES", "TEXT") and v is not None:
                insert("EE_BLENDSPECIFICATIONS", MODEL, 0, mat(blend), quality(q), p,
                       v if kind == "X" else None, v if kind == "N" else None, None)
    for r in t["SCALE"]:
        insert("EE_QUALITYSCALING", MODEL, quality(r["ROWNAMES"]), r.get("SCALE"), r.get("ATOL"), r.get("RTOL"),
               r.get("MIN"), r.get("MAX"), r.get("PENALTY"), r.get("FORCEDUPD"), r.get("COMP"))
    for r in t["PINV"]:
        m = mat(r["ROWNAMES"])
        insert("EE_INVENTORYMATERIALS", MODEL, 0, m, r.get("OPEN"), r.get("OCOST"), r.get("CPRICE"), None, None,
               None, None, None, None)
        for p, v in sorted(periodic(r, ["PCOST", "HCOST", "MIN", "MAX", "TARG"]).items()):
            insert("EE_INVENTORYLIMITS", MODEL, m, p, v.get("PCOST"), v.get("HCOST"), v.get("MIN"), v.get("MAX"),
                   v.get("TARG"))

    # Submodels and their rows: material balances, capacities, utilities,
    # and rows named whole (the operating cost in OBJFN).
    prefixes = {"VBAL": ("EC_ROWPREFIXMATERIAL", "EE_ROWNAMEMATERIAL", "EE_SUBMODELMATERIAL"),
                "CCAP": ("EC_ROWPREFIXCAPACITY", "EE_ROWNAMECAPACITY", "EE_SUBMODELCAPACITY"),
                "UBAL": ("EC_ROWPREFIXUTILITY", "EE_ROWNAMEUTILITY", "EE_SUBMODELUTILITY")}
    for prefix, (table, _, _) in prefixes.items():
        insert(table, 1, prefix)
    bounds = Ids()
    for k, r in enumerate(t["SUBMODS"], start=1):
        tag = r["ROWNAMES"]
        insert("EE_SUBMODELS", MODEL, k, tag, r["TEXT"], 0, k, r.get("REPORT"), r.get("PI"), r.get("COMBINE"))
        for n, row in enumerate(t[tag], start=1):
            name = row["ROWNAMES"]
            prefix = name[:4]
            if prefix in prefixes:
                _, names, values = prefixes[prefix]
                rest = name[4:]
                target = {"VBAL": lambda: mat(rest), "CCAP": lambda: capacity(rest),
                          "UBAL": lambda: utility(rest)}[prefix]()
                insert(names, MODEL, k, n, 1, target, row["TEXT"])
            else:
                b = bounds(name)
                if b == len(bounds.ids):
                    insert("EC_ROWBOUNDS", b, name)
                insert("EE_ROWNAMEBOUNDS", MODEL, k, n, b, row["TEXT"])
                values = "EE_SUBMODELBOUNDS"
            for column, v in row.items():
                if column not in ("ROWNAMES", "TEXT") and v is not None:
                    insert(values, MODEL, k, n, mat(column), v, 0)

    for tag, m in material.ids.items():
        insert("EE_MATERIALS", MODEL, m, tag, described.get(tag, tag), m)
    for tag, q in quality.ids.items():
        insert("EE_QUALITIES", MODEL, q, tag, tag)

    # The model file's settings.
    root = ET.parse(os.path.join(EXAMPLE, "QuorModel.qorx")).getroot()
    for s in root.iter("Setting"):
        name, value = s.findtext("Name"), s.findtext("Value")
        if re.fullmatch(r"-?\d+", value) and name != "PAS":
            insert("EE_SETTINGS", MODEL, 0, -1, name, 1, None, int(value), None, None, 1, 1, "01/01/2026 00:00:00")
        elif re.fullmatch(r"-?\d*\.\d+", value):
            insert("EE_SETTINGS", MODEL, 0, -1, name, 2, None, None, float(value), None, 1, 1, "01/01/2026 00:00:00")
        else:
            insert("EE_SETTINGS", MODEL, 0, -1, name, 0, value, None, None, None, 1, 1, "01/01/2026 00:00:00")

    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "periodic.sql")
    with open(target, "w", newline="\n") as f:
        f.write("-- The periodic refinery (tests/data/engine/models/periodic-listed) kept\n"
                "-- in a model database: written by make_periodic_modeldb.py from its\n"
                "-- workbook and model file. Loaded after schema.sql.\nBEGIN;\n")
        f.write("\n".join(out) + "\nCOMMIT;\n")


if __name__ == "__main__":
    main()
