#!/usr/bin/python3
"""Writes crude.sql: the two-crude-unit model of tests/data/crude/crude-two
kept in a model database, as the EE_* rows the model database readers query
(loaded after schema.sql), MODELID 1.

- The purchases, sales, utilities, capacities and blend tables go as
  make_periodic_modeldb.py writes them (every row for all periods); WSPECS's
  qualities are weight specifications.
- The crude units CD1 and CD2 are the crude-unit submodels SCD1 and SCD2
  (CRUDEUNITFLAG 1); CRDDISTL's towers, charge estimates, tower utilities and
  report rows, CRDCUTS's types and CRDPOOLS's pool numbers (0: in no pool),
  CRDALLOC, CRDMIX and SWING become their EE_CRUDE* rows.
- Each crude unit keeps its own assay: the yields, cut qualities and tower
  utilities of the crudes it runs (and of the components of the mixes it
  runs), served as the unit's assay table (ASSAYS for SCD1, ASSAY2 for SCD2).
  The database keeps no operating-cost row for a crude unit, so the assay's
  OBJFN row becomes the use of the utility OPC ("Operating cost", bought at 1
  a unit): the same cost in the objective.

With --extended it writes the form of a model that uses extended tags
(crude-extended.sql): there a crude unit's key is its whole submodel tag, so
the crude units are kept as CD1 and CD2, without the leading S.

With --aliased it writes the form of a model with extended tags whose tags
the run replaces by codes of its own (crude-aliased.sql, run without
PreserveOrigTagsOn): a crude unit's tag is its unit name and its tower code
joined by a colon, CD:1 and CD:2, which the run codes as a two-letter unit
code followed by the tower code; the capacities keep CD1 and CD2, the unit
name and tower code run together.

Usage: make_crude_modeldb.py [--extended | --aliased] [OUTPUT]. Run with the
system's python3 (openpyxl) whenever crude-two changes, once without, once
with --extended and once with --aliased."""
import os
import sys
import xml.etree.ElementTree as ET

import openpyxl

import make_periodic_modeldb as periodic

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL_FOLDER = os.path.normpath(os.path.join(HERE, "..", "crude", "crude-two"))
MODEL = periodic.MODEL


def workbook():
    wb = openpyxl.load_workbook(os.path.join(MODEL_FOLDER, "Crude.xlsx"), data_only=True)
    tables = {}
    for ws in wb:
        rows = [list(r) for r in ws.iter_rows(values_only=True)]
        tables[ws.title] = [dict(zip(rows[0], r)) for r in rows[1:]]
    return tables


class CrudeWriter(periodic.Writer):
    def __init__(self, tables, extended, aliased=False):
        super().__init__(tables)
        self.extended = extended or aliased
        self.aliased = aliased
        self.units = {}  # unit (CD1) -> submodel id
        self.rowname = 0

    def crude_units(self):
        distl = self.tables["CRDDISTL"]
        units = [c for c in distl[0].keys() if c not in ("ROWNAMES", "TEXT")]
        texts = {str(r["ROWNAMES"])[1:]: r["TEXT"] for r in self.tables["SUBMODS"]}
        for k, u in enumerate(units, start=1):
            self.units[u] = k
            tag = u[:2] + ":" + u[2:] if self.aliased else u if self.extended else "S" + u
            self.insert("EE_SUBMODELS", MODEL, k, tag, texts.get(u, u), 1, k, None, None, None)
        for r in distl:
            name = str(r["ROWNAMES"])
            for u, k in self.units.items():
                v = r.get(u)
                if v is None:
                    continue
                if name in ("ATMTWR", "VACTWR"):
                    self.insert("EE_CRUDETOWERMAP", MODEL, 0, k, name[:3], int(v))
                elif name.startswith("EST"):
                    self.insert("EE_CRUDEDISTILLATION", MODEL, 0, self.mat(name[3:]), k, v)
                elif name.startswith("REPORT"):
                    self.insert("EE_CRUDEUNITREPORTS", MODEL, 0, k, int(name[6:]), int(v))
                elif name[:3] in ("ATM", "VAC"):
                    self.insert("EE_CRUDEUTILITIES", MODEL, 0, k, name[:3], self.utility(name[3:]), v)
                else:
                    raise ValueError("CRDDISTL row %s is not written here" % name)

    def cuts(self):
        pools = {str(r["ROWNAMES"]): r for r in self.tables.get("CRDPOOLS", [])}
        for order, r in enumerate(self.tables["CRDCUTS"], start=1):
            cut = str(r["ROWNAMES"])
            m = self.mat(cut, r.get("TEXT"))
            self.insert("EE_CRUDECUTS", MODEL, 0, m, int(r["TYPE"]), order)
            for u, k in self.units.items():
                pool = pools.get(cut, {}).get(u)
                if pool is not None:
                    self.insert("EE_CRUDEPOOLS", MODEL, m, k, int(pool), None, 0)

    def allocations(self):
        for r in self.tables["CRDALLOC"]:
            for u, k in self.units.items():
                if r.get(u) is not None:
                    self.insert("EE_CRUDEALLOCATION", MODEL, 0, self.mat(r["ROWNAMES"]), k, int(r[u]))

    def mixes(self):
        for r in self.tables.get("CRDMIX", []):
            for component, v in self.cells(r):
                self.insert("EE_CRUDEMIXTURES", MODEL, 0, self.mat(r["ROWNAMES"], r.get("TEXT")), self.mat(component),
                            v)

    def swings(self):
        for r in self.tables.get("SWING", []):
            name = str(r["ROWNAMES"])
            for u, fraction in self.cells(r):
                self.insert("EE_CRUDESWINGCUTS", MODEL, 0, self.mat(name[:3]), self.mat(name[3:]), self.units[u],
                            fraction)

    def unit_crudes(self, unit):
        """The crudes a unit runs and the components of its mixes."""
        mixes = {str(r["ROWNAMES"]): [c for c, _ in self.cells(r)] for r in self.tables.get("CRDMIX", [])}
        crudes = []
        for r in self.tables["CRDALLOC"]:
            if r.get(unit) == 1:
                for c in mixes.get(str(r["ROWNAMES"]), [str(r["ROWNAMES"])]):
                    if c not in crudes:
                        crudes.append(c)
        return crudes

    def assays(self):
        self.insert("EC_ROWPREFIXMATERIAL", 1, "VBAL")
        self.insert("EC_ROWPREFIXCRUDETOWER", 1, "UBAL")
        self.insert("EE_UTILITIES", MODEL, self.utility("OPC"), "OPC", "Operating cost", 99)
        self.insert("EE_UTILITYPURCHASES", MODEL, 0, self.utility("OPC"), 0, 1.0, None, None, None)
        for u, k in self.units.items():
            crudes = self.unit_crudes(u)
            for r in self.tables["ASSAYS"]:
                name = str(r["ROWNAMES"])
                self.rowname += 1
                n = self.rowname
                if name.startswith("VBAL"):
                    self.insert("EE_ROWNAMEASSAYCRUDEYIELDS", MODEL, k, n, 1, self.mat(name[4:]), r.get("TEXT"))
                    values, sign = "EE_SUBMODELASSAYCRUDEYIELDS", 1
                elif name[0] == "I" and len(name) == 7:
                    self.insert("EE_ROWNAMEASSAYCUTQUALITIES", MODEL, k, n, self.quality(name[1:4]),
                                self.mat(name[4:]), r.get("TEXT"))
                    values, sign = "EE_SUBMODELASSAYCUTQUALITIES", 1
                elif name == "OBJFN":
                    self.insert("EE_ROWNAMEASSAYUTILITIES", MODEL, k, n, 1, self.utility("OPC"), r.get("TEXT"))
                    values, sign = "EE_SUBMODELASSAYUTILITIES", -1
                else:
                    raise ValueError("assay row %s is not written here" % name)
                for c in crudes:
                    if r.get(c) is not None:
                        self.insert(values, MODEL, k, n, self.mat(c), sign * r[c], 0)


def main():
    args = sys.argv[1:]
    extended, aliased = "--extended" in args, "--aliased" in args
    args = [a for a in args if a not in ("--extended", "--aliased")]
    tables = workbook()
    w = CrudeWriter(tables, extended, aliased)
    w.insert("EE_MODELINDEX", MODEL, "Crude", "Models/Crude", None)
    w.insert("EE_PERIODS", MODEL, 0, "*", "All periods", 0)
    w.crude_units()
    for name in ("BUY", "SELL", "UTILBUY", "CAPS", "BLENDS", "BLNMIX", "BLNSPEC", "BLNPROP"):
        w.table(name, tables[name], 0)
    for r in tables["WSPECS"]:
        w.insert("EE_QUALITYWEIGHTSPECIFICATIONS", MODEL, w.quality(r["ROWNAMES"]), None)
    w.cuts()
    w.allocations()
    w.mixes()
    w.swings()
    w.assays()
    for tag, m in w.material.ids.items():
        w.insert("EE_MATERIALS", MODEL, m, tag, w.described.get(tag, tag), m)
    for tag, q in w.quality.ids.items():
        w.insert("EE_QUALITIES", MODEL, q, tag, tag)
    for crude in [c for c in tables["ASSAYS"][0].keys() if c not in ("ROWNAMES", "TEXT")]:
        w.insert("EE_CRUDES", MODEL, w.material(crude))
    # The model file's settings.
    root = ET.parse(os.path.join(MODEL_FOLDER, "QuorModel.qorx")).getroot()
    for setting in root.iter("Setting"):
        w.insert("EE_SETTINGS", MODEL, 0, -1, setting.findtext("Name"), 1, None, int(setting.findtext("Value")), None,
                 None, 1, 1, "01/01/2026 00:00:00")
    form = "aliased" if aliased else "extended" if extended else ""
    target = args[0] if args else os.path.join(HERE, "crude-%s.sql" % form if form else "crude.sql")
    with open(target, "w", newline="\n") as f:
        f.write("-- The two-crude-unit model (tests/data/crude/crude-two) kept in a model database%s:\n"
                "-- written by make_crude_modeldb.py%s from its workbook. Loaded after schema.sql.\n" %
                (" with extended tags" if form else "", " --" + form if form else ""))
        f.write("BEGIN;\n" + "\n".join(w.out) + "\nCOMMIT;\n")


if __name__ == "__main__":
    main()
