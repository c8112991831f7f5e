#!/usr/bin/env python3
"""Writes the master workbook (xlsx, with openpyxl) that Gnumeric converts to
the BIFF5, BIFF8 and xlsx fixtures, and a workbook whose keys and texts have
characters outside Windows-1252. Arguments: the two output paths."""
import datetime
import sys

import openpyxl


def main(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Values"
    ws.append(["NAME", "VALUE", "DATE", "TEXT"])
    ws.append(["CRUDE1", 3.14159, datetime.datetime(2020, 1, 1), "ABCDEFGHIJ" * 20])
    ws.append(["CRUDE2", 7, datetime.time(12, 0), '="ab"&"c"'])
    ws.append(["*comment", "=B2*2", None, None])
    ws.append([])
    ws.append(["CRUDE3", -2.5, datetime.datetime(2021, 3, 4, 6, 30), None])
    ws.append(["CRUDE4", 123456, None, "=1/0"])
    ws["B2"].number_format = "0.00"
    ws["B4"].number_format = "0.00"
    ws["B6"].number_format = "0"
    ws["C2"].number_format = "m/d/yy"
    ws["C3"].number_format = "h:mm"
    ws["C6"].number_format = "m/d/yy h:mm"
    ws.column_dimensions["A"].width = 11
    ws.column_dimensions["B"].width = 10

    model = wb.create_sheet("Model")
    model.append([None, "TEXT", "COL1", "COL2", "*notes"])
    model.append(["ROW1", "first row", 1, 2, "x"])
    model.append(["*comment", "c", 9, 9, None])
    model.append(["ROW2", "second", 3, None, None])
    model.append([])
    model.append(["ROW3", "third", 5.5, 6, None])

    region = wb.create_sheet("Region")
    region.append(["Some title"])
    region.append(["DATA BEGIN", "TEXT", "P1", "P2"])
    region.append(["R1", "one", 1, 2])
    region.append(["*", "skipped", 0, 0])
    region.append(["*total", "tot", 3, 4])
    region.append(["END"])
    region.append(["R9", "after", 9, 9])
    wb.save(path)


def unicode_book(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Model"
    ws.append([None, "TEXT", "X"])
    ws.append(["ROW1", "caf\u00e9 \u2192 bar", 1])
    ws.append(["ROW\u03a9", "omega", 2])
    wb.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
    unicode_book(sys.argv[2])
