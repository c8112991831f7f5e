#!/usr/bin/python3
"""Two models for the model comparison benchmark, made from examples/Refinery.

    make-large-models.py REPOSITORY OUT ROWS

writes OUT/Model1 and OUT/Model2: copies of the example whose CAPS table has
ROWS rows (MIN and MAX on each); Model2's MAX differs on every 100th row. The
table buffers of both models are raised to hold the table.
"""

import os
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


def main():
    repository, out, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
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
        qorx = os.path.join(model, "QuorModel.qorx")
        set_setting(qorx, "TableRows", str(rows + 100))
        set_setting(qorx, "TableRowColumns", str(4 * (rows + 100)))


if __name__ == "__main__":
    main()
