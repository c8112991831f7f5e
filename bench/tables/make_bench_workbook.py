#!/usr/bin/env python3
"""Writes the benchmark workbook: SHEETS sheets "S001".. of ROWS model-table
rows and 30 columns (row names, a TEXT column, 28 numbers). Arguments: path,
sheets, rows."""
import sys

import openpyxl


def main(path, sheets, rows):
    wb = openpyxl.Workbook(write_only=True)
    for s in range(1, sheets + 1):
        ws = wb.create_sheet("S%03d" % s)
        ws.append([None, "TEXT"] + ["C%02d" % c for c in range(1, 29)])
        for r in range(1, rows + 1):
            ws.append(["R%05d" % r, "row %d" % r] + [r * 0.5 + c for c in range(1, 29)])
    wb.save(path)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
