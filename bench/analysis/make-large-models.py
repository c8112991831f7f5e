#!/usr/bin/python3
"""Two models for the model comparison benchmark, made from examples/Refinery.

    make-large-models.py REPOSITORY OUT ROWS [keyed]

writes OUT/Model1 and OUT/Model2: copies of the example whose CAPS table has
ROWS rows (MIN and MAX on each); Model2's MAX differs on every 100th row. The
table buffers of both models are raised to hold the table. With "keyed" the
models also have a keyed table RECEIVE (Date, Time, Code, Quantity) of ROWS
receipts, Model2's in another order with every 100th quantity another.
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


def add_receipts(model, index, rows):
    codes = ["LCR", "HCR", "MCR"]
    receipts = [[datetime.datetime(2026, 1, 1) + datetime.timedelta(days=r % 40), datetime.time((r // 40) % 24),
                 codes[r % 3] + str(r // 960), r] for r in range(rows)]
    if index == 1:
        for r in receipts[::100]:
            r[3] += 1
        random.Random(98).shuffle(receipts)
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "RECEIVE"
    ws.append(["Date", "Time", "Code", "Quantity"])
    for r in receipts:
        ws.append(r)
    wb.save(os.path.join(model, "Receipts.xlsx"))
    qorx = os.path.join(model, "QuorModel.qorx")
    tree = ET.parse(qorx)
    table = ET.SubElement(tree.getroot().find("Tables"), "Table")
    for tag, text in (("Name", "RECEIVE"), ("File", "Receipts.xlsx[RECEIVE]"), ("Enabled", "1"), ("TableType", "5")):
        ET.SubElement(table, tag).text = text
    tree.write(qorx, encoding="UTF-8", xml_declaration=True)


def main():
    repository, out, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
    keyed = len(sys.argv) > 4 and sys.argv[4] == "keyed"
    example = os.path.join(repository, "examples", "Refinery")
    for index, name in enumerate(("Model1", "Model2")):
        model = os.path.join(out, name)
        if os.path.exists(model):
            shutil.rmtree(model)
        os.makedirs(model)
        for file in os.listdir(example):
            if file.endswith(".xlsx") or file == "QuorModel.qorx":
                shutil.copy(os.path.join(example, file), model)
        path = os.path.join(model, "Refinery.xlsx")
        wb = openpyxl.load_workbook(path)
        caps = wb["CAPS"]
        caps.delete_rows(2, caps.max_row)
        for r in range(rows):
            high = 100 + r % 50
            if index == 1 and r % 100 == 0:
                high += 1
            caps.append(["C%05d" % r, "Unit %d" % r, r % 10, high])
        wb.save(path)
        if keyed:
            add_receipts(model, index, rows)
        qorx = os.path.join(model, "QuorModel.qorx")
        set_setting(qorx, "TableRows", str(rows + 100))
        set_setting(qorx, "TableRowColumns", str(4 * (rows + 100)))


if __name__ == "__main__":
    main()
