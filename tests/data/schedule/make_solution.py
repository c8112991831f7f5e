#!/usr/bin/env python3
"""Writes solution/SOLUTION.FIL, a periodic LP solution file in the narrow
layout (two header records of 72 and 32 bytes, then 41-byte records of an
int32 index, a 9-byte name, an int32 status and six float32 values), field by
field with struct. Names end in their period code (periods "1" to "3").

The rows and columns exercise what the schedule takes from a solution: row
slacks of the balance rows, transfer-line capacities, negligible values,
bounds that clamp an activity, penalty columns, a depooling penalty and names
the schedule passes over. tests/schedule/document/SchedSolutionTest.cpp
states the expected values worked from these records.

Run it from anywhere: python3 tests/data/schedule/make_solution.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
INF = 1e30

# (name, activity, slack or cost, lower, upper, marginal)
ROWS = [
    ("OBJFN", 1234.5, 0.0, -INF, INF, 1.0),
    ("WBALCRD1", 0.0, 5.0, 0.0, 0.0, 0.0),
    ("WBALCRD2", 0.001, 0.0009, -INF, INF, 2.5),
    ("WBALGAS9", 50.0, 9.0, 0.0, 0.0, 0.0),
    ("LCAPAB11", 0.0, 250.0, 0.0, 0.0, 0.0),
    ("LCAPAB12", 0.0, -5.0, 0.0, 0.0, 0.0),
    ("RROW1", 8.0, 3.0, 0.0, 0.0, 0.0),
    ("VBALLPG3", 0.0009, 0.001, 0.0, 0.0, 0.0),
    ("GROW1", 7.0, 0.0, 0.0, 0.0, 0.0),
    ("PBALX1", -20.0, 0.0, -30.0, 10.0, -0.5),
]
COLUMNS = [
    ("SCRDCA11", 12.0, 0.0, 15.0, INF, 0.0),
    ("SCRDCA12", 0.0, 0.0, 0.0, 0.0, 0.0),
    ("SCRDCA13", 0.0, 0.0, 5.0, INF, 0.0),
    ("Esxp0011", 3.0, 0.0, 0.0, INF, 0.0),
    ("Esxe0012", 2.5, 0.0, 0.0, INF, 0.0),
    ("Epin0011", 4.0, 0.0, 0.0, INF, 0.0),
    ("SdpAPEN1", 7.25, 0.0, 0.0, INF, 0.0),
    ("WCOL1", 9.0, 0.0, 0.0, INF, 0.0),
    ("XCOL1", 9.0, 0.0, 0.0, INF, 0.0),
    ("blntarg", 6.0, 0.0, 0.0, INF, 0.0),
    ("ABC1", 2.0, 0.0, 0.0, 1.5, 0.0),
    ("BIG2", INF, 0.0, 0.0, INF, 0.0),
]


def record(index, name, values):
    return (struct.pack("<i", index) + name.encode("ascii").ljust(9, b"\0") + struct.pack("<i", 2) +
            b"".join(struct.pack("<f", v) for v in values) + struct.pack("<f", 0.0))


def main():
    rows, total = len(ROWS), len(ROWS) + len(COLUMNS)
    header = struct.pack("<iiii", rows, total, 40, 17) + struct.pack("<f", 1234.5) + b"OP" + \
        b" Problem Status:" + b" " * 5 + b"Unique OPTIMAL Basic Solution"
    header += struct.pack("<f", 1e-6) + b" " * 28
    assert len(header) == 104
    body = b"".join(record(i + 1, n, v) for i, (n, *v) in enumerate(ROWS + COLUMNS))
    os.makedirs(os.path.join(HERE, "solution"), exist_ok=True)
    with open(os.path.join(HERE, "solution", "SOLUTION.FIL"), "wb") as f:
        f.write(header + body)


if __name__ == "__main__":
    main()
