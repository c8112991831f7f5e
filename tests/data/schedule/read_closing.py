#!/usr/bin/env python3
"""Reads what closing a schedule document leaves in the model folder, with
python's own readers only, and prints it as text lines:

  HISTORY.HST with struct: "curve <name> <points>", then "point <time> <level>"
  for each level point (floats in repr form);
  SCHED.INI with configparser: "ini <section> <key> <value>" for every key,
  sections and keys in file order.

  python3 read_closing.py HISTORY.HST SCHED.INI
"""
import configparser
import struct
import sys


def history(path):
    with open(path, "rb") as f:
        data = f.read()
    first, second, count = struct.unpack_from("<iii", data, 0)
    print("header %d %d %d" % (first, second, count))
    at = 12
    for _ in range(count):
        raw, points = struct.unpack_from("<8si", data, at)
        at += 12
        print("curve %s %d" % (raw.split(b"\0", 1)[0].decode("latin-1"), points))
        for _ in range(points):
            time, level = struct.unpack_from("<dd", data, at)
            at += 16
            print("point %r %r" % (time, level))
    if at != len(data):
        print("trailing %d" % (len(data) - at))


def profile(path):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    with open(path, encoding="latin-1") as f:
        ini.read_file(f)
    for section in ini.sections():
        for key, value in ini.items(section):
            print("ini %s %s %s" % (section, key, value))


if __name__ == "__main__":
    history(sys.argv[1])
    profile(sys.argv[2])
