"""Gives the workbooks of a copy of the example refinery what planners' own
workbooks carry, then has LibreOffice save them: a commented-out row ("*" in
front of its name) in BUY and formulas beside the tables that read the
cells the wizard tests change (BUY!C3 and BUY!E2, BLNSPEC!E4).

Usage: dress_refinery.py MODEL_FOLDER PROFILE_FOLDER
       dress_refinery.py --csv WORKBOOK SHEET PROFILE_FOLDER
The second form prints one sheet as LibreOffice exports it to CSV after
recalculating every formula on loading (the profile is set up for that)."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import warnings

import openpyxl

warnings.simplefilter("ignore")


def dress(folder):
    book = folder / "Refinery.xlsx"
    wb = openpyxl.load_workbook(book)
    ws = wb["BUY"]
    ws.append(["*MCR", "Medium crude, not offered this month", 75, None, 50])
    ws["G2"] = "=E2*2"
    ws["G3"] = "=C3*2"
    wb.save(book)
    book = folder / "Blending.xlsx"
    wb = openpyxl.load_workbook(book)
    wb["BLNSPEC"]["G4"] = "=E4/1000"
    wb.save(book)


def save_by_libreoffice(folder, profile):
    out = pathlib.Path(tempfile.mkdtemp())
    try:
        for name in ("Refinery.xlsx", "Blending.xlsx"):
            subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                            "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", str(out),
                            str(folder / name)], check=True, capture_output=True, timeout=240)
            shutil.move(str(out / name), str(folder / name))
    finally:
        shutil.rmtree(out, ignore_errors=True)


RECALCULATE_ON_LOAD = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse">
<value>0</value></prop></item>
</oor:items>
"""


def export_csv(book, sheet, profile):
    (profile / "user").mkdir(parents=True, exist_ok=True)
    (profile / "user" / "registrymodifications.xcu").write_text(RECALCULATE_ON_LOAD)
    out = pathlib.Path(tempfile.mkdtemp())
    try:
        # Sheet -1 exports every sheet, each to BOOK-SHEET.csv.
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                        "--outdir", str(out), str(book)], check=True, capture_output=True, timeout=240)
        sys.stdout.write((out / f"{book.stem}-{sheet}.csv").read_text())
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1] == "--csv":
        export_csv(pathlib.Path(sys.argv[2]), sys.argv[3], pathlib.Path(sys.argv[4]))
        sys.exit(0)
    model = pathlib.Path(sys.argv[1])
    dress(model)
    save_by_libreoffice(model, pathlib.Path(sys.argv[2]))
