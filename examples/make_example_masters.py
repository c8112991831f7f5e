#!/usr/bin/env python3
"""Writes the master workbooks (xlsx, with openpyxl) of the example models;
make-examples.sh has Gnumeric write the workbooks the examples use from them.
Argument: the folder to write to. One master per workbook, named
<model>__<workbook>.xlsx.

Refinery     a standard model: supply, demand, capacities and two submodels
Periodic     a periodic model with three periods
Global       a global model whose MODELS table names two local models,
NorthPlant   and SouthPlant (each a model folder of its own)
Legacy       a model of the older layout: TABLIB, SETUP, RECURSE and a table
             file per table, with quormodl.ini (written by the shell script)
"""
import datetime
import os
import sys

import openpyxl


def book(path, sheets):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for title, rows in sheets:
        ws = wb.create_sheet(title)
        for row in rows:
            ws.append(row)
        for r in ws.iter_rows():
            for cell in r:
                if isinstance(cell.value, datetime.datetime):
                    cell.number_format = "yyyy-mm-dd"
    wb.save(path)


def supply(crude_price):
    return [
        ("BUY", [["ROWNAMES", "TEXT", "COST", "MIN", "MAX"],
                 ["ANS", "Alaska North Slope", crude_price, 0, 120],
                 ["BRT", "Brent", crude_price + 2.5, None, 80]]),
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"],
                  ["LPG", "Liquefied gas", 40.0, None, 20],
                  ["GSL", "Gasoline", 95.5, 10, None],
                  ["DSL", "Diesel", 88.0, None, None]]),
    ]


def submodels(tags):
    rows = [["ROWNAMES", "TEXT"]] + [[t, d] for t, d in tags]
    return ("SUBMODS", rows)


def caps(rows):
    return ("CAPS", [["ROWNAMES", "TEXT", "MIN", "MAX"]] + rows)


def main(out):
    book(os.path.join(out, "Refinery__Refinery.xlsx"), supply(70.0) + [
        caps([["CCDU", "Crude unit", 0, 150], ["CFCC", "Cat cracker", None, 45]]),
        submodels([("SCDU", "Crude distillation"), ("SFCC", "Fluid catalytic cracker")]),
    ])
    book(os.path.join(out, "Refinery__Submodels.xlsx"), [
        ("SCDU", [["ROWNAMES", "TEXT", "ANS", "BRT"], ["VBALLPG", "LPG yield", -0.02, -0.03],
                  ["VBALNAP", "Naphtha yield", -0.25, -0.27], ["CCAPCDU", "Crude capacity", 1, 1]]),
        ("SFCC", [["ROWNAMES", "TEXT", "FCC"], ["VBALGSL", "Gasoline yield", -0.55],
                  ["CCAPFCC", "FCC capacity", 1]]),
    ])
    d = datetime.datetime
    book(os.path.join(out, "Periodic__Periodic.xlsx"), supply(72.0) + [
        ("PERIODS", [["ROWNAMES", "TEXT", "LEN", "PVF", "StartDate"],
                     ["P1", "January 2025", 31, 1.0, d(2025, 1, 1)],
                     ["P2", "February", 28, 0.99, d(2025, 2, 1)],
                     ["P3", "March", 31, 0.98, d(2025, 3, 1)]]),
        caps([["CCDU", "Crude unit", 0, 150]]),
        submodels([("SCDU", "Crude distillation")]),
    ])
    book(os.path.join(out, "Global__Global.xlsx"), [
        ("MODELS", [["ROWNAMES", "TEXT", "REPORT"], ["N", "NorthPlant", 1], ["S", "SouthPlant", 0]]),
        ("MARKETS", [["ROWNAMES", "TEXT", "N", "S"], ["CITY", "City market", 1, 1]]),
        submodels([("SBLD", "Global blending")]),
    ])
    for name, tag in (("NorthPlant", "SREF"), ("SouthPlant", "SCRK")):
        book(os.path.join(out, name + "__Plant.xlsx"), supply(71.0) + [
            caps([["CCDU", "Crude unit", 0, 90]]),
            submodels([(tag, name + " main unit")]),
        ])
    # The older layout: one workbook per table next to TABLIB and the option tables.
    book(os.path.join(out, "Legacy__TABLIB.xlsx"), [
        ("TABLIB", [["ROWNAMES", "TEXT"], ["BUY", "Tables.xls[BUY]"], ["SELL", "Tables.xls[SELL]"],
                    ["SETUP", "Options.xls[SETUP]"], ["RECURSE", "Options.xls[RECURSE]"],
                    ["SUBMODS", "Tables.xls[SUBMODS]"], ["SCDU", "Tables.xls[SCDU]"]]),
    ])
    book(os.path.join(out, "Legacy__Tables.xlsx"), supply(69.0) + [
        submodels([("SCDU", "Crude distillation")]),
        ("SCDU", [["ROWNAMES", "TEXT", "ANS"], ["VBALNAP", "Naphtha yield", -0.25]]),
    ])
    book(os.path.join(out, "Legacy__Options.xlsx"), [
        ("SETUP", [["ROWNAMES", "TEXT", "OPTION"], ["TITLE1", "Older refinery", None],
                   ["MONEY", "EUR", None], ["TIME", "HRS", 24], ["SMALL", None, 0.0005],
                   ["BLNREP", "weight", None]]),
        ("RECURSE", [["ROWNAMES", "TEXT", "OPTION"], ["MAXPASS", "Passes", 12.9],
                     ["VPENALTY", "Pooling penalty", 5]]),
    ])
    book(os.path.join(out, "Legacy__CAPS.xlsx"), [
        caps([["CCDU", "Crude unit", 0, 110]]),
    ])


if __name__ == "__main__":
    main(sys.argv[1])
