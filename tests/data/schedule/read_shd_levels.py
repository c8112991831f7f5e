#!/usr/bin/env python3
"""Reads a schedule document (.shd) back with struct, in the layout
make_shd.py writes (the version, the document's own fields, then its
containers, the materials first, each in make_records.py's material
layout, then the solution columns), as far as the columns, and prints the
periods, per material its limits, level points and minimum and maximum
level curves, and each column's activities and upper bounds:

  periods <n> last scheduled <n> ends <end of each period, 0 first>
  material <name> low <min> high <max> levels <n> minimum <n> maximum <n>
  levels <name> <time> <level>
  minimum <name> <time> <value>
  maximum <name> <time> <value>
  primal <name> activity [...] high [...]

numbers with "%.17g". It never runs the program: tests compare what the
program reports of a schedule (the pass report's limit violations) with a
scan of these points.

  python3 read_shd_levels.py FILE.shd
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_fields import Reader  # noqa: E402


def header(r):
    r.f64()  # the version
    r.ints()  # day flags
    periods, last_scheduled = r.i32(), r.i32()
    r.i32()
    r.doubles()
    starts, ends = r.doubles(), r.doubles()
    r.u8(), r.i32(), r.i32(), r.f64()
    r.u8(), r.u8(), r.u8()
    r.texts(), r.texts()
    for _ in range(4):
        r.i32()
    r.f64(), r.i32(), r.i32()
    return periods, last_scheduled, starts, ends


def primal(r):
    r.i32()
    r.generic_lists()
    name = r.cstr()
    activity, low, high, marginal = r.doubles(), r.doubles(), r.doubles(), r.doubles()
    return name, dict(activity=activity, low=low, high=high, marginal=marginal)


def point(r):
    r.i32()
    r.generic_lists()
    time, value = r.f64(), r.f64()
    for _ in range(3):
        r.ints()
    for _ in range(3):
        r.doubles()
    return time, value


def skip_object(r):
    """A content, an interval with its members."""
    r.i32()
    r.generic_lists()


def material(r):
    schema = r.i32()
    r.generic_lists()
    r.i32(), r.i32(), r.i32()
    r.u8(), r.u8(), r.u8()
    fields = [r.f64() for _ in range(16)]
    low, high = fields[3], fields[4]  # the tank's minimum and maximum
    name = r.cstr()
    r.cstr()  # description
    for _ in range(r.i32()):  # contents
        skip_object(r)
        r.cstr()
        r.doubles(), r.doubles()
    for _ in range(r.i32()):  # intervals
        skip_object(r)
        r.f64(), r.f64()
        for _ in range(r.i32()):
            skip_object(r)
            r.f64(), r.f64()
            r.cstr()
    levels = [point(r) for _ in range(r.i32())]
    minimum = [point(r) for _ in range(r.i32())]
    maximum = [point(r) for _ in range(r.i32())]
    for _ in range(6 + 2 + 8):
        r.doubles()
    for _ in range(5):
        r.ints()
    for _ in range(5):
        r.doubles()
    r.ints()
    for _ in range(3):
        r.texts()
    for _ in range(5):
        r.doubles()
    for _ in range(3):
        r.ints()
    for _ in range(3):
        r.i32()
    for _ in range(3):
        r.f64()
    for _ in range(6):
        r.u8()
    for _ in range(4):
        r.cstr()
    for _ in range(2 + 6):
        r.doubles()
    if schema >= 1:
        for _ in range(r.i32()):
            skip_object(r)
            r.cstr(), r.cstr(), r.f64(), r.cstr()
    return dict(name=name, low=low, high=high, levels=levels, minimum=minimum, maximum=maximum)


def read(path):
    with open(path, "rb") as fh:
        r = Reader(fh.read())
    periods, last_scheduled, starts, ends = header(r)
    materials = [material(r) for _ in range(r.i32())]
    primals = dict(primal(r) for _ in range(r.i32()))
    return dict(periods=periods, last_scheduled=last_scheduled, starts=starts, ends=ends, materials=materials, primals=primals)


def main():
    doc = read(sys.argv[1])
    print("periods %d last scheduled %d ends %s" % (doc["periods"], doc["last_scheduled"], " ".join("%.17g" % e for e in doc["ends"])))
    for m in doc["materials"]:
        name = m["name"]
        print("material %s low %.17g high %.17g levels %d minimum %d maximum %d" %
              (name, m["low"], m["high"], len(m["levels"]), len(m["minimum"]), len(m["maximum"])))
        for kind in ("levels", "minimum", "maximum"):
            for t, v in m[kind]:
                print("%s %s %.17g %.17g" % (kind, name, t, v))
    for name, p in doc["primals"].items():
        print("primal %s activity %s high %s" % (name, p["activity"], p["high"]))


if __name__ == "__main__":
    main()
