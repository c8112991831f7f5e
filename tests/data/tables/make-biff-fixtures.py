#!/usr/bin/env python3
"""Builds the BIFF2, BIFF3 and BIFF4 worksheet fixtures from the record
layouts (no program writes these formats any more), then dumps what
python3-xlrd reads from each, so the fixtures are checked by an independent
reader. Run from this folder: python3 make-biff-fixtures.py

Every sheet holds the same table:
  row 0: NAME | VALUE | DATE | TEXT
  row 1: CRUDE1 | 3.14159 (0.00) | 43831 (d-mmm-yy) | a 200-character text
  row 2: CRUDE2 | 7 (integer) | 0.5 (h:mm) | formula with text result "abc"
  row 3: *comment | formula = 6.28 | |
  row 4: (empty)
  row 5: CRUDE3 | -2.5 (0) | |
"""
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LONG_TEXT = ("ABCDEFGHIJ" * 20)  # 200 characters

FORMATS = ["General", "0.00", "d-mmm-yy", "h:mm", "0"]
GENERAL, FIXED2, DATE, TIME, INT0 = range(5)


def rec(rtype, body=b""):
    return struct.pack("<HH", rtype, len(body)) + body


def cells_table():
    """(row, col, kind, value, format index); kind: label, number, integer, strformula, numformula."""
    return [
        (0, 0, "label", "NAME", GENERAL), (0, 1, "label", "VALUE", GENERAL),
        (0, 2, "label", "DATE", GENERAL), (0, 3, "label", "TEXT", GENERAL),
        (1, 0, "label", "CRUDE1", GENERAL), (1, 1, "number", 3.14159, FIXED2),
        (1, 2, "number", 43831.0, DATE), (1, 3, "label", LONG_TEXT, GENERAL),
        (2, 0, "label", "CRUDE2", GENERAL), (2, 1, "integer", 7, GENERAL),
        (2, 2, "number", 0.5, TIME), (2, 3, "strformula", "abc", GENERAL),
        (3, 0, "label", "*comment", GENERAL), (3, 1, "numformula", 6.28, FIXED2),
        (5, 0, "label", "CRUDE3", GENERAL), (5, 1, "number", -2.5, INT0),
    ]


# A formula's parsed expression: the constant 1 (tInt) is enough for readers
# that only take the cached result.
PTG_INT_ONE = bytes([0x1E, 0x01, 0x00])


def biff2(cells):
    out = rec(0x0009, struct.pack("<HH", 0x0000, 0x0010))
    out += rec(0x0042, struct.pack("<H", 1252))  # CODEPAGE
    out += rec(0x0024, struct.pack("<BBH", 0, 0, 0x0A4A))  # column A: 11 characters
    out += rec(0x0024, struct.pack("<BBH", 1, 1, 0x0A49))  # column B: 10 characters
    out += rec(0x001F, struct.pack("<H", len(FORMATS)))
    for f in FORMATS:
        out += rec(0x001E, bytes([len(f)]) + f.encode("cp1252"))
    out += rec(0x0000, struct.pack("<HHHH", 0, 6, 0, 4))
    for (r, c, kind, v, fmt) in cells:
        attrs = bytes([0x00, fmt & 0x3F, 0x03 if kind == "integer" else 0x00])
        head = struct.pack("<HH", r, c) + attrs
        if kind == "label":
            t = v.encode("cp1252")
            out += rec(0x0004, head + bytes([len(t)]) + t)
        elif kind == "number":
            out += rec(0x0003, head + struct.pack("<d", v))
        elif kind == "integer":
            out += rec(0x0002, head + struct.pack("<H", v))
        elif kind == "numformula":
            out += rec(0x0006, head + struct.pack("<d", v) + bytes([0, len(PTG_INT_ONE)]) + PTG_INT_ONE)
        elif kind == "strformula":
            result = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
            out += rec(0x0006, head + result + bytes([0, len(PTG_INT_ONE)]) + PTG_INT_ONE)
            t = v.encode("cp1252")
            out += rec(0x0007, bytes([len(t)]) + t)
    out += rec(0x001D, struct.pack("<BHHHHHHBB", 3, 2, 1, 0, 1, 2, 2, 1, 1))
    out += rec(0x000A)
    return out


def biff34(cells, version):
    bof = {3: 0x0209, 4: 0x0409}[version]
    out = rec(bof, struct.pack("<HHH", 0, 0x0010, 0))
    out += rec(0x0042, struct.pack("<H", 1252))  # CODEPAGE
    # INDEX as the second record (a save replaces it by UNCALCED)
    out += rec(0x020B, struct.pack("<IHH", 0, 0, 6))
    out += rec(0x0055, struct.pack("<H", 8))  # default width 8
    out += rec(0x007D, struct.pack("<HHHHH", 0, 0, 0x0A4A, 0, 0))
    out += rec(0x007D, struct.pack("<HHHHH", 1, 1, 0x0A49, 0, 0))
    out += rec(0x0031, struct.pack("<HH", 200, 0) + bytes([5]) + b"Arial")  # FONT
    for i, f in enumerate(FORMATS):
        t = f.encode("cp1252")
        if version == 3:
            out += rec(0x001E, bytes([len(t)]) + t)
        else:
            out += rec(0x041E, struct.pack("<H", i) + bytes([len(t)]) + t)
    # one XF per format, plus a right-aligned general XF (index 5)
    xfs = [(f, 0) for f in range(len(FORMATS))] + [(GENERAL, 3)]
    for (fmt, align) in xfs:
        if version == 3:
            body = bytes([0, fmt, 0x01, 0x00]) + struct.pack("<H", align) + bytes(6)
            out += rec(0x0243, body)
        else:
            body = bytes([0, fmt]) + struct.pack("<H", 0x0001) + bytes([align, 0]) + bytes(6)
            out += rec(0x0443, body)
    out += rec(0x0200, struct.pack("<HHHHH", 0, 6, 0, 4, 0))
    formula = 0x0206 if version == 3 else 0x0406
    for (r, c, kind, v, fmt) in cells:
        head = struct.pack("<HHH", r, c, fmt)
        if kind == "label":
            t = v.encode("cp1252")
            out += rec(0x0204, head + struct.pack("<H", len(t)) + t)
        elif kind == "number":
            out += rec(0x0203, head + struct.pack("<d", v))
        elif kind == "integer":
            out += rec(0x027E, head + struct.pack("<i", (v << 2) | 2))
        elif kind == "numformula":
            out += rec(formula, head + struct.pack("<d", v) + struct.pack("<HH", 0, len(PTG_INT_ONE)) + PTG_INT_ONE)
        elif kind == "strformula":
            result = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
            out += rec(formula, head + result + struct.pack("<HH", 0, len(PTG_INT_ONE)) + PTG_INT_ONE)
            t = v.encode("cp1252")
            out += rec(0x0207, struct.pack("<H", len(t)) + t)
    out += rec(0x001D, struct.pack("<BHHHHHHBB", 3, 2, 1, 0, 1, 2, 2, 1, 1))
    out += rec(0x000A)
    return out


def biff4_bundle(sheets):
    """A BIFF4 workbook bundle: globals, then per sheet a BUNDLEHEADER and the sheet's stream."""
    out = rec(0x0409, struct.pack("<HHH", 0, 0x0100, 0))
    out += rec(0x000A)
    for name, data in sheets:
        t = name.encode("cp1252")
        header_len = 4 + 4 + 1 + len(t)
        out += rec(0x008F, struct.pack("<I", header_len + len(data)) + bytes([len(t)]) + t)
        out += data
    return out


def dump(path):
    """Tab-separated lines: "sheet", name, rows, columns; then per cell row,
    column, kind (text, number, date, bool, error) and the value (repr of the
    float for numbers)."""
    import xlrd
    book = xlrd.open_workbook(path)
    lines = []
    for sh in book.sheets():
        lines.append("\t".join(["sheet", sh.name, str(sh.nrows), str(sh.ncols)]))
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                value = cell.value
                kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
                        xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}[cell.ctype]
                text = value if kind == "text" else repr(float(value))
                lines.append("\t".join([str(r), str(c), kind, text]))
    return lines


def main():
    cells = cells_table()
    files = {
        "biff2.xls": biff2(cells),
        "biff3.xls": biff34(cells, 3),
        "biff4.xls": biff34(cells, 4),
    }
    shuffled = list(cells)
    random.Random(4).shuffle(shuffled)
    files["biff2-unordered.xls"] = biff2(shuffled)
    files["biff4-bundle.xlw"] = biff4_bundle([("Alpha", biff34(cells, 4)), ("Beta", biff34(cells[:4], 4))])
    full = biff2(cells)
    files["biff2-truncated.xls"] = full[: len(full) - 30]
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    for name in ("biff2.xls", "biff3.xls", "biff4.xls", "biff2-unordered.xls"):
        with open(os.path.join(HERE, name + ".xlrd.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(dump(os.path.join(HERE, name))) + "\n")


if __name__ == "__main__":
    sys.exit(main())
