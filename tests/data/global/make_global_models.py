#!/usr/bin/env python3
"""Writes the global test models under models/ (each a home folder holding a
global model and its plants), from the global example's tables
(examples/make_example_masters.py):

  global-errors - the example with a fault of each kind in its global
             tables: MODELS naming a missing folder, a market code of four
             letters, a MARKETS column naming no plant, SUPPLY, DEMAND,
             DEMALLOC and TRANSFER rows naming an unknown plant, market or
             mode, a LOCTAGS entry to no global stream, and a transfer of
             coke, which only South makes, to North; GBLNMIX naming no blend
             of its plant, GBLNSPEC no group of GBLNMIX, BLNSPEC no plant.
  global-blends - the example with fuel oil blended at both plants under
             one sulphur limit over the two (GBLNMIX, GBLNSPEC) and a limit
             of each plant's own set by the global model (BLNSPEC): North's
             replacing its own, South's where it has none. README.md states
             it; global.mod with fuel = 1 is its twin.
  global-blends-weight - global-blends with sulphur blended by weight
             (no WSPECS) and North's fuel oil from its crude unit's residue:
             README.md states it; global.mod with fuel = 1 and wt = 1 is
             its twin.
  global-outside - the example where North buys its crude outside the
             company's supply (SUPPLY IPRICE) and the coast takes at least 50
             of gasoline, what the plants do not bring coming from outside
             (DEMAND ICOST); global.mod with outside = 1 is its twin.
  global-spg - the example with each plant's residue pool recursing its
             specific gravity as well (crude unit residue 0.94 at North, 0.98
             at South), South's pool taking North's pooled residue.
  global-periodic - two periodic plants planned over two periods of 10
             and 20 days (present-value factors 1 and 0.9), README.md
             states it; periodic.mod beside it is its MathProg twin.
  global-periodic-crude - global-periodic with North's crude unit
             described by the crude tables (CRDDISTL, CRDCUTS, CRDALLOC,
             ASSAYS) as examples/Crude writes it: the same yields, cost and
             capacity, so periodic.mod is its twin too.
  global-weight-pool - one plant North, the pooling model pool-weight-sulphur
             (a pool of UPOOL recursing its gravity and its sulphur by
             weight), with both gasolines under one sulphur limit by weight
             set by the global model (GBLNMIX, GBLNSPEC); the pooling oracle
             (engine/pooling_oracle.py global-weight-pool) is its twin.
  global-weight-pool-total - global-weight-pool without North's own
             sulphur limits (BLNSPEC): the global limit makes the gasolines'
             weights, the pool's by its recursed gravity; the pooling oracle
             (global-weight-pool-total) is its twin.
  global-two-weight-pools - plants North and South, each with the pool of
             pool-weight-sulphur (South's second gasoline at most 1.3
             sulphur): each plant's pool ends at a sulphur of its own.
  global-periodic-spg - global-periodic where North pools its crude unit's
             residue (gravity 0.95) with residue piped from South (0.99) and
             recurses the pool's gravity, whose mix differs by period.
Runs with the system's python3 (openpyxl)."""
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "examples"))
import make_example_masters  # noqa: E402


def examples_into(work):
    make_example_masters.global_model(work)
    return {name: os.path.join(work, name + "__" + book + ".xlsx")
            for name, book in (("Global", "Global"), ("NorthPlant", "Plant"), ("SouthPlant", "Plant"))}


def copy_model(home, name, book, masters):
    folder = os.path.join(home, name)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(ROOT, "examples", name, "QuorModel.qorx"), folder)
    shutil.copy(masters[name], os.path.join(folder, book + ".xlsx"))
    return os.path.join(folder, book + ".xlsx")


def errors(home, masters):
    import openpyxl
    plants = {n: copy_model(home, n, "Plant", masters) for n in ("NorthPlant", "SouthPlant")}
    path = copy_model(home, "Global", "Global", masters)
    wb = openpyxl.load_workbook(path)
    wb["MODELS"].append(["X", "NoSuchPlant", 1])
    wb["MARKETS"].append(["CITY", "A four-letter market", 1, None, None])
    wb["MARKETS"].cell(row=1, column=6, value="Q")
    wb["SUPPLY"].append(["ANSQ", "Crude to no plant", 1.0])
    wb["DEMAND"].append(["GSLZ", "Gasoline, no market", 90.0, None, None])
    wb["DEMALLOC"].append(["GSLZN", "No market", 1.0, None])
    wb["DEMALLOC"].append(["GSLAQ", "No plant", 1.0, None])
    wb["TRANSFER"].append(["RESNSX", "No mode", 1.0, None])
    wb["TRANSFER"].append(["RESNQP", "No plant", 1.0, None])
    wb["TRANSFER"].append(["CKESNP", "Coke to North, which has no coke", 1.0, None])
    loctags = wb.create_sheet("LOCTAGS")
    loctags.append(["ROWNAMES", "TEXT"])
    loctags.append(["XYZN", "QQQ"])
    wb.save(path)
    qorx = os.path.join(home, "Global", "QuorModel.qorx")
    text = open(qorx, encoding="utf-8").read().replace(
        "  </Tables>", "    <Table>\n      <Name>LOCTAGS</Name>\n      <File>Global.xlsx[LOCTAGS]</File>\n"
        "      <Enabled>1</Enabled>\n      <TableType>11</TableType>\n    </Table>\n  </Tables>")
    open(qorx, "w", encoding="utf-8", newline="\n").write(text)
    add_tables(home, "Global", "Global", [
        ("GBLNMIX", 3, [["ROWNAMES", "TEXT", "GFO"], ["KERN", "No blend of North", 1]]),
        ("GBLNSPEC", 3, [["ROWNAMES", "TEXT", "QQQ"], ["XSUL", "No group", 1.5]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "FOL"], ["XSULQ", "No plant", 1.0]]),
    ])
    # South's cracker makes coke as well.
    wb = openpyxl.load_workbook(plants["SouthPlant"])
    wb["SCRK"].append(["VBALCKE", "Coke", -0.05])
    wb.save(plants["SouthPlant"])


def add_tables(home, name, book, tables):
    """Appends sheets (name, table type, rows) to a copied model's workbook
    and lists them in its model file."""
    import openpyxl
    path = os.path.join(home, name, book + ".xlsx")
    wb = openpyxl.load_workbook(path)
    entries = ""
    for table, kind, rows in tables:
        if table in wb.sheetnames:
            ws = wb[table]
            for row in rows[1:]:
                ws.append(row)
            continue
        ws = wb.create_sheet(table)
        for row in rows:
            ws.append(row)
        entries += ("    <Table>\n      <Name>%s</Name>\n      <File>%s.xlsx[%s]</File>\n"
                    "      <Enabled>1</Enabled>\n      <TableType>%d</TableType>\n    </Table>\n"
                    % (table, book, table, kind))
    wb.save(path)
    qorx = os.path.join(home, name, "QuorModel.qorx")
    text = open(qorx, encoding="utf-8").read().replace("  </Tables>", entries + "  </Tables>")
    open(qorx, "w", encoding="utf-8", newline="\n").write(text)


def blends(home, masters):
    for n in ("NorthPlant", "SouthPlant"):
        copy_model(home, n, "Plant", masters)
    copy_model(home, "Global", "Global", masters)
    # Sulphur blends by volume here (WSPECS lists only BTU).
    wspecs = ("WSPECS", 3, [["ROWNAMES", "TEXT"], ["BTU", "Heating value"]])
    add_tables(home, "Global", "Global", [
        wspecs,
        ("GBLNMIX", 3, [["ROWNAMES", "TEXT", "GFO"], ["FOLN", "North fuel oil", 1], ["FOLS", "South fuel oil", 1]]),
        ("GBLNSPEC", 3, [["ROWNAMES", "TEXT", "GFO"], ["XSUL", "Sulphur of all fuel oil", 1.5]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "FOL"], ["XSULN", "North fuel oil sulphur", 1.4],
                        ["XSULS", "South fuel oil sulphur", 3.0]]),
    ])
    for name, residue, sulphur, own in (("NorthPlant", "RES", 0.2, 1.9), ("SouthPlant", "SRS", 0.3, None)):
        tables = [
            wspecs,
            ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["FOL", "Fuel oil", 60.0, None]]),
            ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["FOL", "Fuel oil", 1]]),
            ("BLNMIX", 3, [["ROWNAMES", "TEXT", "FOL"], [residue, "Residue", 1], ["DSL", "Diesel", 1]]),
            ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["DSL", "Diesel", sulphur]]),
        ]
        if own is not None:
            tables.append(("BLNSPEC", 3, [["ROWNAMES", "TEXT", "FOL"], ["XSUL", "Sulphur", own]]))
        add_tables(home, name, "Plant", tables)


def blends_by_weight(home, masters):
    """global-blends with sulphur blended by weight (no WSPECS: sulphur and
    heating value blend by weight) and North's fuel oil from its crude
    unit's residue NRS rather than the residue pool; gravities NRS 0.94,
    North's diesel 0.85, SRS 0.98, South's diesel 0.86."""
    for n in ("NorthPlant", "SouthPlant"):
        copy_model(home, n, "Plant", masters)
    copy_model(home, "Global", "Global", masters)
    add_tables(home, "Global", "Global", [
        ("GBLNMIX", 3, [["ROWNAMES", "TEXT", "GFO"], ["FOLN", "North fuel oil", 1], ["FOLS", "South fuel oil", 1]]),
        ("GBLNSPEC", 3, [["ROWNAMES", "TEXT", "GFO"], ["XSUL", "Sulphur of all fuel oil", 1.5]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "FOL"], ["XSULN", "North fuel oil sulphur", 1.4],
                        ["XSULS", "South fuel oil sulphur", 3.0]]),
    ])
    for name, residue, sulphur, own, gravities in (
            ("NorthPlant", "NRS", 0.2, 1.9, (0.94, 0.85)), ("SouthPlant", "SRS", 0.3, None, (0.98, 0.86))):
        tables = [
            ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["FOL", "Fuel oil", 60.0, None]]),
            ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["FOL", "Fuel oil", 1]]),
            ("BLNMIX", 3, [["ROWNAMES", "TEXT", "FOL"], [residue, "Residue", 1], ["DSL", "Diesel", 1]]),
            ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["DSL", "Diesel", sulphur]]),
        ]
        if own is not None:
            tables.append(("BLNSPEC", 3, [["ROWNAMES", "TEXT", "FOL"], ["XSUL", "Sulphur", own]]))
        add_tables(home, name, "Plant", tables)
        book = os.path.join(home, name, "Plant.xlsx")
        set_cells(book, "BLNPROP", residue, {"SPG": gravities[0]})
        set_cells(book, "BLNPROP", "DSL", {"SPG": gravities[1]})


def set_cells(path, sheet, row_name, values):
    """Sets cells of the row named row_name by column header, adding columns."""
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = wb[sheet]
    headers = [c.value for c in ws[1]]
    for header, value in values.items():
        if header not in headers:
            headers.append(header)
            ws.cell(row=1, column=len(headers), value=header)
        for r in range(2, ws.max_row + 1):
            if ws.cell(row=r, column=1).value == row_name:
                ws.cell(row=r, column=headers.index(header) + 1, value=value)
    wb.save(path)


def outside(home, masters):
    for n in ("NorthPlant", "SouthPlant"):
        copy_model(home, n, "Plant", masters)
    path = copy_model(home, "Global", "Global", masters)
    set_cells(path, "SUPPLY", "ANSN", {"IPRICE": 60.5})
    set_cells(path, "DEMAND", "GSLB", {"MIN": 50, "ICOST": 100.0})


def spg(home, masters):
    paths = {n: copy_model(home, n, "Plant", masters) for n in ("NorthPlant", "SouthPlant")}
    copy_model(home, "Global", "Global", masters)
    import openpyxl
    for name, residue, gravity, guess in (("NorthPlant", "NRS", 0.94, 0.92), ("SouthPlant", "SRS", 0.98, 0.96)):
        wb = openpyxl.load_workbook(paths[name])
        wb["SPOL"].append(["RSPGRES", "Pool gravity", -999, 999])
        wb.save(paths[name])
        set_cells(paths[name], "BLNPROP", residue, {"SPG": gravity})
        set_cells(paths[name], "PGUESS", "RES", {"SPG": guess})


def write_model(folder, tables, model_type):
    """tables: (name, table type, rows); one workbook Tables.xlsx."""
    import openpyxl
    os.makedirs(folder, exist_ok=True)
    wb = openpyxl.Workbook()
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
        lines += ["    <Table>", "      <Name>%s</Name>" % name, "      <File>Tables.xlsx[%s]</File>" % name,
                  "      <Enabled>1</Enabled>", "      <TableType>%d</TableType>" % kind, "    </Table>"]
    lines += ["  </Tables>", "  <Settings>"]
    for key, value in (("ModelType", model_type), ("PAS", "11111111"), ("VOLBASIS", 1)):
        lines += ["    <Setting>", "      <Name>%s</Name>" % key, "      <Value>%s</Value>" % value, "    </Setting>"]
    lines += ["  </Settings>", "</QuorConfiguration>", ""]
    with open(os.path.join(folder, "QuorModel.qorx"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


# Fuel oil of residue and diesel at each periodic plant, sulphur by volume.
WSPECS = ("WSPECS", 3, [["ROWNAMES", "TEXT"], ["BTU", "Heating value"]])
FUEL_BLEND = ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["FOL", "Fuel oil", 1]])
FUEL_MIX = ("BLNMIX", 3, [["ROWNAMES", "TEXT", "FOL"], ["RES", "Residue", 1], ["DSL", "Diesel", 1]])
PERIODS = ("PERIODS", 9, [["ROWNAMES", "TEXT", "LEN", "PVF"], ["1", "First", 10, 1.0], ["2", "Second", 20, 0.9]])


def periodic(home):
    write_model(os.path.join(home, "Global"), [
        PERIODS,
        ("MODELS", 11, [["ROWNAMES", "TEXT"], ["N", "North"], ["S", "South"]]),
        ("MODES", 11, [["ROWNAMES", "TEXT", "COST"], ["P", "Pipeline", 0.5]]),
        ("DEPOTS", 11, [["ROWNAMES", "TEXT"], ["D", "Depot"]]),
        ("MARKETS", 11, [["ROWNAMES", "TEXT", "N", "S", "D"], ["A", "City", 1, 1, 1]]),
        ("GSUPPLY", 11, [["ROWNAMES", "TEXT", "COST", "MAX"], ["ANS", "Crude", 60.0, 120]]),
        ("SUPPLY", 11, [["ROWNAMES", "TEXT", "COST"], ["ANSN", "Crude to North", 1.0],
                        ["ANSS", "Crude to South", 1.5]]),
        ("TRANSFER", 11, [["ROWNAMES", "TEXT", "COST", "MAX"], ["DSLSNP", "Diesel South to North", 1.0, 25],
                          ["DSLNDP", "Diesel North to the depot", 0.2, None]]),
        ("DINV", 11, [["ROWNAMES", "TEXT", "OPEN", "MIN", "MAX", "TARG", "PCOST", "HCOST"],
                      ["DSLD", "Depot diesel tank", 200, 0, 300, 50, 3.0, 0.01]]),
        ("DEMAND", 11, [["ROWNAMES", "TEXT", "VPRICE", "MAX"], ["DSLA", "Diesel", 90.0, 50],
                        ["NAPA", "Naphtha", 70.0, 30]]),
        ("DEMALLOC", 11, [["ROWNAMES", "TEXT", "COST"], ["...AS", "From South", 2.0]]),
        WSPECS,
        ("GBLNMIX", 3, [["ROWNAMES", "TEXT", "GFO"], ["FOLN", "North fuel oil", 1], ["FOLS", "South fuel oil", 1]]),
        ("GBLNPER", 10, [["ROWNAMES", "TEXT", "1", "2"], ["GFO", "Fuel oil over both periods", 1, 1]]),
        ("GBLNSPEC", 3, [["ROWNAMES", "TEXT", "GFO"], ["XSUL", "Sulphur of all fuel oil", 1.0]]),
    ], 3)
    write_model(os.path.join(home, "North"), [
        PERIODS,
        ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX", "MAX2"], ["CCDU", "Crude unit", 100, 70]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SCDU", "Crude unit"]]),
        ("SCDU", 7, [["ROWNAMES", "TEXT", "ANS"], ["VBALANS", "Crude", 1], ["VBALNAP", "Naphtha", -0.3],
                     ["VBALDSL", "Diesel", -0.4], ["VBALRES", "Residue", -0.28], ["CCAPCDU", "Capacity", 1],
                     ["OBJFN", "Operating cost", -1.0]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE"], ["RES", "Residue", 40.0], ["FOL", "Fuel oil", 70.0]]),
        WSPECS, FUEL_BLEND, FUEL_MIX,
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["RES", "Residue", 3.0], ["DSL", "Diesel", 0.2]]),
        ("PINV", 9, [["ROWNAMES", "TEXT", "OPEN", "MIN", "MAX", "TARG"], ["DSL", "Diesel tank", 100, 0, 400, 100]]),
    ], 1)
    write_model(os.path.join(home, "South"), [
        PERIODS,
        ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX"], ["CCDU", "Crude unit", 60]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SCDU", "Crude unit"]]),
        ("SCDU", 7, [["ROWNAMES", "TEXT", "ANS"], ["VBALANS", "Crude", 1], ["VBALNAP", "Naphtha", -0.2],
                     ["VBALDSL", "Diesel", -0.45], ["VBALRES", "Residue", -0.33], ["CCAPCDU", "Capacity", 1],
                     ["OBJFN", "Operating cost", -0.8]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE"], ["RES", "Residue", 38.0], ["FOL", "Fuel oil", 70.0]]),
        WSPECS, FUEL_BLEND, FUEL_MIX,
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["RES", "Residue", 2.5], ["DSL", "Diesel", 0.3]]),
    ], 1)


def periodic_crude(home):
    """global-periodic with North's crude unit in the crude tables."""
    import openpyxl
    periodic(home)
    north = os.path.join(home, "North")
    path = os.path.join(north, "Tables.xlsx")
    wb = openpyxl.load_workbook(path)
    del wb["SCDU"]
    wb.save(path)
    qorx = os.path.join(north, "QuorModel.qorx")
    text = open(qorx, encoding="utf-8").read()
    start = text.index("    <Table>\n      <Name>SCDU</Name>")
    end = text.index("</Table>\n", start) + len("</Table>\n")
    open(qorx, "w", encoding="utf-8", newline="\n").write(text[:start] + text[end:])
    add_tables(home, "North", "Tables", [
        ("CRDDISTL", 4, [["ROWNAMES", "TEXT", "CDU"], ["ATMTWR", "Atmospheric tower", 1]]),
        ("CRDCUTS", 4, [["ROWNAMES", "TEXT", "TYPE"], ["NAP", "Naphtha", 1], ["DSL", "Diesel", 1],
                        ["RES", "Residue", 1]]),
        ("CRDALLOC", 4, [["ROWNAMES", "TEXT", "CDU"], ["ANS", "Crude", 1]]),
        ("ASSAYS", 2, [["ROWNAMES", "TEXT", "ANS"], ["VBALNAP", "Naphtha", 0.3], ["VBALDSL", "Diesel", 0.4],
                       ["VBALRES", "Residue", 0.28], ["OBJFN", "Operating cost", -1.0]]),
    ])


def weight_pool(home):
    """One plant holding pool-weight-sulphur, both gasolines together at
    most 1.4 sulphur by weight (no WSPECS: sulphur blends by weight)."""
    sys.path.insert(0, os.path.join(HERE, "..", "engine"))
    import make_engine_models
    import make_pooling_models
    make_engine_models.write_model(os.path.join(home, "North"), make_pooling_models.weight_sulphur(),
                                   make_pooling_models.SETTINGS)
    write_model(os.path.join(home, "Global"), [
        ("MODELS", 11, [["ROWNAMES", "TEXT"], ["N", "North"]]),
        ("GBLNMIX", 3, [["ROWNAMES", "TEXT", "GSX"], ["GS1N", "North gasoline 1", 1], ["GS2N", "North gasoline 2", 1]]),
        ("GBLNSPEC", 3, [["ROWNAMES", "TEXT", "GSX"], ["XSUL", "Sulphur of both gasolines", 1.4]]),
    ], 2)


def weight_pool_total(home):
    """global-weight-pool where North's gasolines have no sulphur limits of
    their own (no BLNSPEC): the global limit makes their weights, the pool's
    by its recursed gravity."""
    sys.path.insert(0, os.path.join(HERE, "..", "engine"))
    import make_engine_models
    import make_pooling_models
    tables = [t for t in make_pooling_models.weight_sulphur() if t[0] != "BLNSPEC"]
    make_engine_models.write_model(os.path.join(home, "North"), tables, make_pooling_models.SETTINGS)
    write_model(os.path.join(home, "Global"), [
        ("MODELS", 11, [["ROWNAMES", "TEXT"], ["N", "North"]]),
        ("GBLNMIX", 3, [["ROWNAMES", "TEXT", "GSX"], ["GS1N", "North gasoline 1", 1], ["GS2N", "North gasoline 2", 1]]),
        ("GBLNSPEC", 3, [["ROWNAMES", "TEXT", "GSX"], ["XSUL", "Sulphur of both gasolines", 1.4]]),
    ], 2)


def two_weight_pools(home):
    """Two plants, each holding pool-weight-sulphur (sulphur blended by
    weight, recursed as its product with the pool's gravity): North as it
    stands, South with its second gasoline at most 1.3 sulphur, so that the
    two pools end at sulphurs of their own (1.5 and 1.3), neither at the
    start estimate 1.2."""
    sys.path.insert(0, os.path.join(HERE, "..", "engine"))
    import make_engine_models
    import make_pooling_models
    make_engine_models.write_model(os.path.join(home, "North"), make_pooling_models.weight_sulphur(),
                                   make_pooling_models.SETTINGS)
    south = {name: [kind, rows] for name, kind, rows in make_pooling_models.weight_sulphur()}
    south["BLNSPEC"] = [3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["XSUL", "", 2.5, 1.3]]]
    make_engine_models.write_model(os.path.join(home, "South"),
                                   [(name, kind, rows) for name, (kind, rows) in south.items()],
                                   make_pooling_models.SETTINGS)
    write_model(os.path.join(home, "Global"), [
        ("MODELS", 11, [["ROWNAMES", "TEXT"], ["N", "North"], ["S", "South"]]),
    ], 2)


def periodic_spg(home):
    """global-periodic with North's residue a pool (submodel SPOL) of its
    crude unit's residue NRS and of South's residue piped to it (at most 10
    a day), recursing the pool's specific gravity."""
    import openpyxl
    periodic(home)
    add_tables(home, "Global", "Tables", [
        ("TRANSFER", 11, [["ROWNAMES", "TEXT", "COST", "MAX"], ["RESSNP", "Residue South to North", 0.5, 10]]),
    ])
    north = os.path.join(home, "North", "Tables.xlsx")
    wb = openpyxl.load_workbook(north)
    for row in wb["SCDU"].iter_rows(min_row=2):
        if row[0].value == "VBALRES":
            row[0].value, row[1].value = "VBALNRS", "Crude unit residue"
    wb["SUBMODS"].append(["SPOL", "Residue pool"])
    wb.save(north)
    add_tables(home, "North", "Tables", [
        ("SPOL", 7, [["ROWNAMES", "TEXT", "NRS", "RES"], ["VBALNRS", "Crude unit residue", 1, None],
                     ["VBALRES", "Pooled residue", -1, None], ["RBALRES", "Pool balance", -1, 1],
                     ["RSPGRES", "Pool gravity", -999, 999]]),
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["NRS", "Crude unit residue", 3.0]]),
        ("PGUESS", 6, [["ROWNAMES", "TEXT", "SPG"], ["RES", "Residue pool", 0.93]]),
    ])
    set_cells(north, "BLNPROP", "NRS", {"SPG": 0.95})
    set_cells(os.path.join(home, "South", "Tables.xlsx"), "BLNPROP", "RES", {"SPG": 0.99})


def main():
    work = tempfile.mkdtemp()
    try:
        masters = examples_into(work)
        home = os.path.join(HERE, "models", "global-errors")
        shutil.rmtree(home, ignore_errors=True)
        errors(home, masters)
        home = os.path.join(HERE, "models", "global-blends")
        shutil.rmtree(home, ignore_errors=True)
        blends(home, masters)
        home = os.path.join(HERE, "models", "global-blends-weight")
        shutil.rmtree(home, ignore_errors=True)
        blends_by_weight(home, masters)
        home = os.path.join(HERE, "models", "global-outside")
        shutil.rmtree(home, ignore_errors=True)
        outside(home, masters)
        home = os.path.join(HERE, "models", "global-spg")
        shutil.rmtree(home, ignore_errors=True)
        spg(home, masters)
        home = os.path.join(HERE, "models", "global-periodic")
        shutil.rmtree(home, ignore_errors=True)
        periodic(home)
        home = os.path.join(HERE, "models", "global-periodic-crude")
        shutil.rmtree(home, ignore_errors=True)
        periodic_crude(home)
        home = os.path.join(HERE, "models", "global-weight-pool")
        shutil.rmtree(home, ignore_errors=True)
        weight_pool(home)
        home = os.path.join(HERE, "models", "global-two-weight-pools")
        shutil.rmtree(home, ignore_errors=True)
        two_weight_pools(home)
        home = os.path.join(HERE, "models", "global-periodic-spg")
        shutil.rmtree(home, ignore_errors=True)
        periodic_spg(home)
        home = os.path.join(HERE, "models", "global-weight-pool-total")
        shutil.rmtree(home, ignore_errors=True)
        weight_pool_total(home)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
