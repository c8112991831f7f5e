#!/usr/bin/env python3
"""Writes SOLUTION.FIL of the small LP in fixture_lp.lp, with the values
glpsol finds, in the narrow layout (little-endian; 4-byte floats):

  header 1 (72 bytes): int32 row records (objective included), int32 records,
      int32 nonzeros, int32 iterations, float objective, "OP",
      " Problem Status:", 5 blanks, status text (29, blank-padded)
  header 2 (32 bytes): float tolerance, 28 blanks
  record (41 bytes): int32 index, char[9] name, int32 status, 6 floats

The LP: maximise 3 X + 2 Y with R1: X + Y <= 4, R2: X + 3 Y <= 7, 0 <= X <= 3,
Y >= 0. By hand: X = 3 at its bound, Y = 1, objective 11; R1 binds with
dual 2, R2 has slack 1, X's reduced cost is 3 - 2 = 1.

Usage: make_fixture_lp.py   (needs glpsol; run from this folder)
"""
import struct
import subprocess

UL, BS, FR = 4, 2, 1
INF = 1e30


def glpsol_values():
    out = subprocess.run(["glpsol", "--lp", "fixture_lp.lp", "-o", "/dev/stdout"],
                         capture_output=True, text=True, check=True).stdout
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 4 and parts[0].isdigit() and parts[1] in ("R1", "R2", "X", "Y"):
            values[parts[1]] = [p for p in parts[2:]]
        if line.startswith("Objective:"):
            values["obj"] = float(line.split("=")[1].split()[0])
    return values


def record(index, name, status, vals):
    return struct.pack("<i9si6f", index, name.ljust(9).encode(), status, *vals)


def main():
    v = glpsol_values()
    assert abs(v["obj"] - 11) < 1e-9, v
    x = float(v["X"][1])
    y = float(v["Y"][1])
    r1 = float(v["R1"][1])
    r2 = float(v["R2"][1])
    assert (x, y, r1, r2) == (3.0, 1.0, 4.0, 6.0), v
    rows = [
        record(0, "OBJFN", FR, [11, -11, -INF, INF, 1, 0]),
        record(1, "R1", UL, [r1, 0, -INF, 4, 2, 0]),
        record(2, "R2", BS, [r2, 1, -INF, 7, 0, 0]),
    ]
    cols = [
        record(3, "X", UL, [x, 3, 0, 3, 1, 3]),
        # Y's cost is left 0: the sixth value stands for it.
        record(4, "Y", BS, [y, 0, 0, INF, 0, 2]),
    ]
    header = struct.pack("<iiiif2s16s5s29s", 3, 5, 4, 2, 11.0, b"OP", b" Problem Status:", b" " * 5,
                         b"Unique OPTIMAL Basic Solution".ljust(29))
    header += struct.pack("<f", 1e-7) + b" " * 28
    with open("SOLUTION.FIL", "wb") as f:
        f.write(header + b"".join(rows + cols))


if __name__ == "__main__":
    main()
