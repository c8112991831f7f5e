#!/usr/bin/env python3
"""Writes the global test models under models/ (each a home folder holding a
global model and its plants), from the global example's tables
(examples/make_example_masters.py):

  global-errors - the example with a fault of each kind in its global
             tables: MODELS naming a missing folder, a market code of four
             letters, a MARKETS column naming no plant, SUPPLY, DEMAND,
             DEMALLOC and TRANSFER rows naming an unknown plant, market or
             mode, a LOCTAGS entry to no global stream, and a transfer of
             coke, which only South makes, to North.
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
    # South's cracker makes coke as well.
    wb = openpyxl.load_workbook(plants["SouthPlant"])
    wb["SCRK"].append(["VBALCKE", "Coke", -0.05])
    wb.save(plants["SouthPlant"])


def main():
    work = tempfile.mkdtemp()
    try:
        masters = examples_into(work)
        home = os.path.join(HERE, "models", "global-errors")
        shutil.rmtree(home, ignore_errors=True)
        errors(home, masters)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
