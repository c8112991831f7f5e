#!/usr/bin/env python3
"""Writes ResultTables.xlsx: the tables only the results read, to be added
to a copy of examples/Refinery (results_both_roads.py does so, with the
lines of tables.txt in its model file). Needs python3-openpyxl.

- SOLNKPIS: a threshold of the built-in FPI and a KPI of the model's own;
- UNITS: units of measure of a crude and of the butanes;
- GASES: the butanes as the model's gas;
- ALTTAGS: HGO (not a stream of the model) alternating with LGO, KER with JET
  (no such stream: the pair makes nothing), the utility STM with FUL and
  NAP with NAPHTHA, a tag too wide for the table cache (the run names the
  pair it leaves out);
- PERCASE: cases 1 and 2 each a week of its own, rows P1 and P2.
"""
import os

from openpyxl import Workbook

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = [
    ("SOLNKPIS", 5, [["ROWNAMES", "TEXT", "YELLOW", "RED"], ["FPI", "Failed passes", 0.5, None],
                     ["MRG", "Refinery margin", 100, 50]]),
    ("UNITS", 5, [["ROWNAMES", "TEXT", "STDCONV"], ["LCR", "BBL", 1], ["BUT", "MT", 0.0875]]),
    ("GASES", 5, [["ROWNAMES", "TEXT"], ["BUT", "LPG"]]),
    ("ALTTAGS", 8, [["ROWNAMES", "TEXT"], ["HGO", "LGO"], ["KER", "JET"], ["STM", "FUL"],
                    ["NAP", "NAPHTHA"]]),
    ("PERCASE", 5, [["ROWNAMES", "TEXT", "CASE", "LEN"], ["P1", "First week", 1, 7], ["P2", "Second week", 2, 7]]),
]


def main():
    wb = Workbook()
    wb.remove(wb.active)
    for name, _kind, rows in TABLES:
        ws = wb.create_sheet(name)
        for row in rows:
            ws.append(row)
    wb.save(os.path.join(HERE, "ResultTables.xlsx"))
    with open(os.path.join(HERE, "tables.txt"), "w", encoding="utf-8", newline="\n") as f:
        for name, kind, _rows in TABLES:
            f.write("%s %d\n" % (name, kind))


if __name__ == "__main__":
    main()
