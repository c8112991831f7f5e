#!/usr/bin/env python3
"""Reads every cell of every sheet with openpyxl in read-only mode; prints the
seconds the read took inside the interpreter and the cells read (the benchmark
script times the whole process). Argument: the workbook path."""
import sys
import time

import openpyxl

start = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
cells = 0
for ws in wb.worksheets:
    for row in ws.iter_rows(values_only=True):
        cells += sum(1 for v in row if v is not None)
wb.close()
print("%.3f %d" % (time.perf_counter() - start, cells))
