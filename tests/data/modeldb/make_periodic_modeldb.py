#!/usr/bin/python3
"""Writes periodic.sql: the periodic example (examples/Periodic) kept in a
model database, as the EE_* rows the model database readers query (loaded
after schema.sql). Every table of the example's workbook and every setting of
its model file becomes rows of MODELID 1:

- a cell of a period's column (COST2, MAX3, TARG3) becomes the row of that
  period, a plain column the row of the all-periods entry (PERIODID 0); a
  period's row of BLNPROP or BLNSPEC (LNA2) likewise;
- a purchase's or sale's VOL and WGT cells (its balance basis) go with each
  of its rows;
- the PRIORITY of a purchase, which the database keeps no column for, becomes
  the purchase column's row of the MIP table (whole units, that priority);
- each case of the CASE sheet becomes its EE_CASES row and its changes the
  rows of that CASEID. A case changing a table the database keeps for every
  case alike (an inventory limit, a period, a span) cannot be held there: it
  is left out, named in a comment of periodic.sql and on the standard error.

Usage: make_periodic_modeldb.py [OUTPUT [MODEL FOLDER]]. Run with the
system's python3 (openpyxl) whenever the example changes."""
import os
import sys
import xml.etree.ElementTree as ET

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
EXAMPLE = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "examples", "Periodic")
MODEL = 1


def lit(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    return repr(float(v)) if isinstance(v, float) else str(v)


class NotKept(Exception):
    """A case change the database has no case form for."""


class Ids:
    """Running ids of one kind of tag (materials, qualities, ...)."""

    def __init__(self):
        self.ids = {}

    def __call__(self, tag):
        tag = str(tag)
        if tag not in self.ids:
            self.ids[tag] = len(self.ids) + 1
        return self.ids[tag]


def workbook():
    """The example's workbook: {sheet: [row dicts]} and the CASE sheet's rows."""
    wb = openpyxl.load_workbook(os.path.join(EXAMPLE, "Periodic.xlsx"), data_only=True)
    tables, case_rows = {}, []
    for ws in wb:
        rows = [list(r) for r in ws.iter_rows(values_only=True)]
        if ws.title == "CASE":
            case_rows = rows
            continue
        tables[ws.title] = [dict(zip(rows[0], r)) for r in rows[1:]]
    return tables, case_rows


def cases_of(rows):
    """[(number, name, [(table, [row dicts])])] of a CASE sheet in blocks."""
    cases = []
    header, table = None, None
    for r in rows:
        first = "" if r[0] is None else str(r[0]).strip()
        if not first or first.startswith("*"):
            continue
        if first.upper().startswith("CASE "):
            cases.append((int(first[5:]), r[1] or "", []))
            table = None
        elif first.upper() == "TABLE":
            table = str(r[1])
            header = None
        elif first.upper() == "ROWNAMES":
            header = r
            cases[-1][2].append((table, []))
        elif header is not None:
            cases[-1][2][-1][1].append({h: v for h, v in zip(header, r) if h is not None})
    return cases


class Writer:
    def __init__(self, tables):
        self.out = []
        self.tables = tables
        self.material, self.quality, self.capacity, self.utility = Ids(), Ids(), Ids(), Ids()
        self.described = {}
        self.periods = {"*": 0}
        self.row_bounds = Ids()

    def insert(self, table, *values):
        self.out.append("INSERT INTO %s VALUES (%s);" % (table, ", ".join(lit(v) for v in values)))

    def mat(self, tag, text=None):
        tag = str(tag)
        if text and tag not in self.described:
            self.described[tag] = text
        return self.material(tag)

    def by_period(self, row, base):
        """{period id: value} of a column and its period columns (COST, COST2)."""
        cells = {}
        for name, value in row.items():
            if value is None or name is None:
                continue
            name = str(name)
            if name == base:
                cells[0] = value
            elif name.startswith(base) and name[len(base):] in self.periods:
                cells[self.periods[name[len(base):]]] = value
        return cells

    def periodic(self, row, columns):
        """{period id: {column: value}} of the given columns."""
        rows = {}
        for c in columns:
            for p, v in self.by_period(row, c).items():
                rows.setdefault(p, {})[c] = v
        return rows

    def period_row(self, name, length):
        """A row key of a material (or a kind and quality) followed by a period."""
        rest = name[length:]
        if rest and rest not in self.periods:
            raise ValueError("row %s names no period" % name)
        return name[:length], self.periods[rest] if rest else 0

    @staticmethod
    def cells(row):
        return [(c, v) for c, v in row.items() if c not in ("ROWNAMES", "TEXT") and v is not None]

    # Tables of the workbook, each for the base (case 0) or a case's changes.

    def periods_table(self, rows):
        for k, r in enumerate(rows, start=1):
            tag = str(r["ROWNAMES"])
            self.periods[tag] = k
            self.insert("EE_PERIODS", MODEL, k, tag, r["TEXT"], k)
            start = r.get("StartDate")
            self.insert("EE_PERIODCASES", MODEL, k, 0, r["LEN"], r["PVF"], r.get("RECURSE"), r.get("MIP"),
                        start.strftime("%Y-%m-%d %H:%M:%S") if start is not None else None)

    def buy(self, rows, case):
        for r in rows:
            m = self.mat(r["ROWNAMES"], r.get("TEXT"))
            for p, v in sorted(self.periodic(r, ["COST", "MIN", "MAX", "FIX"]).items()):
                self.insert("EE_PURCHASES", MODEL, case, m, p, v.get("COST"), v.get("MIN"), v.get("MAX"),
                            v.get("FIX"), r.get("VOL"), r.get("WGT"), None, None, None, None, None)
            if r.get("PRIORITY") is not None:
                # Whole units at that branching priority.
                self.insert("EE_MIXEDINTEGERREQUIREMENTS", MODEL, case, "PURC" + str(r["ROWNAMES"]), 0, 0, None,
                            None, None, None, r["PRIORITY"], None, None, None)

    def sell(self, rows, case):
        for r in rows:
            m = self.mat(r["ROWNAMES"], r.get("TEXT"))
            for p, v in sorted(self.periodic(r, ["PRICE", "MIN", "MAX", "FIX"]).items()):
                self.insert("EE_SALES", MODEL, case, m, p, v.get("PRICE"), v.get("MIN"), v.get("MAX"), v.get("FIX"),
                            r.get("VOL"), r.get("WGT"), None, None, None, None)

    def utilbuy(self, rows, case):
        for r in rows:
            u = self.utility(r["ROWNAMES"])
            if case == 0:
                self.insert("EE_UTILITIES", MODEL, u, r["ROWNAMES"], r["TEXT"], u)
            for p, v in sorted(self.periodic(r, ["COST", "MIN", "MAX", "FIX"]).items()):
                self.insert("EE_UTILITYPURCHASES", MODEL, case, u, p, v.get("COST"), v.get("MIN"), v.get("MAX"),
                            v.get("FIX"))

    def caps(self, rows, case):
        for r in rows:
            tag = r["ROWNAMES"][1:]
            c = self.capacity(tag)
            if case == 0:
                self.insert("EE_CAPACITIES", MODEL, c, tag, r["TEXT"])
            for p, v in sorted(self.periodic(r, ["MIN", "MAX", "FIX"]).items()):
                self.insert("EE_CAPACITYLIMITS", MODEL, case, c, p, v.get("MIN"), v.get("MAX"), v.get("FIX"), None,
                            None)

    def blends(self, rows):
        for r in rows:
            self.insert("EE_BLENDS", MODEL, self.mat(r["ROWNAMES"], r["TEXT"]), "S" if r.get("SPEC") else "F")

    def blnmix(self, rows, case):
        for r in rows:
            for blend, v in self.cells(r):
                self.insert("EE_BLENDMIX", MODEL, case, self.mat(blend), self.mat(r["ROWNAMES"], r.get("TEXT")), v)

    def blnprop(self, rows, case):
        for r in rows:
            tag, p = self.period_row(str(r["ROWNAMES"]), 3)
            for q, v in self.cells(r):
                self.insert("EE_BLENDCOMPONENTQUALITIES", MODEL, case, self.mat(tag), p, self.quality(q), v)

    def blnspec(self, rows, case):
        for r in rows:
            name, p = self.period_row(str(r["ROWNAMES"]), 4)
            kind, q = name[0], name[1:]
            for blend, v in self.cells(r):
                self.insert("EE_BLENDSPECIFICATIONS", MODEL, case, self.mat(blend), self.quality(q), p,
                            v if kind == "X" else None, v if kind == "N" else None, None)

    def scale(self, rows):
        for r in rows:
            self.insert("EE_QUALITYSCALING", MODEL, self.quality(r["ROWNAMES"]), r.get("SCALE"), r.get("ATOL"),
                        r.get("RTOL"), r.get("MIN"), r.get("MAX"), r.get("PENALTY"), r.get("FORCEDUPD"), r.get("COMP"))

    def pinv(self, rows, case):
        for r in rows:
            m = self.mat(r["ROWNAMES"], r.get("TEXT"))
            limits = self.periodic(r, ["PCOST", "HCOST", "MIN", "MAX", "TARG"])
            if case != 0 and limits:
                raise NotKept("the inventory limits of PINV are kept for every case alike")
            if case == 0 or any(r.get(c) is not None for c in ("OPEN", "OCOST", "CPRICE")):
                self.insert("EE_INVENTORYMATERIALS", MODEL, case, m, r.get("OPEN"), r.get("OCOST"), r.get("CPRICE"),
                            None, None, None, None, None, None)
            for p, v in sorted(limits.items()):
                self.insert("EE_INVENTORYLIMITS", MODEL, m, p, v.get("PCOST"), v.get("HCOST"), v.get("MIN"),
                            v.get("MAX"), v.get("TARG"))

    def pguess(self, rows, case):
        for r in rows:
            tag, p = self.period_row(str(r["ROWNAMES"]), 3)
            for q, v in self.cells(r):
                self.insert("EE_INITIALQUALITYESTIMATES", MODEL, case, self.mat(tag, r.get("TEXT")), p,
                            self.quality(q), v)

    def pdist(self, rows, case):
        for r in rows:
            tag, p = self.period_row(str(r["ROWNAMES"]), 3)
            for pool, v in self.cells(r):
                self.insert("EE_QUALITYERRORDISTRIBUTION", MODEL, case, self.mat(tag, r.get("TEXT")), self.mat(pool),
                            p, v)

    def pblnper(self, rows):
        for r in rows:
            span = self.mat(r["ROWNAMES"], r.get("TEXT"))
            for period, v in self.cells(r):
                if v:
                    self.insert("EE_PERIODSPANBLENDS", MODEL, span, self.periods[str(period)])

    def pblnmix(self, rows):
        for r in rows:
            for span, v in self.cells(r):
                if v:
                    self.insert("EE_PERIODSPANBLENDMIX", MODEL, self.mat(r["ROWNAMES"], r.get("TEXT")), self.mat(span))

    def pblnspec(self, rows, case):
        for r in rows:
            name = str(r["ROWNAMES"])
            kind, q = name[0], name[1:]
            for span, v in self.cells(r):
                self.insert("EE_PERIODSPANBLENDSPECS", MODEL, case, self.quality(q), self.mat(span),
                            v if kind == "X" else None, v if kind == "N" else None)

    def submodels(self, rows, case):
        """SUBMODS and each submodel's rows: material balances (VBAL, RBAL),
        capacities, utilities, quality rows of a pool (R + quality + pool)
        and rows named whole (the operating cost in OBJFN)."""
        prefixes = {"VBAL": ("EC_ROWPREFIXMATERIAL", 1), "RBAL": ("EC_ROWPREFIXMATERIAL", 2),
                    "CCAP": ("EC_ROWPREFIXCAPACITY", 1), "UBAL": ("EC_ROWPREFIXUTILITY", 1),
                    "R": ("EC_ROWPREFIXQUALITYMATERIAL", 1)}
        if case != 0:
            raise NotKept("submodel rows are kept by their submodel")
        for prefix, (table, n) in prefixes.items():
            self.insert(table, n, prefix)
        for k, r in enumerate(rows, start=1):
            tag = r["ROWNAMES"]
            self.insert("EE_SUBMODELS", MODEL, k, tag, r["TEXT"], 0, k, r.get("REPORT"), r.get("PI"), r.get("COMBINE"))
            for n, row in enumerate(self.tables[tag], start=1):
                name = str(row["ROWNAMES"])
                if name[:4] in ("VBAL", "RBAL"):
                    values = "EE_SUBMODELMATERIAL"
                    self.insert("EE_ROWNAMEMATERIAL", MODEL, k, n, prefixes[name[:4]][1], self.mat(name[4:]),
                                row["TEXT"])
                elif name[:4] == "CCAP":
                    values = "EE_SUBMODELCAPACITY"
                    self.insert("EE_ROWNAMECAPACITY", MODEL, k, n, 1, self.capacity(name[4:]), row["TEXT"])
                elif name[:4] == "UBAL":
                    values = "EE_SUBMODELUTILITY"
                    self.insert("EE_ROWNAMEUTILITY", MODEL, k, n, 1, self.utility(name[4:]), row["TEXT"])
                elif name[0] == "R" and len(name) == 7:
                    values = "EE_SUBMODELQUALITYMATERIAL"
                    self.insert("EE_ROWNAMEQUALITYMATERIAL", MODEL, k, n, 1, self.quality(name[1:4]),
                                self.mat(name[4:]), row["TEXT"])
                else:
                    known = name in self.row_bounds.ids
                    b = self.row_bounds(name)
                    if not known:
                        self.insert("EC_ROWBOUNDS", b, name)
                    values = "EE_SUBMODELBOUNDS"
                    self.insert("EE_ROWNAMEBOUNDS", MODEL, k, n, b, row["TEXT"])
                for column, v in self.cells(row):
                    self.insert(values, MODEL, k, n, self.mat(column), v, 0)

    def table(self, name, rows, case):
        """The rows of one table, of the base (case 0) or of a case."""
        with_case = {"BUY": self.buy, "SELL": self.sell, "UTILBUY": self.utilbuy, "CAPS": self.caps,
                     "BLNMIX": self.blnmix, "BLNPROP": self.blnprop, "BLNSPEC": self.blnspec, "PINV": self.pinv,
                     "PGUESS": self.pguess, "PDIST": self.pdist, "PBLNSPEC": self.pblnspec,
                     "SUBMODS": self.submodels}
        for_all = {"BLENDS": self.blends, "SCALE": self.scale, "PBLNPER": self.pblnper, "PBLNMIX": self.pblnmix}
        if name in with_case:
            with_case[name](rows, case)
        elif name in for_all:
            if case != 0:
                raise NotKept("the database keeps %s for every case alike" % name)
            for_all[name](rows)
        elif name == "PERIODS":
            if case != 0:
                raise NotKept("the database keeps the periods for every case alike")
            self.periods_table(rows)
        elif not (name[0] == "S" and len(name) == 4):
            raise ValueError("the database form of table %s is not written here" % name)


def main():
    tables, case_rows = workbook()
    w = Writer(tables)
    w.insert("EE_MODELINDEX", MODEL, "Periodic", "Models/Periodic", None)
    w.insert("EE_PERIODS", MODEL, 0, "*", "All periods", 0)
    w.table("PERIODS", tables["PERIODS"], 0)
    for name, rows in tables.items():
        if name != "PERIODS":
            w.table(name, rows, 0)

    left_out = []
    for number, title, changes in cases_of(case_rows):
        held = len(w.out)
        try:
            w.insert("EE_CASES", MODEL, number, title, 0, 0, 0)
            for name, rows in changes:
                w.table(name, rows, number)
        except NotKept as e:
            del w.out[held:]
            left_out.append("case %d (%s) left out: %s" % (number, title, e))

    for tag, m in w.material.ids.items():
        w.insert("EE_MATERIALS", MODEL, m, tag, w.described.get(tag, tag), m)
    for tag, q in w.quality.ids.items():
        w.insert("EE_QUALITIES", MODEL, q, tag, tag)

    # The model file's settings.
    root = ET.parse(os.path.join(EXAMPLE, "QuorModel.qorx")).getroot()
    stamp = "01/01/2026 00:00:00"
    for s in root.iter("Setting"):
        name, value = s.findtext("Name"), s.findtext("Value")
        if value.lstrip("-").isdigit() and name != "PAS":
            w.insert("EE_SETTINGS", MODEL, 0, -1, name, 1, None, int(value), None, None, 1, 1, stamp)
        elif value.replace(".", "", 1).lstrip("-").isdigit():
            w.insert("EE_SETTINGS", MODEL, 0, -1, name, 2, None, None, float(value), None, 1, 1, stamp)
        else:
            w.insert("EE_SETTINGS", MODEL, 0, -1, name, 0, value, None, None, None, 1, 1, stamp)

    for note in left_out:
        print(note, file=sys.stderr)
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "periodic.sql")
    with open(target, "w", newline="\n") as f:
        f.write("-- The periodic example (examples/Periodic) kept in a model database:\n"
                "-- written by make_periodic_modeldb.py from its workbook and model file.\n"
                "-- Loaded after schema.sql.\n")
        f.write("".join("-- %s\n" % note for note in left_out))
        f.write("BEGIN;\n" + "\n".join(w.out) + "\nCOMMIT;\n")


if __name__ == "__main__":
    main()
