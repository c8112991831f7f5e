#!/usr/bin/env python3
"""Writes the model folder `assays` next to this script: a model whose assay
tables exercise the assay readers (README.md says what each row is for),
with the workbook writer of examples/make_crude_example.py."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leaves examples/ as it is
sys.path.insert(0, os.path.join(here, "..", "..", "..", "..", "examples"))
from make_crude_example import write_book  # noqa: E402

TABLES = [
    ("ASSAYLIB", 2, [["ROWNAMES", "TEXT", "AL1", "AL2", "BT1"],
                     ["ASSAYS", "Light crudes", 1, 0, None],
                     ["ASSAYS2", "Heavy crudes", None, None, 1]]),
    ("ASSAYS", 2, [["ROWNAMES", "TEXT", "AL1", "AL2"],
                   ["*REFCRD", "Reference crude", 1, 1],
                   ["*IIBPKER", "Kerosene start", 150, None],
                   ["*IIBPGAS", "Gas start", None, 20],
                   ["VBALKER", "Kerosene", 0.2, 0.3],
                   ["ISULKER", "Kerosene sulphur", ("C5/2", 0.1), 0.2],
                   ["ESULKER", "Kerosene sulphur limit", 1, 1],
                   ["UBALFUL", "Fuel", 0.01, None],
                   ["XXXXRES", "Not an assay item", 5, 5],
                   ["IVISRES", "Residue viscosity", 300, 400],
                   ["DBALDSL", "Diesel", 0.4, 0.3],
                   ["VBALDSL", "Diesel", 0.4, 0.3]]),
    ("ASSAYS2", 2, [["ROWNAMES", "TEXT", "BT1"], ["WBALRES", "Residue", 0.5]]),
    ("BUY", 8, [["ROWNAMES", "TEXT", "MIN", "min", "MAX", "LIQ", "GROUP", "NOTE"],
                ["AL1", "Light one", 1, 2, 30, 1, 4, None],
                ["AL2", "Light two", None, None, 40, 2, None, 7]]),
    ("CRDDISTL", 4, [["ROWNAMES", "TEXT", "CD1", "CD2"],
                     ["ATMTWR", "Atmospheric tower", 1, 2], ["VACTWR", "Vacuum tower", 1, None],
                     ["ESTAL1", "Light one", 40, None], ["ESTAL2", "Light two", None, 30],
                     ["ATMFUL", "Fuel", 0.02, 0.025], ["VACSTM", "Steam", 0.05, None],
                     ["REPORT01", "Both towers", 3, 3]]),
]

MODEL = """<?xml version="1.0" encoding="UTF-8"?>
<QuorConfiguration>
  <Version>18.2.0</Version>
  <Tables>%s
  </Tables>
</QuorConfiguration>
"""
ENTRY = """
    <Table>
      <Name>%s</Name>
      <File>Assays.xlsx[%s]</File>
      <Enabled>1</Enabled>
      <TableType>%d</TableType>
    </Table>"""


def main():
    out = os.path.join(here, "assays")
    os.makedirs(out, exist_ok=True)
    write_book(os.path.join(out, "Assays.xlsx"), [(name, rows) for name, _, rows in TABLES])
    with open(os.path.join(out, "QuorModel.qorx"), "w", encoding="utf-8", newline="") as f:
        f.write(MODEL % "".join(ENTRY % (name, name, kind) for name, kind, _ in TABLES))


if __name__ == "__main__":
    main()
