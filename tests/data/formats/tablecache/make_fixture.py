#!/usr/bin/env python3
"""Writes the table-cache fixture from the layout alone, with struct.

Classic form (tables.map, tables.fil), table capacity M = 10, model type 3
(global periodic, so ROWS has 9-byte names padded to 4 bytes):
  BUY  2 x 3 with row texts, its block at word 100 (byte 400)
  ROWS 5 x 6 without texts, right after BUY
Per-case form for serving case 2 (tables002.map/.fil) with BUY and SELL, and
a record for case 3 in tables002rec.map/.fil holding a changed BUY.

Run in this folder: python3 make_fixture.py
"""
import struct

M = 10


def pad(text, width):
    b = text.encode("cp1252") if isinstance(text, str) else text
    assert len(b) <= width
    return b + b" " * (width - len(b))


def name_list(names, width):
    out = b"".join(pad(n, width) for n in names)
    if width == 9 and len(names) % 4:
        out += b" " * (4 - len(names) % 4)
    return out


def floats(values):
    return b"".join(struct.pack("<f", v) for v in values)


MISSING = 1e30

# --- classic data file ---------------------------------------------------
buy_rows = ["CRUDE1", "CRUDE2"]
buy_cols = ["COST", "MIN", "MAX"]
buy_texts = ["Arab light", "Br\xe9sil \xfc"]  # bytes above 127 kept as stored
buy_vals = [12.5, 0.0, 100.0, 13.25, MISSING, 50.0]
rows_rows = ["VBALabc", "EBLNxyz", "LONGROWNM", "R4", "R5"]
rows_cols = ["SCDUabc", "C2", "C3", "C4", "C5", "RHS"]
rows_vals = [float(i) for i in range(30)]

fil = b"\xee" * 400  # filler before the first block
buy_pos = len(fil)
fil += name_list(buy_rows, 8) + name_list(buy_cols, 8)
fil += b"".join(pad(t, 24) for t in buy_texts) + floats(buy_vals)
rows_pos = len(fil)
fil += name_list(rows_rows, 9) + name_list(rows_cols, 9) + floats(rows_vals)
assert buy_pos % 4 == 0 and rows_pos % 4 == 0

# --- classic index ---------------------------------------------------------
tables = [("ROWS", rows_pos, 5, 6, 0), ("BUY", buy_pos, 2, 3, 1)]
names = b"".join(pad(t[0], 8) for t in tables) + b" " * 8 * (M - len(tables))


def int_array(values):
    return struct.pack("<%di" % M, *(list(values) + [0] * (M - len(values))))


idx = struct.pack("<i", len(tables)) + names + b"\0" * 8
idx += int_array([t[1] // 4 for t in tables])
idx += int_array([t[2] for t in tables])
idx += int_array([t[3] for t in tables])
idx += int_array([t[4] for t in tables])
assert len(idx) == 12 + 24 * M

# trailer
codes = [b"abc ", b"xyz "]
idx += struct.pack("<iii", 0, len(codes), 1)
idx += b"".join(codes) + b"ELEC"
idx += struct.pack("<2h", 1, 0)  # volume flags
grid = [[0] * 4 for _ in range(4000)]
grid[0] = [1, 2, 3, 4]
grid[3999] = [5, 6, 7, 8]
for c in range(4):
    idx += struct.pack("<4000h", *[grid[r][c] for r in range(4000)])
idx += struct.pack("<iiii", 2, 0, 1, 0)  # C, D, E, F
idx += b"a1  " + b"a2  " + b"b1  " + b"b2  "  # pairs (a1, b1), (a2, b2): first halves, then second halves
idx += b"CCAPcdu "  # E names
idx += struct.pack("<2f", 1.0, 0.85)  # code values
shorts2 = [0] * 4000
shorts2[0], shorts2[1] = 3, 4
idx += struct.pack("<4000h", *shorts2)
idx += struct.pack("<ii", 1, 1)  # word 1, word 2
idx += struct.pack("<i", 1) + b"SCDU    " + struct.pack("<h", 9)  # G
idx += struct.pack("<i", 1) + b"LONGNAME10"  # H
block1 = struct.pack("<d", 1.5) + b"\0" * (16384 - 8)
block2 = struct.pack("<i", 7) + b"\0" * (16384 - 4)
block3 = b"\0" * 16384
idx += block1 + block2 + block3
idx += struct.pack("<i", 1) + pad("NLNAME", 24)  # I

open("tables.map", "wb").write(idx)
open("tables.fil", "wb").write(fil)


# --- per-case form ---------------------------------------------------------
def zrun(strings, codec="cp1252"):
    data = b"".join(s.encode(codec) + b"\0" for s in strings)
    return struct.pack("<i", len(data)) + data


def case_block(rows, cols, texts, values):
    out = zrun(rows) + zrun(cols)
    if texts is not None:
        out += zrun(texts, "cp437")
    return out + floats(values)


def case_index(entries):
    out = struct.pack("<i", len(entries)) + zrun([e[0] for e in entries])
    for field in range(1, 5):
        out += b"".join(struct.pack("<i", e[field]) for e in entries)
    return out


def pstr(b):
    return bytes([len(b)]) + b


def case_trailer():
    out = struct.pack("<ii", 0, 2)  # word 1, A
    out += pstr(b"abc ") + struct.pack("<hfh", 1, 1.0, 3)
    out += pstr(b"xyz ") + struct.pack("<hfh", 0, 0.75, 4)
    out += struct.pack("<i", 1) + pstr(b"ELEC")  # B
    out += struct.pack("<i", 1) + pstr(b"a1  ") + pstr(b"b1  ")  # C
    out += struct.pack("<i", 0)  # D
    out += struct.pack("<i", 1) + pstr(b"SCDU    ")  # G
    out += struct.pack("<i", 1) + zrun(["p1", "p2"])  # block 1
    out += struct.pack("<i", 1) + zrun(["g1", "g2", "g3", "g4"])  # block 2
    out += struct.pack("<i", 0) + zrun([])  # block 3
    out += struct.pack("<i", 2) + zrun(["l1a", "l1b"])  # block 4
    out += struct.pack("<i", 2) + zrun(["m1", "m2"])  # block 5
    out += struct.pack("<2i", 10, 20) + struct.pack("<2d", 0.5, 2.5)
    out += struct.pack("<i", 1) + zrun(["x12"])  # block 6
    return out


data = b""
entries = []
pos = len(data)
data += case_block(["CRUDE1"], ["COST"], ["Br\xe9sil"], [10.0])
entries.append(("BUY", pos, 1, 1, 1))
pos = len(data)
data += case_block(["GASOLINE", "DIESEL"], ["PRICE"], None, [30.0, MISSING])
entries.append(("SELL", pos, 2, 1, 0))
open("tables002.fil", "wb").write(data)
open("tables002.map", "wb").write(case_index(entries) + case_trailer())

# case 3 changes BUY only; its record in the serving case's record files
rec_data = case_block(["CRUDE1", "CRUDE9"], ["COST"], None, [11.0, 99.0])
rec_index = case_index([("BUY", 0, 2, 1, 0)]) + case_trailer()


def record(key, payload):
    return struct.pack("<ii", key, len(payload)) + payload


open("tables002rec.fil", "wb").write(record(4, b"\x01\x02") + record(3, rec_data))
open("tables002rec.map", "wb").write(record(4, b"") + record(3, rec_index))
