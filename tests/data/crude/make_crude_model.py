#!/usr/bin/env python3
"""Writes the model folders crude-two (README.md states it), crude-tank,
crude-coded, crude-periodic, crude-towers and crude-cuts next to this script
(or those named as arguments), with the workbook writer of
examples/make_crude_example.py."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leaves examples/ as it is
sys.path.insert(0, os.path.join(here, "..", "..", "..", "examples"))
from make_crude_example import write_book  # noqa: E402

TABLES = [
    ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "MAX"],
                ["ALT", "Light crude", 70, 60], ["BHV", "Heavy crude", 58, 90], ["CMD", "Medium crude", 64, 40]]),
    ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"],
                 ["NAP", "Naphtha", 72, None], ["KER", "Kerosene", 92, 20], ["VGO", "Vacuum gasoil", 70, None],
                 ["RES", "Residue", 48, None], ["DSP", "Diesel", 96, None]]),
    ("UTILBUY", 8, [["ROWNAMES", "TEXT", "COST"], ["FUL", "Fuel", 40], ["STM", "Steam", 15]]),
    ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX"],
                 ["CCD1", "Crude unit 1", 100], ["CCD2", "Crude unit 2", 80], ["CVT1", "Vacuum tower 1", 60]]),
    ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SCD1", "Crude unit 1"], ["SCD2", "Crude unit 2"]]),
    ("CRDDISTL", 4, [["ROWNAMES", "TEXT", "CD1", "CD2"],
                     ["ATMTWR", "Atmospheric tower", 1, 2], ["VACTWR", "Vacuum tower", 1, 1],
                     ["ESTALT", "Light crude", 40, None], ["ESTBHV", "Heavy crude", 30, 30],
                     ["ESTMIX", "Crude mix", None, 40],
                     ["ATMFUL", "Fuel", 0.02, 0.025], ["VACSTM", "Steam", 0.05, 0.05],
                     ["REPORT01", "Both crude units", 3, 3]]),
    ("CRDCUTS", 4, [["ROWNAMES", "TEXT", "TYPE"],
                    ["NAP", "Naphtha", 1], ["KER", "Kerosene", 1], ["DSL", "Diesel", 1],
                    ["VGO", "Vacuum gasoil", 2], ["RES", "Residue", 3]]),
    ("CRDPOOLS", 4, [["ROWNAMES", "TEXT", "CD1", "CD2"], ["KER", "Kerosene", 0, 0], ["DSL", "Diesel", 1, 1]]),
    ("CRDALLOC", 4, [["ROWNAMES", "TEXT", "CD1", "CD2"],
                     ["ALT", "", 1, None], ["BHV", "", 1, 1], ["MIX", "", None, 1]]),
    ("CRDMIX", 8, [["ROWNAMES", "TEXT", "ALT", "CMD"], ["MIX", "Half light, half medium", 50, 50]]),
    ("SWING", 4, [["ROWNAMES", "TEXT", "CD1"], ["KERDSL", "Kerosene into diesel", 0.3]]),
    ("ASSAYS", 2, [["ROWNAMES", "TEXT", "ALT", "BHV", "CMD"],
                   ["VBALNAP", "Naphtha", 0.25, 0.10, 0.18],
                   ["VBALKER", "Kerosene", 0.20, 0.12, 0.17],
                   ["ISULKER", "Kerosene sulphur", 0.05, 0.30, 0.12],
                   ["ISPGKER", "Kerosene gravity", 0.79, 0.81, 0.80],
                   ["VBALDSL", "Diesel", 0.25, 0.23, 0.25],
                   ["ISULDSL", "Diesel sulphur", 0.20, 1.50, 0.60],
                   ["ISPGDSL", "Diesel gravity", 0.84, 0.88, 0.86],
                   ["VBALVGO", "Vacuum gasoil", 0.20, 0.25, 0.22],
                   ["VBALRES", "Residue", 0.10, 0.30, 0.18],
                   ["OBJFN", "Operating cost", -0.5, -0.6, -0.55]]),
    ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["DSP", "Diesel", 1]]),
    ("BLNMIX", 3, [["ROWNAMES", "TEXT", "DSP"], ["DSL", "Diesel cut", 1], ["KER", "Kerosene", 1]]),
    ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "DSP"], ["XSUL", "Sulphur, maximum", 0.45], ["XSPG", "Gravity, maximum", 0.86]]),
    ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL", "SPG"], ["KER", "Kerosene", 0.15, 0.80]]),
    ("WSPECS", 3, [["ROWNAMES", "TEXT"], ["BTU", "Heat content"]]),
]

MODEL_FILE = """<?xml version="1.0" encoding="UTF-8"?>
<!--This file is maintained by QUOR.  Do not modify this file!-->
<QuorConfiguration>
  <Version>18.2.0</Version>
  <Tables>
%s  </Tables>
  <Settings>
    <Setting>
      <Name>ModelType</Name>
      <Value>0</Value>
    </Setting>
    <Setting>
      <Name>VOLBASIS</Name>
      <Value>1</Value>
    </Setting>
  </Settings>
</QuorConfiguration>"""

ENTRY = """    <Table>
      <Name>%s</Name>
      <File>Crude.xlsx[%s]</File>
      <Enabled>1</Enabled>
      <TableType>%d</TableType>
    </Table>
"""


# crude-tank: periodic, two periods; crude unit CD1 runs only the crude tank
# TK1 (60 % ALT, 40 % BHV, CRDTANKS) and yields the assays' cuts.
TANK_TABLES = [
    ("PERIODS", 9, [["ROWNAMES", "TEXT", "LEN", "PVF"], ["1", "First", 1, 1], ["2", "Second", 1, 1]]),
    ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "MAX"], ["ALT", "Light crude", 70, 60], ["BHV", "Heavy crude", 58, 90]]),
    ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE"],
                 ["NAP", "Naphtha", 72], ["KER", "Kerosene", 92], ["DSL", "Diesel", 90],
                 ["VGO", "Vacuum gasoil", 70], ["RES", "Residue", 48]]),
    ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX"], ["CCD1", "Crude unit 1", 100]]),
    ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SCD1", "Crude unit 1"]]),
    ("CRDDISTL", 4, [["ROWNAMES", "TEXT", "CD1"], ["ATMTWR", "Atmospheric tower", 1]]),
    ("CRDCUTS", 4, [["ROWNAMES", "TEXT", "TYPE"],
                    ["NAP", "Naphtha", 1], ["KER", "Kerosene", 1], ["DSL", "Diesel", 1],
                    ["VGO", "Vacuum gasoil", 2], ["RES", "Residue", 3]]),
    ("CRDALLOC", 4, [["ROWNAMES", "TEXT", "CD1"], ["TK1", "Crude tank", 1]]),
    ("CRDTANKS", 4, [["ROWNAMES", "TEXT", "ALT", "BHV"], ["TK1", "Crude tank", 0.6, 0.4]]),
    ("ASSAYS", 2, [["ROWNAMES", "TEXT", "ALT", "BHV"],
                   ["VBALNAP", "Naphtha", 0.25, 0.10], ["VBALKER", "Kerosene", 0.20, 0.12],
                   ["VBALDSL", "Diesel", 0.25, 0.23], ["VBALVGO", "Vacuum gasoil", 0.20, 0.25],
                   ["VBALRES", "Residue", 0.10, 0.30], ["OBJFN", "Operating cost", -0.5, -0.6]]),
]


def coded(tables):
    """crude-two in the form of a model with extended tags whose names the run
    replaces by codes of its own (crude-coded): a crude unit is its unit name
    and tower code joined by a colon (CD:1, CD:2), composed names are written
    by their fields (C:CD1, EST:ALT, ATM:FUL, KER:DSL, VBAL:NAP, I:SUL:KER,
    X:SUL), the pools are CRDCUTS's unit columns (CRDPOOLS's columns take no
    name rule), and the assay's operating cost is the use of a utility,
    UBAL:OPC, bought at 1 (the same objective; the LP has one more column
    and row)."""
    unit = {"CD1": "CD:1", "CD2": "CD:2"}
    out = []
    for table, kind, rows in tables:
        head, body = rows[0], [list(r) for r in rows[1:]]
        head = [unit.get(h, h) for h in head]
        if table == "CRDPOOLS":
            continue
        if table == "CAPS":
            body = [["C:" + r[0][1:]] + r[1:] for r in body]
        elif table == "SUBMODS":
            body = [[unit[r[0][1:]]] + r[1:] for r in body]
        elif table == "CRDDISTL":
            body = [[r[0][:3] + ":" + r[0][3:] if r[0][:3] in ("EST", "ATM", "VAC") and r[0] not in ("ATMTWR", "VACTWR")
                     else r[0]] + r[1:] for r in body]
        elif table == "CRDCUTS":
            pools = {str(r[0]): r for r in dict((t, rs) for t, _, rs in tables)["CRDPOOLS"][1:]}
            head = head + ["CD:1", "CD:2"]
            body = [r + ([pools[r[0]][2], pools[r[0]][3]] if r[0] in pools else [None, None]) for r in body]
        elif table == "SWING":
            body = [[r[0][:3] + ":" + r[0][3:]] + r[1:] for r in body]
        elif table == "UTILBUY":
            body = body + [["OPC", "Operating cost", 1]]
        elif table == "ASSAYS":
            body = [["VBAL:" + r[0][4:]] + r[1:] if r[0].startswith("VBAL") else
                    ["I:%s:%s" % (r[0][1:4], r[0][4:])] + r[1:] if r[0][0] == "I" else
                    ["UBAL:OPC", r[1]] + [-v for v in r[2:]] if r[0] == "OBJFN" else r for r in body]
        elif table == "BLNSPEC":
            body = [[r[0][0] + ":" + r[0][1:]] + r[1:] for r in body]
        out.append((table, kind, [head] + body))
    return out


# crude-periodic: crude-two in each of two equal periods (LEN 1, PVF 1).
PERIODIC_TABLES = [("PERIODS", 9, [["ROWNAMES", "TEXT", "LEN", "PVF"], ["1", "First", 1, 1],
                                   ["2", "Second", 1, 1]])] + TABLES


# crude-towers: crude-two with report units of the crude units' parts:
# REPORT02 their atmospheric towers, REPORT03 their vacuum towers.
def towers(tables):
    out = []
    for table, kind, rows in tables:
        if table == "CRDDISTL":
            rows = rows + [["REPORT02", "Atmospheric towers", 1, 1], ["REPORT03", "Vacuum towers", 2, 2]]
        out.append((table, kind, rows))
    return out


# crude-cuts: crude-two with a quality override (CRDQUAL: the diesel cut's
# sulphur 0.5 from every crude), a calculated quality (CRDPCALC: the diesel
# cut's gravity 1.06 times the kerosene's) and a new cut (NEWCUT: in CD2 a
# fifth of the naphtha goes into the kerosene); ASSAYLIB makes ASSAYS CD2's
# own assay table too, as a model database keeps one per crude unit.
def cuts(tables):
    return tables + [
        ("ASSAYLIB", 4, [["ROWNAMES", "TEXT", "CD2"], ["ASSAYS", "Assays", 1]]),
        ("CRDQUAL", 4, [["ROWNAMES", "TEXT", "SUL"], ["DSL", "Diesel", 0.5]]),
        ("CRDPCALC", 4, [["ROWNAMES", "TEXT", "SPG"], ["DSLKER", "Diesel from kerosene", 1.06]]),
        ("NEWCUT", 4, [["ROWNAMES", "TEXT", "CD2"], ["NAPKER", "Naphtha into kerosene", 0.2]]),
    ]


def write_model(name, tables, model_type, settings=()):
    folder = os.path.join(here, name)
    os.makedirs(folder, exist_ok=True)
    write_book(os.path.join(folder, "Crude.xlsx"), [(table, rows) for table, _, rows in tables])
    text = MODEL_FILE % "".join(ENTRY % (table, table, kind) for table, kind, _ in tables)
    text = text.replace("<Name>ModelType</Name>\n      <Value>0</Value>",
                        "<Name>ModelType</Name>\n      <Value>%d</Value>" % model_type)
    for setting, value in settings:
        text = text.replace("  </Settings>", "    <Setting>\n      <Name>%s</Name>\n      <Value>%d</Value>\n"
                            "    </Setting>\n  </Settings>" % (setting, value))
    with open(os.path.join(folder, "QuorModel.qorx"), "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main():
    names = sys.argv[1:] or ["crude-two", "crude-tank", "crude-coded", "crude-periodic", "crude-towers", "crude-cuts"]
    if "crude-two" in names:
        write_model("crude-two", TABLES, 0)
    if "crude-tank" in names:
        write_model("crude-tank", TANK_TABLES, 1)
    if "crude-coded" in names:
        write_model("crude-coded", coded(TABLES), 0, [("UseExtendedTagsOn", 1)])
    if "crude-periodic" in names:
        write_model("crude-periodic", PERIODIC_TABLES, 1)
    if "crude-towers" in names:
        write_model("crude-towers", towers(TABLES), 0)
    if "crude-cuts" in names:
        write_model("crude-cuts", cuts(TABLES), 0)


if __name__ == "__main__":
    main()
