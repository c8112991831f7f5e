#!/usr/bin/env python3
"""Dumps the typed cells of a workbook as the independent peers read them:
python3-openpyxl for .xlsx, python3-xlrd for .xls.

One line per non-empty cell: sheet, row, column (zero-based), type, value,
formula flag (or "-" when the peer cannot tell), separated by tabs. Types:
N number, S text, D date (value: the serial number), B logical (1/0),
E error (value: the error text). Texts are UTF-8 with \\, \t and \n escaped.
Also one line per sheet: "sheet", name; "date1904", 0 or 1; and
"width", sheet, column, stored width in characters (first columns only).
"""
import sys

# Widths are dumped for the first columns only (some writers list every column).
MAX_WIDTH_COLUMNS = 8

def esc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")

def num(x):
    return repr(float(x))

def dump_xlsx(path):
    import openpyxl
    from openpyxl.utils.datetime import to_excel
    import datetime
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path, data_only=False)
    out = []
    out.append("date1904\t%d" % (1 if values.epoch.year == 1904 else 0))
    for ws in values.worksheets:
        out.append("sheet\t" + esc(ws.title))
        fws = formulas[ws.title]
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if v is None:
                    continue
                f = fws.cell(row=c.row, column=c.column)
                isf = 1 if f.data_type == "f" else 0
                if c.data_type == "e":
                    t, s = "E", str(v)
                elif isinstance(v, bool):
                    t, s = "B", "1" if v else "0"
                elif isinstance(v, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
                    t, s = "D", num(to_excel(v, values.epoch))
                elif isinstance(v, (int, float)):
                    t, s = "N", num(v)
                else:
                    t, s = "S", esc(str(v))
                out.append("%s\t%d\t%d\t%s\t%s\t%d" % (esc(ws.title), c.row - 1, c.column - 1, t, s, isf))
        for letter, dim in sorted(ws.column_dimensions.items()):
            if dim.width and dim.customWidth:
                from openpyxl.utils import column_index_from_string
                for col in range(dim.min or column_index_from_string(letter), (dim.max or column_index_from_string(letter)) + 1):
                    if col <= MAX_WIDTH_COLUMNS:
                        out.append("width\t%s\t%d\t%s" % (esc(ws.title), col - 1, num(dim.width)))
    return out

def dump_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    out = ["date1904\t%d" % book.datemode]
    for sh in book.sheets():
        out.append("sheet\t" + esc(sh.name))
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                t = cell.ctype
                if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if t == xlrd.XL_CELL_TEXT:
                    k, s = "S", esc(cell.value)
                elif t == xlrd.XL_CELL_NUMBER:
                    k, s = "N", num(cell.value)
                elif t == xlrd.XL_CELL_DATE:
                    k, s = "D", num(cell.value)
                elif t == xlrd.XL_CELL_BOOLEAN:
                    k, s = "B", "1" if cell.value else "0"
                else:
                    k, s = "E", xlrd.error_text_from_code.get(cell.value, "#N/A")
                out.append("%s\t%d\t%d\t%s\t%s\t-" % (esc(sh.name), r, c, k, s))
        for col, info in sorted(sh.colinfo_map.items()):
            if col < MAX_WIDTH_COLUMNS:
                out.append("width\t%s\t%d\t%s" % (esc(sh.name), col, num(info.width / 256.0)))
    return out

path = sys.argv[1]
lines = dump_xlsx(path) if path.lower().endswith((".xlsx", ".xlsm")) else dump_xls(path)
sys.stdout.write("\n".join(lines) + "\n")
