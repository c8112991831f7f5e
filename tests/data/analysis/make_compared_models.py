#!/usr/bin/python3
"""Makes two models for the model comparison from examples/Refinery.

    make_compared_models.py REPOSITORY OUT

writes OUT/Model1 and OUT/Model2, copies of the example with these
differences: a BUY cell, a CAPS row removed in Model2, a column added to
SELL in Model2, an ALTTAGS text, a keyed RECEIVE row only in Model2, a
duplicate UTILSEL row in Model2, TITLE1 differing in letter case, WLARGE at
its default (1e30) against 5, DatabaseOutputConnection, and in CASE: case 2's
title, MODIFIES on case 3, GENERATE on case 4, a value 10 against 10.000001 in
case 5, a value of case 6 and a case 7 only in Model2; a RECEIVE quantity
and a RECEIVE tank.

    make_compared_models.py REPOSITORY OUT ROWS

makes RECEIVE of both models ROWS receipts long instead: Model2 holds them in
another order, some with another quantity, some dropped, some added, and one
key twice with two quantities.
"""

import datetime
import os
import random
import shutil
import sys
import warnings
import xml.etree.ElementTree as ET

import openpyxl

warnings.simplefilter("ignore")


def add_table(qorx, name, source, kind="5"):
    tree = ET.parse(qorx)
    tables = tree.getroot().find("Tables")
    table = ET.SubElement(tables, "Table")
    for tag, text in (("Name", name), ("File", source), ("Enabled", "1"), ("TableType", kind)):
        ET.SubElement(table, tag).text = text
    tree.write(qorx, encoding="UTF-8", xml_declaration=True)


def set_setting(qorx, name, value):
    tree = ET.parse(qorx)
    settings = tree.getroot().find("Settings")
    for setting in settings.findall("Setting"):
        if setting.findtext("Name") == name:
            setting.find("Value").text = value
            break
    else:
        setting = ET.SubElement(settings, "Setting")
        ET.SubElement(setting, "Name").text = name
        ET.SubElement(setting, "Value").text = value
    tree.write(qorx, encoding="UTF-8", xml_declaration=True)


def write_sheet(path, title, rows):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = title
    for row in rows:
        ws.append(row)
    wb.save(path)


def find_row(ws, key):
    for r in range(1, ws.max_row + 1):
        if ws.cell(r, 1).value == key:
            return r
    raise KeyError(key)


def main():
    repository, out = sys.argv[1], sys.argv[2]
    example = os.path.join(repository, "examples", "Refinery")
    models = [os.path.join(out, name) for name in ("Model1", "Model2")]
    for m in models:
        if os.path.exists(m):
            shutil.rmtree(m)
        # The model's own input files, not what a run of the example left beside them.
        os.makedirs(m)
        for name in os.listdir(example):
            if name.endswith(".xlsx") or name == "QuorModel.qorx":
                shutil.copy(os.path.join(example, name), m)
    m1, m2 = models

    # Tables both models have, with their differences.
    for m, text in ((m1, "Light crude"), (m2, "Light crude oil")):
        write_sheet(os.path.join(m, "Tags.xlsx"), "ALTTAGS",
                    [["ROWNAMES", "TEXT"], ["LCR", text], ["HCR", "Heavy crude"]])
        add_table(os.path.join(m, "QuorModel.qorx"), "ALTTAGS", "Tags.xlsx[ALTTAGS]")
    receipts = [["Date", "Time", "Code", "Quantity", "Tank"],
                [datetime.datetime(2026, 1, 5), datetime.time(8), "LCR", 40, "T1"],
                [datetime.datetime(2026, 1, 6), datetime.time(8), "HCR", 30, "T2"]]
    write_sheet(os.path.join(m1, "Receipts.xlsx"), "RECEIVE", receipts)
    changed = [receipts[0], receipts[1][:3] + [41, "T1"], receipts[2][:4] + ["T3"]]
    write_sheet(os.path.join(m2, "Receipts.xlsx"), "RECEIVE",
                changed + [[datetime.datetime(2026, 1, 7), datetime.time(12, 30), "LCR", 25, "T1"]])
    for m in models:
        add_table(os.path.join(m, "QuorModel.qorx"), "RECEIVE", "Receipts.xlsx[RECEIVE]")

    path = os.path.join(m2, "Refinery.xlsx")
    wb = openpyxl.load_workbook(path)
    buy = wb["BUY"]
    buy.cell(find_row(buy, "HCR"), 3).value = 72
    caps = wb["CAPS"]
    caps.delete_rows(find_row(caps, "CFCC"))
    sell = wb["SELL"]
    sell.cell(1, sell.max_column + 1).value = "TAX"
    utilsel = wb["UTILSEL"]
    utilsel.append(["STM", "Steam export again", 7, 1])
    wb.save(path)

    set_setting(os.path.join(m1, "QuorModel.qorx"), "TITLE1", "Refinery")
    set_setting(os.path.join(m2, "QuorModel.qorx"), "TITLE1", "refinery")
    set_setting(os.path.join(m2, "QuorModel.qorx"), "WLARGE", "5")
    set_setting(os.path.join(m2, "QuorModel.qorx"), "DatabaseOutputConnection", "Provider=none")

    if len(sys.argv) > 3:
        many_receipts(out, int(sys.argv[3]))

    for m, value in ((m1, 10), (m2, 10.000001)):
        path = os.path.join(m, "Cases.xlsx")
        wb = openpyxl.load_workbook(path)
        ws = wb["CASE"]
        ws.cell(find_row(ws, "LCR"), 2).value = value
        wb.save(path)
    path = os.path.join(m2, "Cases.xlsx")
    wb = openpyxl.load_workbook(path)
    ws = wb["CASE"]
    ws.cell(find_row(ws, "CASE 2"), 2).value = "Heavy crude dearer"
    ws.insert_rows(find_row(ws, "CASE 3") + 1)
    ws.cell(find_row(ws, "CASE 3") + 1, 1).value = "MODIFIES 2"
    ws.cell(find_row(ws, "VBALFCN"), 2).value = -0.65
    ws.insert_rows(find_row(ws, "CASE 4") + 1)
    ws.cell(find_row(ws, "CASE 4") + 1, 1).value = "GENERATE"
    for row in (["CASE 7", "Cheap power"], ["TABLE", "UTILBUY"], ["ROWNAMES", "COST"], ["POW", 60]):
        ws.append(row)
    wb.save(path)


def many_receipts(out, count):
    header = ["Date", "Time", "Code", "Quantity"]
    codes = ["LCR", "HCR", "MCR"]
    rows = [[datetime.datetime(2026, 1, 1) + datetime.timedelta(days=i % 40), datetime.time((i // 40) % 24),
             codes[i % 3], i] for i in range(count)]
    shuffled = [list(r) for r in rows]
    random.Random(95).shuffle(shuffled)
    for i, r in enumerate(shuffled):
        if i % 17 == 0:
            r[3] += 1
    kept = [r for i, r in enumerate(shuffled) if i % 29 != 5]
    added = [[datetime.datetime(2026, 3, 1) + datetime.timedelta(days=i), datetime.time(12, 30), codes[i % 3], 7]
             for i in range(5)]
    twice = [rows[count // 2][:3] + [-1]]
    write_sheet(os.path.join(out, "Model1", "Receipts.xlsx"), "RECEIVE", [header] + rows)
    write_sheet(os.path.join(out, "Model2", "Receipts.xlsx"), "RECEIVE", [header] + twice + kept + added)


if __name__ == "__main__":
    main()
