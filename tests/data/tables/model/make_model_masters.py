#!/usr/bin/env python3
"""Writes the master workbooks (xlsx, with openpyxl) of the model-table
fixtures; make-model-fixtures.sh converts them to "MS Excel 5.0/95" with
Gnumeric. Argument: the folder to write to.

book1 and book2 hold the parts of the same model tables:
  CAPS     equal values, a row and a column only in book2, a comment row and
           a column after a starred header in book1, a special *...CRD row,
           a "!" comment column in book2
  DUP      the same coefficient with different values (a duplicate)
  PDIST    the same, in a table where the first part wins
  RECEIVE  the same row name and Date in both books
TabLib lists CAPS in book2 (spelled in another case than on disk); Bounds is
a table file of the model folder.
"""
import datetime
import os
import sys

import openpyxl


def sheet(wb, title, rows):
    ws = wb.create_sheet(title)
    for row in rows:
        ws.append(row)
    return ws


def book(path, sheets):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for title, rows in sheets:
        ws = sheet(wb, title, rows)
        for row in ws.iter_rows():
            for cell in row:
                if isinstance(cell.value, datetime.datetime):
                    cell.number_format = "yyyy-mm-dd"
    wb.save(path)


def main(folder):
    d1 = datetime.datetime(2024, 1, 1)
    d2 = datetime.datetime(2024, 2, 1)
    book(os.path.join(folder, "book1.xlsx"), [
        ("CAPS", [["ROWNAMES", "TEXT", "MIN", "MAX", "*notes", "X"],
                  ["R1", "crude one", 1, 10, "n1", 99],
                  ["*comment", "skipped", None, None, None, None],
                  ["*REFCRD", "ref", 5, None, None, None],
                  ["R2", "two", 2, 20, None, None]]),
        ("DUP", [["ROWNAMES", "MIN"], ["R1", 1]]),
        ("PDIST", [["ROWNAMES", "MIN"], ["R1", 1]]),
        ("RECEIVE", [["ROWNAMES", "Date", "QTY"], ["R1", d1, 5]]),
    ])
    book(os.path.join(folder, "book2.xlsx"), [
        ("CAPS", [["ROWNAMES", "TEXT", "!remark", "MIN", "CAP"],
                  ["R1", "first", "not read", 1.0000001, 100],
                  ["R3", "three", None, 3, 30]]),
        ("DUP", [["ROWNAMES", "MIN"], ["R1", 2]]),
        ("PDIST", [["ROWNAMES", "MIN"], ["R1", 2]]),
        ("RECEIVE", [["ROWNAMES", "Date", "QTY"], ["R1", d1, 7], ["R1", d2, 8]]),
    ])
    book(os.path.join(folder, "TabLib.xlsx"), [
        ("TABLIB", [["ROWNAMES", "TEXT"], ["CAPS", "BOOK2.XLS[Caps]"]]),
    ])
    book(os.path.join(folder, "Bounds.xlsx"), [
        ("BOUNDS", [["ROWNAMES", "TEXT", "LO"], ["B1", "bound", 0.5]]),
    ])


if __name__ == "__main__":
    main(sys.argv[1])
