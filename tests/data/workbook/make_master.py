#!/usr/bin/env python3
"""Writes the master workbooks that the peers convert into the fixtures.

master.xlsx: sheet "Data" (texts, numbers, dates, times, logicals, formulas,
errors, column widths), sheet "Big" (enough distinct texts that a binary
workbook continues its shared-string table over several records), sheet
"Empty" (no cells).
master1904.xlsx: one sheet "Dates" in the 1904 date system.
"""
import datetime
import sys

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

out = sys.argv[1]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Name", "Value", "When", "Flag", "Formula"])
rows = [
    ("Café", 42, datetime.date(2024, 3, 1), True),
    ("€ price", 3.14159, datetime.datetime(2024, 3, 1, 12, 30), False),
    ("Ωmega", -2.5, datetime.time(18, 0), True),
    ("small", 1e-07, datetime.date(1900, 3, 1), False),
    ("large", 123456789012.0, datetime.date(1999, 12, 31), True),
    ("cents", 0.1, datetime.date(2000, 2, 29), False),
]
for i, (name, value, when, flag) in enumerate(rows, start=2):
    ws.cell(row=i, column=1, value=name)
    ws.cell(row=i, column=2, value=value)
    c = ws.cell(row=i, column=3, value=when)
    if isinstance(when, datetime.datetime):
        c.number_format = "yyyy-mm-dd hh:mm"
    elif isinstance(when, datetime.time):
        c.number_format = "h:mm"
    else:
        c.number_format = "yyyy-mm-dd"
    ws.cell(row=i, column=4, value=flag)
ws["E2"] = "=B2*2"
ws["E3"] = '=A2&"x"'
ws["E4"] = "=B2>1"
ws["E5"] = "=1/0"
ws["E6"] = "=NA()"
ws["E7"] = '=""'
ws["F2"] = "   padded text   "
ws["F3"] = "line one\nline two"
ws["F4"] = "*comment"
ws["B9"] = 7          # a lone cell further down: the used area reaches row 9
ws.column_dimensions["A"].width = 20
ws.column_dimensions["C"].width = 15.5

big = wb.create_sheet("Big")
for i in range(1, 401):
    big.cell(row=i, column=1, value="key %04d with padding text to fill the shared string table" % i)
    big.cell(row=i, column=2, value=i * 1.5)
# A long text with characters outside Latin-1, so that the continued string
# table holds 16-bit characters as well.
big.cell(row=1, column=3, value="Ω" + "x" * 300 + "Ω")
wb.create_sheet("Empty")
wb.save(out + "/master.xlsx")

wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws.title = "Dates"
ws["A1"] = "Date"
ws["A2"] = datetime.date(2024, 3, 1)
ws["A2"].number_format = "yyyy-mm-dd"
ws["A3"] = datetime.date(1904, 1, 2)
ws["A3"].number_format = "yyyy-mm-dd"
ws["B2"] = 5
wb.save(out + "/master1904.xlsx")
