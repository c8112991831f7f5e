#!/usr/bin/env python3
"""Writes SOLUTION.FIL and penalty.dat of the small standard model in
standard_model.lp from the values glpsol finds, in the layouts the LP drivers
write (SOLUTION.FIL narrow: little-endian, 4-byte floats; see
../make_fixture_lp.py; penalty.dat: "%9s %9s %12.5E" lines).

The model (matrix names as the engine makes them): buy crude PURCCRD at 30
(at most 100), run it through the crude unit SCDU (column SCDUCRD: 0.6 GAS
and 0.4 FUE per unit, capacity row CCAPCDU at most 80), sell GAS at 60 and
FUE at 35 (at most 20). By hand: each unit of crude earns 0.6 * 60 - 30 = 6
even without fuel sales, so the unit runs at its capacity 80: PURCCRD = 80,
SELLGAS = 48, SELLFUE = 20 at its bound, 12 units of fuel left over
(VBALFUE slack 12); objective 48 * 60 + 20 * 35 - 80 * 30 = 1180. Duals:
VBALCRD 30, VBALGAS 60, CCAPCDU 0.6 * 60 - 30 = 6; SELLFUE's reduced cost 35.

Usage: make_standard_model.py   (needs glpsol; run from this folder)
"""
import struct
import subprocess

UL, BS, FR = 4, 2, 1
INF = 1e30


def glpsol_values():
    out = subprocess.run(["glpsol", "--lp", "standard_model.lp", "-o", "/dev/stdout"],
                         capture_output=True, text=True, check=True).stdout
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 4 and parts[0].isdigit() and parts[2] in ("B", "NU", "NL", "NS", "NF"):
            values[parts[1]] = float(parts[3])
        if line.startswith("Objective:"):
            values["obj"] = float(line.split("=")[1].split()[0])
    return values


def record(index, name, status, vals):
    return struct.pack("<i9si6f", index, name.ljust(9).encode(), status, *vals)


def main():
    v = glpsol_values()
    want = {"obj": 1180, "VBALCRD": 0, "VBALGAS": 0, "VBALFUE": -12, "CCAPCDU": 80,
            "PURCCRD": 80, "SELLGAS": 48, "SELLFUE": 20, "SCDUCRD": 80}
    for k, w in want.items():
        assert abs(v[k] - w) < 1e-9, (k, v[k], w)
    rows = [
        record(0, "OBJFN", FR, [1180, -1180, -INF, INF, 1, 0]),
        record(1, "VBALCRD", UL, [0, 0, -INF, 0, 30, 0]),
        record(2, "VBALGAS", UL, [0, 0, -INF, 0, 60, 0]),
        record(3, "VBALFUE", BS, [-12, 12, -INF, 0, 0, 0]),
        record(4, "CCAPCDU", UL, [80, 0, -INF, 80, 6, 0]),
    ]
    cols = [
        record(5, "PURCCRD", BS, [80, -30, 0, 100, 0, -30]),
        record(6, "SELLGAS", BS, [48, 60, 0, INF, 0, 60]),
        record(7, "SELLFUE", UL, [20, 35, 0, 20, 35, 35]),
        record(8, "SCDUCRD", BS, [80, 0, 0, INF, 0, 0]),
    ]
    header = struct.pack("<iiiif2s16s5s29s", 5, 9, 11, 5, 1180.0, b"OP", b" Problem Status:", b" " * 5,
                         b"Unique OPTIMAL Basic Solution".ljust(29))
    header += struct.pack("<f", 1e-7) + b" " * 28
    with open("SOLUTION.FIL", "wb") as f:
        f.write(header + b"".join(rows + cols))
    with open("penalty.dat", "w") as f:
        for col, cost in (("PURCCRD", -30), ("SELLGAS", 60), ("SELLFUE", 35)):
            f.write("%9s %9s %12.5E\n" % ("OBJFN", col, cost))


if __name__ == "__main__":
    main()
