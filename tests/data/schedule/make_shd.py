#!/usr/bin/env python3
"""Writes schedule documents (.shd) field by field with struct, from the
layout of the schedule file: the version 13.2, then the document's fields in
file order, each container a count and its elements, every element the
record that make_records.py builds for its class. It never runs the program.

  shd/full.shd          every field and every element class, with distinct
                        values; opened and saved it must come back byte-identical
  shd/full-return.shd   the same with a return mode of 2001 (field 11), which
                        reading drops: saved again it equals full.shd
  shd/empty.shd         a document whose every container is empty (180 bytes)

Maps are written in ascending key order, as the program stores them.
Run it from anywhere: python3 tests/data/schedule/make_shd.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_records as r  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "shd")


def flag(v):
    return r.u8(1 if v else 0)


def rect(left, top, right, bottom):
    return b"".join(r.i32(v) for v in (left, top, right, bottom))


def document(d):
    out = r.f64(13.2)
    out += r.ints(d["dayFlags"])
    out += r.i32(d["periods"]) + r.i32(d["lastScheduled"]) + r.i32(d["firstRest"])
    out += r.doubles(d["lengths"]) + r.doubles(d["starts"]) + r.doubles(d["ends"])
    out += flag(d["loaded"]) + r.i32(d["displayMode"]) + r.i32(d["returnMode"]) + r.f64(d["tankTolerance"])
    out += flag(d["mip"]) + flag(d["printing"]) + flag(d["selectionShown"])
    out += r.texts(d["notDaily"]) + r.texts(d["buildMessages"])
    out += rect(*d["selection"]) + r.f64(d["flowsheetTime"]) + r.i32(d["sizeX"]) + r.i32(d["sizeY"])
    for key in ["materials", "primals", "auxPrimals", "streamIds", "recipes", "scales", "scales2",
                "matrixPrimals", "screens", "sequences"]:
        out += r.records(d[key])
    out += r.texts(d["volumeNames"]) + r.texts(d["infoLines"]) + r.f64(d["esxTotal"])
    out += r.texts(d["periodNames"]) + r.texts(d["economicLines"])
    out += r.records(d["relaxCounts"])
    out += r.oledate(*d["start"])
    out += r.records(d["streams"])
    return out


def empty():
    return dict(dayFlags=[], periods=0, lastScheduled=0, firstRest=0, lengths=[], starts=[], ends=[],
                loaded=0, displayMode=0, returnMode=0, tankTolerance=0.0, mip=0, printing=0, selectionShown=0,
                notDaily=[], buildMessages=[], selection=(0, 0, 0, 0), flowsheetTime=0.0, sizeX=0, sizeY=0,
                materials=[], primals=[], auxPrimals=[], streamIds=[], recipes=[], scales=[], scales2=[],
                matrixPrimals=[], screens=[], sequences=[], volumeNames=[], infoLines=[], esxTotal=0.0,
                periodNames=[], economicLines=[], relaxCounts=[], start=(0, 0.0), streams=[])


def material(name):
    m = r.make_material()
    m["name"] = name
    return r.material_record(m)


def primal(name, base):
    return r.primal(name, [base + k for k in range(4)], [0.0, base, base, base], [1e30, base + 9, base + 8, base + 7],
                    [0.0, -base, -1.0, 0.5])


def full():
    d = empty()
    d.update(dayFlags=[1, 1, 0, 1, 1, 1, 0, 1], periods=3, lastScheduled=2, firstRest=3,
             lengths=[7.0, 1.0, 2.0, 4.0], starts=[0.0, 0.0, 1.0, 3.0], ends=[0.0, 1.0, 3.0, 7.0],
             loaded=1, displayMode=9000, returnMode=0, tankTolerance=0.0125, mip=1, printing=0, selectionShown=1,
             notDaily=["SELLLPG", "SELLFO"], buildMessages=["Reading the solution", r.S254, r.S255, ""],
             selection=(12, 34, 56, 78), flowsheetTime=2.625, sizeX=40, sizeY=55)
    # Materials, primals and scales in ascending key order (case-sensitive bytes).
    d["materials"] = [material("VBALGAS"), material("WBALCRD")]
    d["primals"] = [primal("PCRDXX1", 10.0), primal("SCRDCA1", 20.0)]
    d["auxPrimals"] = [primal("WBALCRD", 30.0)]
    d["streamIds"] = [r.i32(0) + r.cstr("CRD") + r.cstr("Crude oil"), r.i32(0) + r.cstr("GAS") + r.cstr("Gasoline")]
    d["recipes"] = [r.recipe(), r.recipe()]
    d["scales"] = [r.scale("WBALCRD SCRDCA1", -1.25, 0.875), r.scale("WBALGAS SCRDCA1", 0.75, 0.7)]
    d["scales2"] = [r.scale("WBALCRD SCRDCA1 -   U1  0  1", -1.5, 0.85)]
    d["matrixPrimals"] = [primal("SCRDCA1WBALCRD", 40.0)]
    d["screens"] = [r.screen("Screen 1", [r.tank("T1", [], (1, 2, 3, 4)), r.tank("T10", ["T10", "T3"], (5, 6, 7, 8))],
                             [r.unit("P101", r.SLOTS)]),
                    r.screen("Horizontal 2", [], [r.unit("R1", r.SLOTS), r.unit("R2", r.SLOTS)])]
    d["sequences"] = [r.sequence(), r.sequence()]
    d["volumeNames"] = ["LPG"]
    d["infoLines"] = ["Depooling penalty POOL1 1.5"]
    d["esxTotal"] = 17.75
    d["periodNames"] = ["1", "2", "3"]
    d["economicLines"] = ["Gross margin 1234.5", "Purchases 99"]
    d["relaxCounts"] = [r.tank_relax_count()]
    d["start"] = (0, 46023.25)
    d["streams"] = [r.stream("CRD", "Crude", [r.quality("API", [0.0, 30.5, 31.0, 32.0])]),
                    r.stream("GAS", "Gasoline", [])]
    return d


def main():
    r.write(OUT, "empty.shd", document(empty()))
    r.write(OUT, "full.shd", document(full()))
    r.V.n = 100
    d = full()
    d["returnMode"] = 2001
    r.write(OUT, "full-return.shd", document(d))


if __name__ == "__main__":
    main()
