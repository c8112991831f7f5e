#!/usr/bin/env python3
"""Dumps what python3-xlrd reads from a workbook, as tab-separated lines:
"sheet", name, rows, columns; then per cell row, column, kind (text, number,
date, bool, error) and the value (repr of the float for numbers and dates, the
error code for errors). An optional second argument names the code page of
files that declare none (BIFF2 sheets without a CODEPAGE record)."""
import sys

import xlrd

KINDS = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}


def dump(path, encoding=None):
    book = xlrd.open_workbook(path, formatting_info=False, encoding_override=encoding)
    lines = []
    for sh in book.sheets():
        lines.append("\t".join(["sheet", sh.name, str(sh.nrows), str(sh.ncols)]))
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                kind = KINDS[cell.ctype]
                value = cell.value if kind == "text" else repr(float(cell.value))
                lines.append("\t".join([str(r), str(c), kind, value]))
    return lines


if __name__ == "__main__":
    sys.stdout.write("\n".join(dump(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)) + "\n")
