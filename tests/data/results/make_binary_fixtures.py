#!/usr/bin/env python3
"""Writes the TRANS.DAT and TRANCOL fixtures with python's struct, as their
layouts say (little-endian, no padding):

TRANS.DAT: int32 count; per entry three 8-byte blank-padded names and an int32.
TRANCOL:   int32 status; int32 m, m names (int32 length, bytes); int32 l, l
           names; m - 1 doubles (costs); l doubles (reduced costs); l * m
           doubles (value of basis entry r, non-basis entry c at c * m + r).

Usage: make_binary_fixtures.py   (run from this folder)
"""
import struct


def name8(text):
    return text.ljust(8).encode()


def trans_dat():
    entries = [
        ("QSULAABT", "POOLAGBX", "BABC    ", 7),      # plant X, quality SUL, pool1 ABC, pool2 AGB
        ("QRONBCDU", "EWBLXYZA", "XXXXDEF ", -3),     # plant A, quality SPG, pool1 DEF, pool2 XYZ
        ("QSULAABT", "POOLKLX ", "XXXXNOP ", 12),     # blank last: plant X, pool2 KLX, pool1 NOP
    ]
    out = struct.pack("<i", len(entries))
    for a, b, c, v in entries:
        out += name8(a) + name8(b) + name8(c) + struct.pack("<i", v)
    with open("TRANS.DAT", "wb") as f:
        f.write(out)


def names(items):
    out = struct.pack("<i", len(items))
    for n in items:
        if n is None:
            out += struct.pack("<i", 0)
        else:
            out += struct.pack("<i", len(n)) + n.encode()
    return out


def trancol():
    m, l = 3, 2
    out = struct.pack("<i", 0)
    out += names(["BASIS1", "BASIS2", "BASIS3"]) + names(["NB1", "NB2"])
    out += struct.pack("<2d", 5.5, 6.5)            # costs: the first is not stored
    out += struct.pack("<2d", 0.25, -0.75)         # reduced costs
    # value of basis r, non-basis c at c * m + r
    matrix = [c * 10 + r + 0.5 for c in range(l) for r in range(m)]
    out += struct.pack("<%dd" % (l * m), *matrix)
    with open("TRANCOL.BIN", "wb") as f:
        f.write(out)


if __name__ == "__main__":
    trans_dat()
    trancol()
