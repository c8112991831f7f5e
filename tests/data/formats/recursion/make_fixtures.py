#!/usr/bin/python3
"""Writes the recursion-file fixtures with Python's struct module, field by
field from the layouts the solution collector reads, independently of the
program's writer:

  pvtw-single.dat, pvtw-double.dat  - 3 periods (A, B, C), 2 streams (POL,
      GS), value (s, p) = 10 * (s + 1) + p + 0.25
  recursion-single.fil, recursion-double.fil - 2 recursed qualities
      (RSULPOL, RSPGPOL), 1 distribution (DPOLGS1), 3 passes with statuses
      O, I, O, 1 value column " "
  recursion-nopass.fil - the same items with no pass (single precision)

Usage: make_fixtures.py  (writes next to itself)
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def name(s, width):
    return s.encode("ascii").ljust(width, b" ")[:width]


def pvtw(fmt):
    periods, streams = b"ABC", ["POL", "GS"]
    out = struct.pack("<ii", len(periods), len(streams)) + periods
    out += b"".join(name(s, 4) for s in streams)
    for s in range(len(streams)):
        for p in range(len(periods)):
            out += struct.pack("<" + fmt, 10 * (s + 1) + p + 0.25)
    return out


ITEMS = [("RSULPOL", "POL"), ("RSPGPOL", "POL"), ("DPOLGS1", "GS1")]
PASSES = [(1250.5, b"O", 12, 2, 1), (1300.25, b"I", 7, 1, 0), (1310.0, b"O", 3, 0, 0)]
VALUES = [1.5, 0.8125, 0.375]


def recursion(fmt, passes):
    n, c, l = len(ITEMS), 1, len(passes)
    out = struct.pack("<5i", 2, 2, 2, 3, 3) + struct.pack("<3i", n, c, l)
    out += b"".join(name(a, 12) for a, _ in ITEMS) + b"".join(name(b, 12) for _, b in ITEMS)
    out += b"".join(struct.pack("<" + fmt, p[0]) for p in passes)
    out += b"".join(p[1] for p in passes)
    for k in (2, 3, 4):
        out += b"".join(struct.pack("<i", p[k]) for p in passes)
    out += b" " + b"".join(struct.pack("<" + fmt, v) for v in VALUES)
    return out


def main():
    files = {"pvtw-single.dat": pvtw("f"), "pvtw-double.dat": pvtw("d"),
             "recursion-single.fil": recursion("f", PASSES), "recursion-double.fil": recursion("d", PASSES),
             "recursion-nopass.fil": recursion("f", [])}
    for fname, data in files.items():
        with open(os.path.join(HERE, fname), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
