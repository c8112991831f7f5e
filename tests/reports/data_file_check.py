#!/usr/bin/env python3
"""Spreadsheet data files written here with struct, byte by byte as the
reporting component writes them, are turned into workbooks by the program's
report event sink (the converter given); openpyxl reads every cell back.

Usage: data_file_check.py CONVERTER SCRATCH_FOLDER
"""
import os
import shutil
import struct
import subprocess
import sys

import openpyxl

converter, scratch = sys.argv[1], sys.argv[2]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def string(text):
    data = text.encode("utf-8") if isinstance(text, str) else text
    return struct.pack("<h", len(data)) + data


def number(column, value, precision):
    return struct.pack("<ihdh", column, 0, value, precision)


def text(column, value, kind=1):
    return struct.pack("<ih", column, kind) + string(value)


def other(column, kind):
    return struct.pack("<ih", column, kind)


def data_file(workbook, columns, rows):
    """rows: (row index, [cell bytes])"""
    out = string("") + string(workbook) + struct.pack("<ii", columns, len(rows))
    for index, cells in rows:
        out += struct.pack("<ii", index, len(cells)) + b"".join(cells)
    return out


def convert(name, payload):
    path = os.path.join(scratch, name + ".qrd")
    with open(path, "wb") as f:
        f.write(payload)
    return subprocess.run([converter, path], capture_output=True, text=True, errors="replace")


def cells(workbook):
    sheet = openpyxl.load_workbook(workbook).worksheets[0]
    return sheet, {(c.row - 1, c.column - 1): c.value for row in sheet.iter_rows() for c in row if c.value is not None}


# Rows out of order, a second cell at one place (the later wins), a cell of
# another type (nothing follows its type), texts to escape and above 0x7F,
# numbers rounded to their precision (-1: as they are).
book = os.path.join(scratch, "Caf\u00e9 Summary000012.xlsx")
done = convert("full", data_file(book, 3, [
    (4, [text(0, "Caf\u00e9 <&> \"q\" 'a'"), number(1, 2.123456, 2), other(2, 5), number(2, -0.5, -1)]),
    (0, [text(0, "first", 2), text(0, "second"), number(1, 1234567.891, 0)]),
    (2, [number(0, 1e-7, -1), text(1, "")]),
]))
check(done.returncode == 0, "the data file converts: " + done.stderr)
if done.returncode == 0:
    sheet, got = cells(book)
    want = {(0, 0): "second", (0, 1): 1234568, (2, 0): 1e-7, (4, 0): "Caf\u00e9 <&> \"q\" 'a'", (4, 1): 2.12,
            (4, 2): -0.5}
    for place, value in want.items():
        check(got.get(place) == value, "cell %s: %r, expected %r" % (place, got.get(place), value))
    extra = set(got) - set(want) - {(2, 1)}
    check(not extra, "no other cells: %s" % sorted(extra))
    check(got.get((2, 1)) in (None, ""), "an empty text stays empty")
    widths = [sheet.column_dimensions[c].width for c in "ABC"]
    check(widths == [11, 21, 11], "column widths 11, 21, 11: %s" % widths)

# One column: one width.
book = os.path.join(scratch, "One000001.xlsx")
done = convert("one", data_file(book, 1, [(0, [text(0, "only")])]))
check(done.returncode == 0, "one column converts: " + done.stderr)
if done.returncode == 0:
    sheet, got = cells(book)
    check(got == {(0, 0): "only"}, "one column's cells: %s" % got)
    check(sheet.column_dimensions["A"].width == 11, "one column's width")

# A text the program's code page cannot hold ends the conversion: the cells
# before it stay, the workbook is closed normally.
book = os.path.join(scratch, "Stop000001.xlsx")
done = convert("stop", data_file(book, 2, [(0, [text(0, "kept")]), (1, [text(0, "\u4e2d"), text(1, "lost")])]))
check(done.returncode == 0, "a text without a code-page byte still gives a workbook: " + done.stderr)
if os.path.exists(book):
    check(cells(book)[1] == {(0, 0): "kept"}, "only the cells before the text: %s" % cells(book)[1])

# A data file cut anywhere gives no workbook and a message naming it.
whole = data_file(os.path.join(scratch, "Cut000001.xlsx"), 2,
                  [(0, [text(0, "a"), number(1, 1.5, 1)]), (1, [text(0, "b")])])
for keep in (1, 3, 20, len(whole) // 2, len(whole) - 1):
    done = convert("cut", whole[:keep])
    check(done.returncode != 0, "a data file cut to %d bytes fails" % keep)
    check("cut.qrd" in done.stderr, "the message names the data file (cut to %d bytes)" % keep)
    check(not os.path.exists(os.path.join(scratch, "Cut000001.xlsx")), "no workbook of a file cut to %d bytes" % keep)

for f in failures:
    print("FAIL:", f)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
