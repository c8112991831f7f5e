#!/usr/bin/env python3
"""Writes the submodel calculator fixtures of this folder byte by byte with
struct, from the layout of a .smc file: a double version, nine int32 window
values, then the submodel names, column names, columns, rows, blend values,
resolvers and (from version 3.3 on) guess values, each an int32 count and its
records. Strings carry the archive's length prefix: one byte below 255, else
0xFF and a 16-bit length; the wide form is 0xFF 0xFFFE, the prefix again and
UTF-16 characters.

Run: python3 make_smc_files.py (writes the .smc files beside itself)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def s(text):
    data = text.encode("cp1252")
    n = len(data)
    if n < 255:
        return struct.pack("<B", n) + data
    if n < 0xFFFE:
        return b"\xff" + struct.pack("<H", n) + data
    return b"\xff\xff\xff" + struct.pack("<I", n) + data


def wide(text):
    data = text.encode("utf-16-le")
    return b"\xff\xfe\xff" + struct.pack("<B", len(text)) + data


def i32(v):
    return struct.pack("<i", v)


def f64(v):
    return struct.pack("<d", v)


def flag(v):
    return struct.pack("<B", 1 if v else 0)


def lst(items):
    return i32(len(items)) + b"".join(items)


def column(name, value, table, state, name_bytes=None):
    return (name_bytes if name_bytes is not None else s(name)) + f64(value) + f64(table) + i32(state)


def row(name, text, balance, use, placeholder, entries):
    return s(name) + s(text) + f64(balance) + flag(use) + flag(placeholder) + lst(entries)


def value(r, c, v):
    return s(r) + s(c) + f64(v)


def resolver(col, first, second, slope, intercept):
    return s(col) + s(first) + s(second) + f64(slope) + f64(intercept)


def header(version, ints=(0, 0, -1, -1, -1, -1, -1, 0, 0)):
    return f64(version) + b"".join(i32(v) for v in ints)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


NO = 1e30


def write_all():
    # The empty object as the program constructs it: 72 bytes.
    empty = header(3.3) + lst([]) * 7
    assert len(empty) == 72
    write("empty.smc", empty)

    # A block of two submodels whose rows are not in name order (as a refresh
    # leaves them), with names of 254 and 255 characters and every list filled.
    long254 = "L" * 254
    long255 = "M" * 255
    columns = [column("SCDUARL", 100.0, NO, 4), column("SCDUBAH", NO, NO, 1), column("RHS", NO, NO, 0)]
    rows = [
        row("VBALARL", "Arab light", NO, True, False,
            [column("RHS", 0.0, 0.0, 2), column("SCDUARL", -1.0, -1.0, 2)]),
        row("RBALLSR", "Light straight run", 12.5, True, True,
            [column("RHS", 0.0, 0.0, 2), column("SCDUARL", 0.25, 0.25, 2), column("SCDUBAH", -999.0, -999.0, 1)]),
        row(long254, long255, NO, False, False, [column(long255, 3.0, 2.0, 3)]),
    ]
    body = (header(3.3, (1, 2, 29, 7, 1, 1, 2, 0, 0)) + lst([s("SCDU"), s("SRFM")]) +
            lst([s("SCDUARL"), s("SCDUBAH"), s("RHS")]) + lst(columns) + lst(rows) +
            lst([value("LSR", "SPG", 0.68), value("LSR", "SUL", 0.01)]) +
            lst([resolver("SUL", "HDS", "LSR", 0.1, 0.0), resolver("SUL", "KER", "", 1.0, 0.5)]))
    write("block33.smc", body + lst([value("LSR", "RON", 71.0)]))

    # The same block as version 3.2 wrote it: no guess values.
    write("block32.smc", f64(3.2) + body[8:])

    # A wide column name (read, converted; written back in the narrow form).
    wide_body = (header(3.3) + lst([s("SCDU")]) + lst([s("SCDUARL")]) +
                 lst([column("SCDUARL", 5.0, NO, 4, name_bytes=wide("SCDUARL"))]) + lst([]) * 4)
    write("wide33.smc", wide_body)

    # Version 3.1: refused after the version.
    write("old31.smc", header(3.1) + lst([]) * 6)



# A crude unit whose three cuts the used rows determine from the crude's known
# rate: three equations in three unknowns (solve_block.py solves them with
# numpy), one row not in use. Rows: name, text, use, {column: coefficient}.
SOLVE_KNOWN = {"SCDUARL": 100.0}
SOLVE_UNKNOWN = ["SCDULSR", "SCDUHSR", "SCDURES"]
SOLVE_ROWS = [
    ("VBALLSR", "Light straight run", True, {"SCDUARL": 0.25, "SCDULSR": -1.0, "SCDUHSR": 0.1, "RHS": 0.0}),
    ("VBALHSR", "Heavy straight run", True, {"SCDUARL": 0.35, "SCDUHSR": -1.0, "SCDURES": 0.05, "RHS": 0.0}),
    ("VBALRES", "Residue", True, {"SCDUARL": 0.4, "SCDULSR": 0.02, "SCDURES": -1.0, "RHS": 1.5}),
    ("VBALLOS", "Losses", False, {"SCDUARL": 0.01, "SCDURES": 0.3}),
]


def solve_block():
    names = list(SOLVE_KNOWN) + SOLVE_UNKNOWN + ["RHS"]
    columns = ([column(n, v, NO, 4) for n, v in SOLVE_KNOWN.items()] + [column(n, NO, NO, 1) for n in SOLVE_UNKNOWN] +
               [column("RHS", NO, NO, 0)])
    rows = [row(name, text, NO, use, False, [column(c, v, v, 2) for c, v in entries.items()])
            for name, text, use, entries in SOLVE_ROWS]
    return (header(3.3) + lst([s("SCDU")]) + lst([s(n) for n in names]) + lst(columns) + lst(rows) + lst([]) * 3)


if __name__ == "__main__":
    write_all()
    write("solve33.smc", solve_block())
