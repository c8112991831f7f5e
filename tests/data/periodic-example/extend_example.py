#!/usr/bin/python3
"""Adds to examples/Periodic what its statement (README.md here) holds beyond
the periodic refinery: the fuel oil pool, the spanning gasoline, the whole
crude units of period 2, diesel sold and balanced by weight and the cases. Run once from the repository root."""
import datetime
import re
import openpyxl

BOOK = "examples/Periodic/Periodic.xlsx"
CONF = "examples/Periodic/QuorModel.qorx"

wb = openpyxl.load_workbook(BOOK)


def sheet(name, rows):
    if name in wb.sheetnames:
        del wb[name]
    ws = wb.create_sheet(name)
    for r in rows:
        ws.append(r)


sheet("PERIODS", [["ROWNAMES", "TEXT", "LEN", "PVF", "StartDate", "MIP"],
                  ["1", "January 2025", 31, 1, datetime.datetime(2025, 1, 1), 0],
                  ["2", "February", 28, 0.99, datetime.datetime(2025, 2, 1), 1],
                  ["3", "March", 31, 0.98, datetime.datetime(2025, 3, 1), 0]])
for cell in wb["PERIODS"]["E"][1:]:
    cell.number_format = "yyyy-mm-dd"
sheet("BUY", [["ROWNAMES", "TEXT", "COST", "COST2", "COST3", "MIN", "MAX", "MAX3", "PRIORITY"],
              ["ANS", "Alaska North Slope", 40, 42, 41, None, 100, 90, 1],
              ["CUT", "Cutter stock", 52, None, None, None, 10, None, None]])
sheet("SELL", [["ROWNAMES", "TEXT", "PRICE", "PRICE2", "MIN", "MAX", "WGT"],
               ["GSL", "Gasoline", 90, 95, None, None, None],
               ["DSL", "Diesel (by the ton)", 590, None, None, None, 1],
               ["FOL", "Fuel oil", 50, None, None, None, None]])
sheet("PINV", [["ROWNAMES", "TEXT", "OPEN", "MIN", "MAX", "TARG", "TARG3", "PCOST", "HCOST"],
               ["DSL", "Diesel tank (barrels; the shortfall in tons)", 100, 50, 400, 120, 100, 40, 0.2],
               ["ANS", "Crude tank", None, None, 500, None, None, None, 0.1]])
sheet("SUBMODS", [["ROWNAMES", "TEXT"], ["SCDU", "Crude distillation"], ["SRFM", "Reformer"],
                  ["SPOL", "Fuel oil pool"]])
sheet("SPOL", [["ROWNAMES", "TEXT", "RES", "CUT", "FPL"],
               ["VBALRES", "residue", 1, None, None],
               ["VBALCUT", "cutter stock", None, 1, None],
               ["VBALFPL", "pool", -1, -1, None],
               ["RBALFPL", "pool volume", -1, -1, 1],
               ["RVISFPL", "pool viscosity", -999, -999, 999]])
sheet("BLENDS", [["ROWNAMES", "TEXT", "SPEC"], ["GSL", "Gasoline", 1], ["FOL", "Fuel oil", 1]])
sheet("BLNMIX", [["ROWNAMES", "TEXT", "GSL", "FOL"],
                 ["LNA", "light naphtha", 1, None],
                 ["RFT", "reformate", 1, None],
                 ["FPL", "fuel oil pool", None, 1],
                 ["DSL", "distillate", None, 1]])
sheet("BLNSPEC", [["ROWNAMES", "TEXT", "GSL", "FOL"],
                  ["NRON", "minimum octane", 90, None],
                  ["XSUL", "maximum sulphur (weight)", 0.015, None],
                  ["XVIS", "maximum viscosity index", None, 30]])
sheet("BLNPROP", [["ROWNAMES", "TEXT", "SPG", "RON", "SUL", "VIS"],
                  ["LNA", "light naphtha", 0.66, 70, 0.02, None],
                  ["LNA2", "light naphtha in February", None, 72, None, None],
                  ["RFT", "reformate", 0.78, 98, 0.001, None],
                  ["RES", "residue", 0.95, None, 3.5, 40],
                  ["DSL", "distillate", 0.85, None, 0.3, 5],
                  ["CUT", "cutter stock", 0.88, None, 1, 12]])
sheet("PGUESS", [["ROWNAMES", "TEXT", "VIS"], ["FPL", "fuel oil pool", 35]])
sheet("PDIST", [["ROWNAMES", "TEXT", "FPL"], ["FOL", "fuel oil", 1]])
sheet("PBLNPER", [["ROWNAMES", "TEXT", "1", "2", "3"], ["G12", "Gasoline of the winter", 1, 1, None]])
sheet("PBLNMIX", [["ROWNAMES", "TEXT", "G12"], ["GSL", "Gasoline", 1]])
sheet("PBLNSPEC", [["ROWNAMES", "TEXT", "G12"], ["NRON", "minimum octane over the span", 92]])
sheet("CASE", [["* Each case changes one number of the base case", None],
               ["CASE 1", "Base"],
               ["CASE 2", "Gasoline at 85 in February"],
               ["TABLE", "SELL"], ["ROWNAMES", "PRICE2"], ["GSL", 85],
               ["CASE 3", "Crude unit at most 70 in February"],
               ["TABLE", "CAPS"], ["ROWNAMES", "MAX2"], ["CCDU", 70],
               ["CASE 4", "Diesel closing target 150 in March"],
               ["TABLE", "PINV"], ["ROWNAMES", "TARG3"], ["DSL", 150],
               ["CASE 5", "Cutter stock at 45"],
               ["TABLE", "BUY"], ["ROWNAMES", "COST"], ["CUT", 45]])
wb.save(BOOK)

text = open(CONF).read()
types = {"SPOL": 7, "PGUESS": 9, "PDIST": 6, "PBLNPER": 9, "PBLNMIX": 3, "PBLNSPEC": 3, "CASE": 5}
for name, kind in types.items():
    if "<Name>%s</Name>" % name in text:
        continue
    entry = ("    <Table>\n      <Name>%s</Name>\n      <File>Periodic.xlsx[%s]</File>\n"
             "      <Enabled>1</Enabled>\n      <TableType>%d</TableType>\n    </Table>\n") % (name, name, kind)
    text = text.replace("  </Tables>", entry + "  </Tables>")
text = re.sub(r"(<Name>RECURSE</Name>\s*<Value>)0(</Value>)", r"\g<1>1\2", text)
open(CONF, "w").write(text)
