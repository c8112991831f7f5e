#!/usr/bin/python3
"""Writes a copy of examples/Refinery in which materials and submodels carry
long names (extended tags): Refinery/ beside this script, with the workbooks,
a model file with UseExtendedTagsOn set and the submodel tables named by their
long names, and long-names.txt, the map "<dictionary> <short name> <long name>"
the tests read. Needs python3-openpyxl. Run: /usr/bin/python3 make_long_name_copies.py
"""
import os
import re
import shutil

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "..", "examples", "Refinery")
TARGET = os.path.join(HERE, "Refinery")

MATERIALS = {
    "LCR": "LIGHT SWEET CRUDE", "HCR": "HEAVY SOUR CRUDE", "BUT": "BUTANES", "LNA": "LIGHT NAPHTHA",
    "HNA": "HEAVY NAPHTHA", "KER": "KEROSENE", "LGO": "LIGHT GASOIL", "VGO": "VACUUM GASOIL",
    "SLR": "SLURRY OIL", "RGS": "REGULAR GASOLINE", "PGS": "PREMIUM GASOLINE", "DSL": "DIESEL",
    "FOL": "FUEL OIL", "FUL": "REFINERY FUEL", "POW": "POWER", "STM": "STEAM", "RES": "RESIDUE",
    "RFL": "REFORMATE LOW", "RFH": "REFORMATE HIGH", "FCN": "CRACKED NAPHTHA", "LCO": "LIGHT CYCLE OIL",
    "LSV": "LOW SEVERITY", "HSV": "HIGH SEVERITY", "GSL": "GASOLINE MODE", "DST": "DISTILLATE MODE",
    "CDU": "CRUDE UNIT CAPACITY", "RFM": "REFORMER CAPACITY", "FCC": "CRACKER CAPACITY",
    "CRD": "ALL CRUDES", "MIX": "MIX LIMIT", "RON": "RESEARCH OCTANE", "CET": "CETANE INDEX",
}
SUBMODELS = {"CDU": "CRUDE UNIT", "RFM": "REFORMER", "FCC": "CAT CRACKER"}


def mat(code):
    # Reserved names (RVP, SUL, SPG ...) have no long name: they stay as written.
    return MATERIALS.get(code, code)


def row_name(table, name):
    if name in ("ROWNAMES", "TEXT") or not isinstance(name, str):
        return name
    if table in ("BUY", "SELL", "UTILBUY", "UTILSEL", "BLENDS", "BLNMIX", "BLNPROP", "WSPECS", "SCALE"):
        return mat(name)
    if table == "CAPS":
        return "C:" + mat(name[1:])
    if table == "SUBMODS":
        return SUBMODELS[name[1:]]
    if table == "ROWS":
        return name[0] + ":" + mat(name[1:4]) + ":" + mat(name[4:7])
    if table == "BOUNDS":
        return "S:" + SUBMODELS[name[1:4]] + ":" + mat(name[4:7])
    if table == "BLNSPEC":
        return name[0] + ":" + mat(name[1:])
    if table in SUBMODELS.values():
        if name == "OBJFN":
            return name
        return name[:4] + ":" + mat(name[4:])
    return name


def column_name(table, name):
    if name in ("ROWNAMES", "TEXT") or not isinstance(name, str):
        return name
    if table in ("BLNMIX", "BLNSPEC", "BLNPROP") or table in SUBMODELS.values():
        return mat(name)
    if table == "ROWS" and name.startswith("PURC"):
        return "PURC:" + mat(name[4:])
    return name


def table_name(name):
    if isinstance(name, str) and name.startswith("S") and name[1:] in SUBMODELS:
        return SUBMODELS[name[1:]]
    return name


def copy_case_sheet(ws):
    # CASE blocks: a TABLE row names the table, a ROWNAMES row its columns,
    # and the rows after it are that table's rows, all under long names.
    table = None
    for r in range(1, ws.max_row + 1):
        first = ws.cell(row=r, column=1)
        key = first.value
        if not isinstance(key, str) or key.startswith("*"):
            continue
        if key.startswith("CASE"):
            table = None
        elif key.startswith("TABLE") or key.startswith("REPLACE"):
            cell = ws.cell(row=r, column=2)
            cell.value = table_name(cell.value)
            table = cell.value
        elif key == "ROWNAMES":
            for c in range(2, ws.max_column + 1):
                cell = ws.cell(row=r, column=c)
                cell.value = column_name(table, cell.value)
        elif table is not None:
            first.value = row_name(table, key)


def copy_book(name):
    wb = openpyxl.load_workbook(os.path.join(SOURCE, name))
    for ws in wb.worksheets:
        if ws.title.startswith("S") and ws.title[1:] in SUBMODELS and len(ws.title) == 4:
            ws.title = SUBMODELS[ws.title[1:]]
        table = ws.title
        if table == "CASE":
            copy_case_sheet(ws)
            continue
        for cell in ws[1]:
            cell.value = column_name(table, cell.value)
        for r in range(2, ws.max_row + 1):
            cell = ws.cell(row=r, column=1)
            cell.value = row_name(table, cell.value)
    wb.save(os.path.join(TARGET, name))


def main():
    if os.path.isdir(TARGET):
        shutil.rmtree(TARGET)
    os.makedirs(TARGET)
    for book in ("Refinery.xlsx", "Submodels.xlsx", "Blending.xlsx", "Cases.xlsx"):
        copy_book(book)
    with open(os.path.join(SOURCE, "QuorModel.qorx"), encoding="utf-8") as f:
        model = f.read()
    for code, long_name in SUBMODELS.items():
        model = model.replace("<Name>S%s</Name>" % code, "<Name>%s</Name>" % long_name)
        model = model.replace("Submodels.xlsx[S%s]" % code, "Submodels.xlsx[%s]" % long_name)
    setting = "    <Setting>\n      <Name>UseExtendedTagsOn</Name>\n      <Value>1</Value>\n    </Setting>\n"
    model = re.sub(r"(  <Settings>\n)", lambda m: m.group(1) + setting, model, count=1)
    with open(os.path.join(TARGET, "QuorModel.qorx"), "w", encoding="utf-8", newline="") as f:
        f.write(model)
    with open(os.path.join(TARGET, "long-names.txt"), "w", encoding="utf-8") as f:
        for code, long_name in sorted(MATERIALS.items()):
            f.write("material %s %s\n" % (code, long_name))
        for code, long_name in sorted(SUBMODELS.items()):
            f.write("submodel %s %s\n" % (code, long_name))


# The global example: plants, the market and the submodels of the global
# model, and the materials, capacities and submodels of its two local models.
GLOBAL_SOURCE = os.path.join(HERE, "originals")
PLANTS = {"N": "NORTH COAST PLANT", "S": "SOUTH BAY PLANT"}
MARKETS = {"CITY": "CITY MARKET"}
GLOBAL_MATERIALS = {"ANS": "ALASKA NORTH SLOPE", "BRT": "BRENT CRUDE", "LPG": "LIQUEFIED GAS",
                    "GSL": "GASOLINE", "DSL": "DIESEL", "CDU": "CRUDE UNIT"}
GLOBAL_SUBMODELS = {"BLD": "GLOBAL BLENDING", "REF": "NORTH MAIN UNIT", "CRK": "SOUTH MAIN UNIT"}


def global_row_name(table, name):
    if name in ("ROWNAMES", "TEXT") or not isinstance(name, str):
        return name
    if table == "MODELS":
        return PLANTS[name]
    if table == "MARKETS":
        return MARKETS[name]
    if table == "SUBMODS":
        return GLOBAL_SUBMODELS[name[1:]]
    if table in ("BUY", "SELL"):
        return GLOBAL_MATERIALS[name]
    if table == "CAPS":
        return "C:" + GLOBAL_MATERIALS[name[1:]]
    return name


def global_column_name(table, name):
    if table == "MARKETS" and name in PLANTS:
        return PLANTS[name]
    return name


def copy_global_model(folder, book):
    source = os.path.join(GLOBAL_SOURCE, folder)
    target = os.path.join(HERE, folder)
    if os.path.isdir(target):
        shutil.rmtree(target)
    os.makedirs(target)
    wb = openpyxl.load_workbook(os.path.join(source, book))
    for ws in wb.worksheets:
        for cell in ws[1]:
            cell.value = global_column_name(ws.title, cell.value)
        for r in range(2, ws.max_row + 1):
            cell = ws.cell(row=r, column=1)
            cell.value = global_row_name(ws.title, cell.value)
    wb.save(os.path.join(target, book))
    with open(os.path.join(source, "QuorModel.qorx"), encoding="utf-8") as f:
        model = f.read()
    if folder == "Global":
        setting = "    <Setting>\n      <Name>UseExtendedTagsOn</Name>\n      <Value>1</Value>\n    </Setting>\n"
        model = re.sub(r"(  <Settings>\n)", lambda m: m.group(1) + setting, model, count=1)
    with open(os.path.join(target, "QuorModel.qorx"), "w", encoding="utf-8", newline="") as f:
        f.write(model)


def write_global_copies():
    copy_global_model("Global", "Global.xlsx")
    copy_global_model("NorthPlant", "Plant.xlsx")
    copy_global_model("SouthPlant", "Plant.xlsx")
    with open(os.path.join(HERE, "Global", "long-names.txt"), "w", encoding="utf-8") as f:
        for code, long_name in sorted(PLANTS.items()):
            f.write("plant %s %s\n" % (code, long_name))
        for code, long_name in sorted(MARKETS.items()):
            f.write("market %s %s\n" % (code, long_name))
        for code, long_name in sorted(GLOBAL_MATERIALS.items()):
            f.write("material %s %s\n" % (code, long_name))
        for code, long_name in sorted(GLOBAL_SUBMODELS.items()):
            f.write("submodel %s %s\n" % (code, long_name))


if __name__ == "__main__":
    main()
    write_global_copies()
