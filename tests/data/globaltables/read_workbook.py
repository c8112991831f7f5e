#!/usr/bin/env python3
"""Prints the first sheet of an .xlsx workbook one row a line, cells joined by
"|": texts as they stand, numbers with %.10g, empty cells empty, trailing
empty cells and rows left out. Used to read the generated global tables with
a reader other than the program's own."""
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")


def cell_text(value):
    if value is None:
        return ""
    if isinstance(value, (int, float)):
        return "%.10g" % value
    return str(value)


def main(path):
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    lines = []
    for row in sheet.iter_rows(values_only=True):
        cells = [cell_text(v) for v in row]
        while cells and cells[-1] == "":
            cells.pop()
        lines.append("|".join(cells))
    while lines and lines[-1] == "":
        lines.pop()
    sys.stdout.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main(sys.argv[1])
