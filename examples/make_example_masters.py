#!/usr/bin/env python3
"""Writes the master workbooks (xlsx, with openpyxl) of the example models;
make-examples.sh has Gnumeric write the workbooks the examples use from them.
Argument: the folder to write to. One master per workbook, named
<model>__<workbook>.xlsx.

Refinery     the example refinery of tests/data/refinery/README.md: crudes,
             a crude unit, a reformer and a cracker with capacities and
             utilities, gasoline and diesel specification blends (sulfur
             blended by weight), a fuel oil formula blend, product sales and
             six cases; tests/data/refinery/Refinery.mod is its MathProg twin
Periodic     the small refinery of tests/data/engine/README.md ("periodic")
             planned over three periods of different length and present
             value: per-period crude costs and limits, crude unit capacity
             and gasoline price, light naphtha's octane in a BLNPROP row of
             its own period, diesel and crude carried in PINV inventories;
             tests/data/engine/periodic.mod is its MathProg twin
Global       a global model whose MODELS table names two local models,
NorthPlant   and SouthPlant (each a model folder of its own)
Pooling      one pool POL of two crudes, its sulphur and viscosity index
             recursed, feeding two gasolines that also take a straight-run
             component (tests/data/pooling/README.md states it; pooling.mod
             there is its twin with the pool qualities fixed)
Blending     two gasolines of tests/data/blending/README.md: a product group
             of both with a sales limit and an octane specification, vapour
             pressure blended by its index (INDEX), a butane bonus in premium
             (PBONUS), a reformate target (BLNTARG), diesel and fuel oil sold
             in a ratio (RATIO), a reformer idle or at least 5 (MIP), and a
             case changing each of them;
             tests/data/engine/blending.mod is its MathProg twin
Legacy       a model of the older layout: TABLIB, SETUP, RECURSE and a table
             file per table, with quormodl.ini (written by the shell script);
             a small refinery kept by weight (VOLBASIS 0) with three cases;
             tests/data/legacy/README.md states it, legacy.mod there is its twin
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


# The example refinery, table by table from the statement in
# tests/data/refinery/README.md. Submodel columns are operating modes: +1 in
# the feed's VBAL row, yields negative, utilities used positive (made:
# negative), +1 in the unit's CCAP row, the operating cost negative in OBJFN.
def refinery(out):
    book(os.path.join(out, "Refinery__Refinery.xlsx"), [
        ("BUY", [["ROWNAMES", "TEXT", "COST", "MIN", "MAX"],
                 ["LCR", "Light sweet crude", 80.0, None, 90],
                 ["HCR", "Heavy sour crude", 70.0, 20, 100]]),
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"],
                  ["BUT", "LPG (butanes)", 55.0, None, 6],
                  ["LNA", "Light naphtha", 72.0, None, None],
                  ["HNA", "Heavy naphtha", 70.0, None, None],
                  ["KER", "Jet (kerosene)", 104.0, None, 10],
                  ["LGO", "High-sulfur gasoil", 88.0, None, None],
                  ["VGO", "Vacuum gasoil", 74.0, None, None],
                  ["SLR", "Slurry oil", 50.0, None, None],
                  ["RGS", "Regular gasoline", 98.0, 20, None],
                  ["PGS", "Premium gasoline", 106.0, None, 25],
                  ["DSL", "Diesel", 102.0, None, None],
                  ["FOL", "Fuel oil", 62.0, None, None]]),
        ("UTILBUY", [["ROWNAMES", "TEXT", "COST", "MAX"],
                     ["FUL", "Fuel, bbl fuel-oil equivalent", 45.0, None],
                     ["POW", "Power, MWh", 90.0, None],
                     ["STM", "Steam, t", 18.0, None]]),
        ("UTILSEL", [["ROWNAMES", "TEXT", "PRICE", "MAX"],
                     ["STM", "Steam export, t", 6.0, 2]]),
        caps([["CCDU", "Crude unit", 60, 150], ["CRFM", "Reformer", None, 18],
              ["CFCC", "Cracker", None, 30]]),
        submodels([("SCDU", "Crude unit"), ("SRFM", "Reformer"), ("SFCC", "Cracker")]),
        ("ROWS", [["ROWNAMES", "TEXT", "PURCLCR", "PURCHCR", "RHS"],
                  ["LCRDMIX", "Heavy crude at most 60% of crude", -0.6, 0.4, 0]]),
        ("BOUNDS", [["ROWNAMES", "TEXT", "MIN", "MAX"],
                    ["SFCCDST", "Cracker distillate mode", None, 12]]),
    ])
    book(os.path.join(out, "Refinery__Submodels.xlsx"), [
        ("SCDU", [["ROWNAMES", "TEXT", "LCR", "HCR"],
                  ["VBALLCR", "Light crude feed", 1, None],
                  ["VBALHCR", "Heavy crude feed", None, 1],
                  ["VBALBUT", "Butanes", -0.03, -0.015],
                  ["VBALLNA", "Light naphtha", -0.10, -0.06],
                  ["VBALHNA", "Heavy naphtha", -0.17, -0.11],
                  ["VBALKER", "Kerosene", -0.13, -0.10],
                  ["VBALLGO", "Light gasoil", -0.22, -0.19],
                  ["VBALVGO", "Vacuum gasoil", -0.24, -0.26],
                  ["VBALRES", "Residue", -0.10, -0.26],
                  ["CCAPCDU", "Crude unit capacity", 1, 1],
                  ["UBALFUL", "Fuel", 0.018, 0.020],
                  ["UBALPOW", "Power", 0.0015, 0.0018],
                  ["UBALSTM", "Steam", 0.010, 0.012],
                  ["OBJFN", "Operating cost", -0.60, -0.70]]),
        ("SRFM", [["ROWNAMES", "TEXT", "LSV", "HSV"],
                  ["VBALHNA", "Heavy naphtha feed", 1, 1],
                  ["VBALRFL", "Reformate, low severity", -0.86, None],
                  ["VBALRFH", "Reformate, high severity", None, -0.80],
                  ["VBALBUT", "Butanes", -0.06, -0.08],
                  ["CCAPRFM", "Reformer capacity", 1, 1],
                  ["UBALFUL", "Fuel", 0.050, 0.065],
                  ["UBALPOW", "Power", 0.004, 0.005],
                  ["UBALSTM", "Steam", 0.020, 0.025],
                  ["OBJFN", "Operating cost", -1.20, -1.60]]),
        ("SFCC", [["ROWNAMES", "TEXT", "GSL", "DST"],
                  ["VBALVGO", "Vacuum gasoil feed", 1, 1],
                  ["VBALBUT", "Butanes", -0.16, -0.10],
                  ["VBALFCN", "Cracked naphtha", -0.56, -0.44],
                  ["VBALLCO", "Light cycle oil", -0.17, -0.30],
                  ["VBALSLR", "Slurry oil", -0.08, -0.10],
                  ["CCAPFCC", "Cracker capacity", 1, 1],
                  ["UBALFUL", "Fuel", 0.010, 0.010],
                  ["UBALPOW", "Power", 0.006, 0.005],
                  ["UBALSTM", "Steam made", -0.040, -0.035],
                  ["OBJFN", "Operating cost", -2.00, -1.80]]),
    ])
    book(os.path.join(out, "Refinery__Blending.xlsx"), [
        ("BLENDS", [["ROWNAMES", "TEXT", "SPEC", "FORM"],
                    ["RGS", "Regular gasoline", 1, None],
                    ["PGS", "Premium gasoline", 1, None],
                    ["DSL", "Diesel", 1, None],
                    ["FOL", "Fuel oil", None, 1]]),
        ("BLNMIX", [["ROWNAMES", "TEXT", "RGS", "PGS", "DSL", "FOL"],
                    ["BUT", "Butanes", 1, 1, None, None],
                    ["LNA", "Light naphtha", 1, 1, None, None],
                    ["RFL", "Reformate, low severity", 1, 1, None, None],
                    ["RFH", "Reformate, high severity", 1, 1, None, None],
                    ["FCN", "Cracked naphtha", 1, 1, None, None],
                    ["KER", "Kerosene", None, None, 1, None],
                    ["LGO", "Light gasoil", None, None, 1, None],
                    ["LCO", "Light cycle oil", None, None, 1, 0.15],
                    ["RES", "Residue", None, None, None, 0.85]]),
        ("BLNSPEC", [["ROWNAMES", "TEXT", "RGS", "PGS", "DSL"],
                     ["NRON", "Octane, minimum", 91, 95, None],
                     ["XRVP", "Vapour pressure, maximum", 9, 9, None],
                     ["XSUL", "Sulfur ppm by weight, maximum", 100, 100, 3500],
                     ["NCET", "Cetane, minimum", None, None, 46],
                     ["XSPG", "Specific gravity, maximum", None, None, 0.86]]),
        ("BLNPROP", [["ROWNAMES", "TEXT", "RON", "RVP", "SUL", "CET", "SPG"],
                     ["BUT", "Butanes", 93, 52, 5, None, 0.58],
                     ["LNA", "Light naphtha", 68, 12, 60, None, 0.66],
                     ["RFL", "Reformate, low severity", 92, 4.5, 1, None, 0.79],
                     ["RFH", "Reformate, high severity", 98, 4.0, 1, None, 0.82],
                     ["FCN", "Cracked naphtha", 91, 6.5, 250, None, 0.75],
                     ["KER", "Kerosene", None, None, 1500, 45, 0.80],
                     ["LGO", "Light gasoil", None, None, 4500, 52, 0.85],
                     ["LCO", "Light cycle oil", None, None, 6000, 24, 0.93]]),
        ("WSPECS", [["ROWNAMES", "TEXT"], ["SUL", "Sulfur"]]),
        ("SCALE", [["ROWNAMES", "TEXT", "SCALE"], ["SUL", "Sulfur rows in thousands", 0.001]]),
    ])
    book(os.path.join(out, "Refinery__Cases.xlsx"), [
        ("CASE", [["* Each case changes one number of the base case"],
                  ["CASE 1", "Base"],
                  ["CASE 2", "Heavy crude at 76 $/bbl"],
                  ["TABLE", "BUY"], ["ROWNAMES", "COST"], ["HCR", 76.0],
                  ["CASE 3", "Reformer capacity 22 bbl/day"],
                  ["TABLE", "CAPS"], ["ROWNAMES", "MAX"], ["CRFM", 22],
                  ["CASE 4", "Diesel sulfur at most 3000 ppm by weight"],
                  ["TABLE", "BLNSPEC"], ["ROWNAMES", "DSL"], ["XSUL", 3000],
                  ["CASE 5", "At most 50 bbl/day of light crude"],
                  ["TABLE", "BUY"], ["ROWNAMES", "MAX"], ["LCR", 50],
                  ["CASE 6", "Cracker gasoline mode yields 0.60 cracked naphtha"],
                  ["TABLE", "SFCC"], ["ROWNAMES", "GSL"], ["VBALFCN", -0.60]]),
    ])


# The pooling example, from tests/data/pooling/README.md: crudes HSA and LSB
# go through pool POL (the submodel SPOL; -999/999 stand for the feeds' and
# the pool's qualities in the recursion rows), MSC is bought straight for the
# blends; GS1 and GS2 limit sulphur (at most) and viscosity index (at least).
def pooling(out):
    spol = [["ROWNAMES", "TEXT", "HSA", "LSB", "POL"],
            ["VBALHSA", "High-sulphur crude in", 1, None, None],
            ["VBALLSB", "Low-sulphur crude in", None, 1, None],
            ["VBALPOL", "Pool out", -1, -1, None],
            ["RBALPOL", "Pool balance", -1, -1, 1],
            ["RSULPOL", "Pool sulphur", -999, -999, 999],
            ["RVISPOL", "Pool viscosity index", -999, -999, 999]]
    book(os.path.join(out, "Pooling__Pooling.xlsx"), [
        ("BUY", [["ROWNAMES", "TEXT", "COST"], ["HSA", "High-sulphur crude", 6.0],
                 ["LSB", "Low-sulphur crude", 16.0], ["MSC", "Straight-run component", 10.0]]),
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "Regular product", 9.0, 100],
                  ["GS2", "Premium product", 15.0, 200]]),
        submodels([("SPOL", "Pool")]),
        ("SPOL", spol),
        ("BLENDS", [["ROWNAMES", "TEXT", "SPEC"], ["GS1", "Regular product", 1], ["GS2", "Premium product", 1]]),
        ("BLNMIX", [["ROWNAMES", "TEXT", "GS1", "GS2"], ["POL", "Pool", 1, 1], ["MSC", "Straight run", 1, 1]]),
        ("BLNSPEC", [["ROWNAMES", "TEXT", "GS1", "GS2"], ["XSUL", "Sulphur, maximum", 2.5, 1.5],
                     ["NVIS", "Viscosity index, minimum", 42, 50]]),
        ("BLNPROP", [["ROWNAMES", "TEXT", "SUL", "VIS"], ["HSA", "High-sulphur crude", 3, 40],
                     ["LSB", "Low-sulphur crude", 1, 60], ["MSC", "Straight run", 2, 50]]),
        ("WSPECS", [["ROWNAMES", "TEXT"], ["BTU", "Blended by weight"]]),
        ("PGUESS", [["ROWNAMES", "TEXT", "SUL", "VIS"], ["POL", "Pool", 2.5, 45]]),
        ("PDIST", [["ROWNAMES", "TEXT", "POL"], ["GS1", "Regular product", 0.5], ["GS2", "Premium product", 0.5]]),
        ("RECRANGE", [["ROWNAMES", "TEXT", "SUL", "VIS"], ["MIN", "Lowest", 1, 40], ["MAX", "Highest", 3, 60]]),
    ])


# The two-gasoline refinery, table by table from the statement in
# tests/data/blending/README.md.
def blending(out):
    book(os.path.join(out, "Blending__Blending.xlsx"), [
        ("BUY", [["ROWNAMES", "TEXT", "COST", "MIN", "MAX"],
                 ["ANS", "Alaska North Slope", 40, None, 100],
                 ["NC4", "Butane", 30, None, 8]]),
        ("UTILBUY", [["ROWNAMES", "TEXT", "COST"], ["POW", "Power", 0.05]]),
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"],
                  ["GSL", "Regular gasoline", 90, None, None],
                  ["PGS", "Premium gasoline", 100, None, None],
                  ["MOG", "Mogas (both gasolines)", None, None, 25],
                  ["DSL", "Diesel", 80, None, None],
                  ["FOL", "Fuel oil", 50, None, None]]),
        ("GROUPS", [["ROWNAMES", "TEXT", "GSL", "PGS"], ["MOG", "Mogas", 1, 1]]),
        caps([["CCDU", "Crude unit", None, 80], ["CRFM", "Reformer", None, 15]]),
        submodels([("SCDU", "Crude distillation"), ("SRFM", "Reformer")]),
        ("SCDU", [["ROWNAMES", "TEXT", "ANS"],
                  ["VBALANS", "feed", 1], ["VBALLN", "light naphtha", -0.3], ["VBALHN", "heavy naphtha", -0.2],
                  ["VBALDSL", "distillate", -0.3], ["VBALRES", "residue", -0.2], ["CCAPCDU", "capacity", 1],
                  ["UBALPOW", "power", 0.1], ["OBJFN", "operating cost", -0.5]]),
        ("SRFM", [["ROWNAMES", "TEXT", "HN"],
                  ["VBALHN", "feed", 1], ["VBALRFT", "reformate", -0.85], ["CCAPRFM", "capacity", 1],
                  ["UBALPOW", "power", 2], ["OBJFN", "operating cost", -1]]),
        ("BLENDS", [["ROWNAMES", "TEXT", "SPEC"], ["GSL", "Regular gasoline", 1], ["PGS", "Premium gasoline", 1],
                    ["FOL", "Fuel oil", None]]),
        ("BLNMIX", [["ROWNAMES", "TEXT", "GSL", "PGS", "FOL"],
                    ["LN", "light naphtha", 1, 1, None], ["RFT", "reformate", 1, 1, None],
                    ["NC4", "butane", 1, 1, None], ["RES", "residue", None, None, 0.8],
                    ["DSL", "distillate", None, None, 0.2]]),
        ("BLNSPEC", [["ROWNAMES", "TEXT", "GSL", "PGS", "MOG"],
                     ["NRON", "minimum octane", 88, 94, 91],
                     ["XSUL", "maximum sulphur (weight)", 0.015, None, None],
                     ["XRVI", "maximum vapour pressure index", 17.78, 15, None]]),
        ("BLNPROP", [["ROWNAMES", "TEXT", "SPG", "RON", "SUL", "RVP"],
                     ["LN", "light naphtha", 0.66, 70, 0.02, 12], ["RFT", "reformate", 0.78, 98, 0.001, 5],
                     ["NC4", "butane", 0.58, 93, 0.001, 52], ["RES", "residue", 0.95, None, 3.5, None],
                     ["DSL", "distillate", 0.85, None, 0.3, None]]),
        ("INDEX", [["ROWNAMES", "TEXT", "1", "2", "3", "4", "5"],
                   ["RVP", "vapour pressure", 2, 6, 10, 20, 60],
                   ["RVI", "its blending index", 2.38, 9.39, 17.78, 42.29, 167.8]]),
        ("PBONUS", [["ROWNAMES", "TEXT", "RON"], ["NC4PGS", "butane in premium", 3]]),
        ("BLNTARG", [["ROWNAMES", "TEXT", "GSL", "UGSL"], ["RFT", "reformate in regular", 0.4, 2],
                     ["DALL", "below any target", 1, None]]),
        ("RATIO", [["ROWNAMES", "TEXT", "DF"], ["SELLDSL", "diesel", 2], ["SELLFOL", "fuel oil", 1]]),
        ("SCALE", [["ROWNAMES", "SCALE"], ["RON", 0.1]]),
        ("MIP", [["ROWNAMES", "TEXT", "LBD", "UBD"], ["SRFMHN", "reformer idle or at least 5", 5, 15]]),
    ])
    book(os.path.join(out, "Blending__Cases.xlsx"), [
        ("CASE", [["* Each case changes one number of the base case"],
                  ["CASE 1", "Base"],
                  ["CASE 2", "Diesel three times fuel oil"],
                  ["TABLE", "RATIO"], ["ROWNAMES", "DF"], ["SELLDSL", 3],
                  ["CASE 3", "Regular vapour pressure index at most 15"],
                  ["TABLE", "BLNSPEC"], ["ROWNAMES", "GSL"], ["XRVI", 15],
                  ["CASE 4", "Reformate above its target costs 5"],
                  ["TABLE", "BLNTARG"], ["ROWNAMES", "UGSL"], ["RFT", 5],
                  ["CASE 5", "At most 15 of mogas sold"],
                  ["TABLE", "SELL"], ["ROWNAMES", "MAX"], ["MOG", 15],
                  ["CASE 6", "Mogas octane at least 92"],
                  ["TABLE", "BLNSPEC"], ["ROWNAMES", "MOG"], ["NRON", 92],
                  ["CASE 7", "Butane counts 4 octane more in premium"],
                  ["TABLE", "PBONUS"], ["ROWNAMES", "RON"], ["NC4PGS", 4],
                  ["CASE 8", "At most 20 of crude: too little heavy naphtha to run the reformer"],
                  ["TABLE", "BUY"], ["ROWNAMES", "MAX"], ["ANS", 20]]),
    ])


# The periodic refinery, table by table from its statement in
# tests/data/engine/README.md; per-period values in columns named with the
# period code (COST2, MAX3) and rows with it (LNA2).
def periodic(out):
    book(os.path.join(out, "Periodic__Periodic.xlsx"), [
        ("PERIODS", [["ROWNAMES", "TEXT", "LEN", "PVF", "StartDate"],
                     ["1", "January 2025", 31, 1.0, datetime.datetime(2025, 1, 1)],
                     ["2", "February", 28, 0.99, datetime.datetime(2025, 2, 1)],
                     ["3", "March", 31, 0.98, datetime.datetime(2025, 3, 1)]]),
        ("BUY", [["ROWNAMES", "TEXT", "COST", "COST2", "COST3", "MIN", "MAX", "MAX3"],
                 ["ANS", "Alaska North Slope", 40, 42, 41, None, 100, 90]]),
        ("UTILBUY", [["ROWNAMES", "TEXT", "COST"], ["POW", "Power", 0.05]]),
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "PRICE2", "MIN", "MAX"],
                  ["GSL", "Gasoline", 90, 95, None, None],
                  ["DSL", "Diesel", 80, None, None, None],
                  ["FOL", "Fuel oil", 50, None, None, None]]),
        ("CAPS", [["ROWNAMES", "TEXT", "MIN", "MAX", "MAX2"],
                  ["CCDU", "Crude unit", None, 80, 60],
                  ["CRFM", "Reformer", None, 15, None]]),
        submodels([("SCDU", "Crude distillation"), ("SRFM", "Reformer")]),
        ("SCDU", [["ROWNAMES", "TEXT", "ANS"],
                  ["VBALANS", "feed", 1], ["VBALLNA", "light naphtha", -0.3],
                  ["VBALHNA", "heavy naphtha", -0.2], ["VBALDSL", "distillate", -0.3],
                  ["VBALRES", "residue", -0.2], ["CCAPCDU", "capacity", 1],
                  ["UBALPOW", "power", 0.1], ["OBJFN", "operating cost", -0.5]]),
        ("SRFM", [["ROWNAMES", "TEXT", "HNA"],
                  ["VBALHNA", "feed", 1], ["VBALRFT", "reformate", -0.85],
                  ["CCAPRFM", "capacity", 1], ["UBALPOW", "power", 2],
                  ["OBJFN", "operating cost", -1]]),
        ("BLENDS", [["ROWNAMES", "TEXT", "SPEC"], ["GSL", "Gasoline", 1], ["FOL", "Fuel oil", None]]),
        ("BLNMIX", [["ROWNAMES", "TEXT", "GSL", "FOL"],
                    ["LNA", "light naphtha", 1, None], ["RFT", "reformate", 1, None],
                    ["RES", "residue", None, 0.8], ["DSL", "distillate", None, 0.2]]),
        ("BLNSPEC", [["ROWNAMES", "TEXT", "GSL"],
                     ["NRON", "minimum octane", 90], ["XSUL", "maximum sulphur (weight)", 0.015]]),
        ("BLNPROP", [["ROWNAMES", "TEXT", "SPG", "RON", "SUL"],
                     ["LNA", "light naphtha", 0.66, 70, 0.02],
                     ["LNA2", "light naphtha in February", None, 72, None],
                     ["RFT", "reformate", 0.78, 98, 0.001],
                     ["RES", "residue", 0.95, None, 3.5],
                     ["DSL", "distillate", 0.85, None, 0.3]]),
        ("SCALE", [["ROWNAMES", "SCALE"], ["RON", 0.1]]),
        ("PINV", [["ROWNAMES", "TEXT", "OPEN", "MIN", "MAX", "TARG", "TARG3", "PCOST", "HCOST"],
                  ["DSL", "Diesel tank", 100, 50, 400, 120, 100, 5, 0.2],
                  ["ANS", "Crude tank", None, None, 500, None, None, None, 0.1]]),
    ])


# The global example of tests/data/global/README.md: two plants (NorthPlant
# N, SouthPlant S) buy the shared crude ANS, North's residue goes to South's
# cracker by pipeline, diesel and gasoline reach the coast depot D, and the
# markets A (city) and B (coast) are served by the plants and the depot at
# allocation costs; South's gasoline sales are a plant group with a limit.
# Each plant's residue RES is a pool whose sulphur is recursed: North's of its
# crude unit's residue alone, South's of its own crude unit's residue and of
# North's residue, which comes by pipeline with North's pool sulphur.
# tests/data/global/global.mod is its MathProg twin.
def residue_pool(feed):
    # The plant's residue pool RES of its crude unit's residue (feed); a
    # transfer of residue into the plant feeds the pool as well.
    return ("SPOL", [["ROWNAMES", "TEXT", feed, "RES"], ["VBAL" + feed, "Crude unit residue", 1, None],
                     ["VBALRES", "Pooled residue", -1, None], ["RBALRES", "Pool balance", -1, 1],
                     ["RSULRES", "Pool sulphur", -999, 999]])


def global_model(out):
    book(os.path.join(out, "Global__Global.xlsx"), [
        ("MODELS", [["ROWNAMES", "TEXT", "REPORT"], ["N", "NorthPlant", 1], ["S", "SouthPlant", 0]]),
        ("DEPOTS", [["ROWNAMES", "TEXT"], ["D", "Coast depot"]]),
        ("MODES", [["ROWNAMES", "TEXT", "COST"], ["P", "Pipeline", 0.5], ["T", "Truck", 1.5]]),
        ("MARKETS", [["ROWNAMES", "TEXT", "N", "S", "D"], ["A", "City market", 1, 1, None],
                     ["B", "Coast market", None, 1, 1]]),
        ("GSUPPLY", [["ROWNAMES", "TEXT", "COST", "MAX"], ["ANS", "Alaska North Slope", 60.0, 170]]),
        ("SUPPLY", [["ROWNAMES", "TEXT", "COST"], ["ANSN", "Crude to North", 1.0],
                    ["ANSS", "Crude to South", 2.0]]),
        ("TRANSFER", [["ROWNAMES", "TEXT", "COST", "MAX"], ["RESNSP", "Residue North to South", 1.0, 30],
                      ["DSLNDT", "Diesel North to depot", 0.5, None],
                      ["DSLSDP", "Diesel South to depot", 0.2, None],
                      ["GSLNDT", "Gasoline North to depot", 0.5, None]]),
        ("DEMAND", [["ROWNAMES", "TEXT", "VPRICE", "MIN", "MAX"], ["GSLA", "Gasoline, city", 95.0, None, 60],
                    ["GSLB", "Gasoline, coast", 97.0, None, 50], ["DSLA", "Diesel, city", 90.0, None, 40],
                    ["DSLB", "Diesel, coast", 92.0, 10, 60]]),
        ("DEMALLOC", [["ROWNAMES", "TEXT", "COST", "MAX"], ["GSLAN", "Gasoline North to city", 1.0, None],
                      ["GSLAS", "Gasoline South to city", 3.0, None], ["DSLAN", "Diesel North to city", 1.0, None],
                      ["DSLAS", "Diesel South to city", 2.5, None], ["...BS", "South to coast", 1.2, None],
                      ["...BD", "Depot to coast", 0.4, None], ["GSS", "South gasoline sales", None, 35]]),
        ("PLANTGRP", [["ROWNAMES", "TEXT", "GSLS"], ["GSS", "South gasoline sales", 1]]),
        ("CASE", [["* Each case changes one number of the base case"],
                  ["CASE 1", "Base"],
                  ["CASE 2", "Residue pipeline at 6 $/bbl"],
                  ["TABLE", "TRANSFER"], ["ROWNAMES", "COST"], ["RESNSP", 6.0],
                  ["CASE 3", "Coast diesel demand at most 30"],
                  ["TABLE", "DEMAND"], ["ROWNAMES", "MAX"], ["DSLB", 30],
                  ["CASE 4", "South crude unit at most 25"],
                  ["MODEL", "SouthPlant"],
                  ["TABLE", "CAPS"], ["ROWNAMES", "MAX"], ["CCDU", 25]]),
    ])
    book(os.path.join(out, "NorthPlant__Plant.xlsx"), [
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["LPG", "Liquefied gas", 40.0, 10],
                  ["RES", "Residue as fuel", 42.0, None]]),
        caps([["CCDU", "Crude unit", None, 100], ["CREF", "Reformer", None, 30]]),
        submodels([("SCDU", "North crude unit"), ("SREF", "North reformer"), ("SPOL", "North residue pool")]),
        ("SCDU", [["ROWNAMES", "TEXT", "ANS"], ["VBALANS", "Crude feed", 1], ["VBALNAP", "Naphtha", -0.25],
                  ["VBALDSL", "Diesel", -0.35], ["VBALNRS", "Residue", -0.38], ["CCAPCDU", "Capacity", 1],
                  ["OBJFN", "Operating cost", -0.8]]),
        residue_pool("NRS"),
        ("BLNPROP", [["ROWNAMES", "TEXT", "SUL"], ["NRS", "Crude unit residue", 2.0]]),
        ("PGUESS", [["ROWNAMES", "TEXT", "SUL"], ["RES", "Residue pool", 2.2]]),
        ("SREF", [["ROWNAMES", "TEXT", "NAP"], ["VBALNAP", "Naphtha feed", 1], ["VBALGSL", "Gasoline", -0.92],
                  ["VBALLPG", "Liquefied gas", -0.06], ["CCAPREF", "Capacity", 1],
                  ["OBJFN", "Operating cost", -1.5]]),
    ])
    book(os.path.join(out, "SouthPlant__Plant.xlsx"), [
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["NAP", "Naphtha for petrochemicals", 70.0, 15],
                  ["LPG", "Liquefied gas", 38.0, None]]),
        caps([["CCDU", "Crude unit", None, 80], ["CCRK", "Cracker", None, 45]]),
        submodels([("SCDU", "South crude unit"), ("SCRK", "South cracker"), ("SPOL", "South residue pool")]),
        ("SCDU", [["ROWNAMES", "TEXT", "ANS"], ["VBALANS", "Crude feed", 1], ["VBALNAP", "Naphtha", -0.18],
                  ["VBALDSL", "Diesel", -0.30], ["VBALSRS", "Residue", -0.50], ["CCAPCDU", "Capacity", 1],
                  ["OBJFN", "Operating cost", -0.7]]),
        residue_pool("SRS"),
        ("BLNPROP", [["ROWNAMES", "TEXT", "SUL"], ["SRS", "Crude unit residue", 3.5]]),
        ("PGUESS", [["ROWNAMES", "TEXT", "SUL"], ["RES", "Residue pool", 3.0]]),
        ("SCRK", [["ROWNAMES", "TEXT", "RES"], ["VBALRES", "Residue feed", 1], ["VBALGSL", "Gasoline", -0.45],
                  ["VBALDSL", "Diesel", -0.40], ["VBALLPG", "Liquefied gas", -0.10], ["CCAPCRK", "Capacity", 1],
                  ["OBJFN", "Operating cost", -3.0]]),
    ])


def main(out):
    refinery(out)
    pooling(out)
    blending(out)
    d = datetime.datetime
    periodic(out)
    global_model(out)
    # The older layout: one workbook per table next to TABLIB and the option
    # tables. A small refinery that keeps its books by weight (VOLBASIS 0,
    # tonnes): crude ANS bought by weight, Brent by the barrel (VOL), the
    # crude unit's yields on weight for ANS and on volume for Brent, diesel
    # sold by the barrel, gasoline a formula blend of naphtha and LPG; the
    # specific gravities (the property table SPG, listed in BLNPROP) and VTW
    # turn barrels into tonnes. Three cases in the CASE table.
    book(os.path.join(out, "Legacy__TABLIB.xlsx"), [
        ("TABLIB", [["ROWNAMES", "TEXT"], ["BUY", "Tables.xls[BUY]"], ["SELL", "Tables.xls[SELL]"],
                    ["SETUP", "Options.xls[SETUP]"], ["RECURSE", "Options.xls[RECURSE]"],
                    ["SUBMODS", "Tables.xls[SUBMODS]"], ["SCDU", "Tables.xls[SCDU]"],
                    ["BLENDS", "Tables.xls[BLENDS]"], ["BLNMIX", "Tables.xls[BLNMIX]"],
                    ["BLNPROP", "Tables.xls[BLNPROP]"], ["SPG", "Tables.xls[SPG]"],
                    ["CASE", "Tables.xls[CASE]"]]),
    ])
    book(os.path.join(out, "Legacy__Tables.xlsx"), [
        ("BUY", [["ROWNAMES", "TEXT", "COST", "MIN", "MAX", "VOL"],
                 ["ANS", "Alaska North Slope, tonnes", 480.0, None, 60, None],
                 ["BRT", "Brent, barrels", 70.0, None, 400, 1]]),
        ("SELL", [["ROWNAMES", "TEXT", "PRICE", "MIN", "MAX", "VOL"],
                  ["LPG", "Liquefied gas, tonnes", 420.0, None, 5, None],
                  ["GSL", "Gasoline, tonnes", 760.0, 10, None, None],
                  ["DSL", "Diesel, barrels", 92.0, None, None, 1],
                  ["RES", "Residue fuel, tonnes", 380.0, None, None, None]]),
        submodels([("SCDU", "Crude distillation")]),
        ("SCDU", [["ROWNAMES", "TEXT", "ANS", "BRT"],
                  ["WBALANS", "ANS feed, tonnes", 1, None],
                  ["VBALBRT", "Brent feed, barrels", None, 1],
                  ["WBALLPG", "LPG yield by weight", -0.03, None],
                  ["VBALLPG", "LPG yield by volume", None, -0.04],
                  ["WBALNAP", "Naphtha yield by weight", -0.25, None],
                  ["VBALNAP", "Naphtha yield by volume", None, -0.30],
                  ["WBALDSL", "Diesel yield by weight", -0.35, None],
                  ["VBALDSL", "Diesel yield by volume", None, -0.33],
                  ["WBALRES", "Residue yield by weight", -0.35, None],
                  ["VBALRES", "Residue yield by volume", None, -0.31],
                  ["CCAPCDU", "Throughput, tonnes", 1, 0.136],
                  ["OBJFN", "Operating cost", -5.0, -0.5]]),
        ("BLENDS", [["ROWNAMES", "TEXT", "FORM"], ["GSL", "Gasoline", 1]]),
        ("BLNMIX", [["ROWNAMES", "TEXT", "GSL"], ["NAP", "Naphtha", 0.95], ["LPG", "Butanes", 0.05]]),
        ("BLNPROP", [["ROWNAMES", "TEXT"], ["SPG", "Specific gravities"]]),
        ("SPG", [["ROWNAMES", "TEXT", "SPG"], ["ANS", "Alaska North Slope", 0.87], ["BRT", "Brent", 0.835],
                 ["LPG", "Liquefied gas", 0.56], ["NAP", "Naphtha", 0.72], ["DSL", "Diesel", 0.85],
                 ["RES", "Residue", 0.95]]),
        ("CASE", [["* Each case changes one number of the base case"],
                  ["CASE 1", "Base"],
                  ["CASE 2", "Brent at 66 a barrel"],
                  ["TABLE", "BUY"], ["ROWNAMES", "COST"], ["BRT", 66.0],
                  ["CASE 3", "Crude unit at 120 tonnes"],
                  ["TABLE", "CAPS"], ["ROWNAMES", "MAX"], ["CCDU", 120]]),
    ])
    book(os.path.join(out, "Legacy__Options.xlsx"), [
        ("SETUP", [["ROWNAMES", "TEXT", "OPTION"], ["TITLE1", "Older refinery", None],
                   ["MONEY", "EUR", None], ["TIME", "HRS", 24], ["SMALL", None, 0.0005],
                   ["BLNREP", "weight", None], ["VOLBASIS", "Books kept by weight", 0],
                   ["VTW", "Tonnes a barrel of specific gravity 1", 0.159],
                   ["WGT", "MT", None], ["VOL", "BBL", None]]),
        ("RECURSE", [["ROWNAMES", "TEXT", "OPTION"], ["MAXPASS", "Passes", 12.9],
                     ["VPENALTY", "Pooling penalty", 5]]),
    ])
    book(os.path.join(out, "Legacy__CAPS.xlsx"), [
        caps([["CCDU", "Crude unit, tonnes", 0, 100]]),
    ])

if __name__ == "__main__":
    main(sys.argv[1])
