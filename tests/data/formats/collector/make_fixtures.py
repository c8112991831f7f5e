#!/usr/bin/python3
"""Writes the side-file fixtures of the solution collector independently of
the program's writers:

  tvprop.dat      - 3 TVPROP.DAT records written with Python's struct module,
                    names blank-padded to 8 bytes, values as "<f":
                    (VBALABC, SCD1a, 0.5), (CDUa, , -1.25), (LONGNAME, X, 3e-5)
  tvprop-nul.dat  - the first two records with NUL-padded names
  proclim.dat     - proclim.dat lines written with C's "%9s %9s %12.5E\\n"
                    (Python's % operator): a maximum, a minimum and a
                    periodic entry with its node letter

Usage: make_fixtures.py  (writes next to itself)
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(first, second, value, pad=b" "):
    def name(s):
        return s.encode("ascii").ljust(8, pad)[:8]
    return name(first) + name(second) + struct.pack("<f", value)


def main():
    with open(os.path.join(HERE, "tvprop.dat"), "wb") as f:
        f.write(record("VBALABC", "SCD1a", 0.5) + record("CDUa", "", -1.25) + record("LONGNAME", "X", 3e-5))
    with open(os.path.join(HERE, "tvprop-nul.dat"), "wb") as f:
        f.write(record("VBALABC", "SCD1a", 0.5, b"\0") + record("CDUa", "", -1.25, b"\0"))
    lines = [("G", "ZLIMCD1", 250.0), ("L", "ZLIMCD1", 12.5), ("LLIM", "ZSULCD1aB", -0.000123456)]
    with open(os.path.join(HERE, "proclim.dat"), "w", newline="\n") as f:
        for a, b, v in lines:
            f.write("%9s %9s %12.5E\n" % (a, b, v))


if __name__ == "__main__":
    main()
