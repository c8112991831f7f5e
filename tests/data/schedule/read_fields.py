#!/usr/bin/env python3
"""Reads fixtures of records/ and shd/ back with struct, field by field in
the record layouts, and writes each field's name and value to
fields/<fixture>.txt ("name value" per line; numbers with "%.17g", lists
joined by ","). The tests read the same fixture with the program and compare
every field by name, so a reader and a writer that swap two fields of one
type alike (which a byte round trip cannot see) are caught.

It reads, never writes, the fixtures: it is independent of make_records.py
and make_shd.py but for the layouts both follow.
Run it from anywhere: python3 tests/data/schedule/read_fields.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FIELDS = os.path.join(HERE, "fields")


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        (v,) = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return v

    def i32(self):
        return self.take("<i")

    def f64(self):
        return self.take("<d")

    def u8(self):
        return self.take("<B")

    def cstr(self):
        n = self.u8()
        if n == 0xFF:
            n = self.take("<H")
            if n == 0xFFFE:
                raise ValueError("wide strings are not read here")
            if n == 0xFFFF:
                n = self.take("<I")
        text = self.data[self.at:self.at + n].decode("cp1252")
        self.at += n
        return text

    def doubles(self):
        return [self.f64() for _ in range(self.i32())]

    def ints(self):
        return [self.i32() for _ in range(self.i32())]

    def texts(self):
        return [self.cstr() for _ in range(self.i32())]

    def flags(self):
        return [self.u8() for _ in range(self.i32())]

    def variant(self):
        vt = self.take("<H")
        if vt == 2:
            self.take("<h")
        elif vt in (5, 7):
            self.f64()
        elif vt == 11:
            self.take("<h")
        elif vt == 8:
            self.at += self.take("<I")
        else:
            raise ValueError("variant type %d" % vt)

    def generic_lists(self):
        """The variants and objects every scheduling object starts with;
        the records read here hold no objects."""
        for _ in range(self.i32()):
            self.variant()
        if self.i32() != 0:
            raise ValueError("objects in the generic lists are not read here")


def text(v):
    if isinstance(v, float):
        return "%.17g" % v
    if isinstance(v, list):
        return ",".join(text(x) for x in v)
    return str(v)


class Fields:
    def __init__(self, reader):
        self.r = reader
        self.lines = []

    def put(self, name, value):
        self.lines.append("%s %s" % (name, text(value)))

    def read(self, kind, *names):
        for name in names:
            self.put(name, getattr(self.r, kind)())


def level(f, prefix=""):
    r = f.r
    r.i32()
    r.generic_lists()
    f.read("f64", prefix + "m_dTime", prefix + "m_dLevel")
    f.read("ints", prefix + "m_arrInIds", prefix + "m_arrOutIds", prefix + "m_arrSettleIds")
    for _ in range(3):
        r.doubles()


def mode(f):
    r = f.r
    r.i32()
    r.generic_lists()
    f.read("cstr", "m_strMode", "m_strSubMode", "m_strSubModeText", "m_strTimeSlice")
    f.read("i32", "m_nSynchronize", "m_nMode", "m_nSubmode")
    f.read("f64", "m_dSubMinBatch")
    f.read("texts", "m_lstThroughputTags")
    for _ in range(r.i32()):  # the scales
        r.i32()
        r.generic_lists()
        r.cstr()
        r.f64()
        r.f64()
    f.read("doubles", "m_adThroughput", "m_adTimeSlice")
    f.read("flags", "m_abOverlapping", "m_abLastBatch", "m_abBatchBuilt")
    f.put("m_lstShutdowns", r.i32())


def batch(f):
    r = f.r
    r.i32()
    r.generic_lists()
    f.read("i32", "m_nBatchID", "m_nAux1", "m_nAux2", "m_nAux3", "m_nAux4", "m_nMode", "m_nBatchType", "m_nPeriod",
           "m_nSubmode", "m_nModeIndex", "m_nBatchNumber", "m_nBatchNumber2")
    f.read("f64", "m_dStartTime", "m_dEndTime", "m_dAmount", "m_dRateOfAffectedStaticTank")
    f.read("u8", "m_bAux1", "m_bFixed", "m_bAux2")
    f.read("cstr", "m_strUnit", "m_strSubMode")
    events = []
    for _ in range(r.i32()):
        r.i32()
        material, variable = r.cstr(), r.cstr()
        end, start, amount = r.f64(), r.f64(), r.f64()
        events.append("%s/%s/%s/%s/%s" % (material, variable, text(start), text(end), text(amount)))
    f.put("events", ";".join(events))
    f.read("f64", "m_dAux1", "m_dAux2", "m_dAux3", "m_dAux4", "m_dModeMinBatch", "m_dShouldBeFrom", "m_dShouldBeTo",
           "m_dShouldBeValue")
    f.read("u8", "m_bTabu1AtStart", "m_bTabu1AtEnd", "m_bTabu2")
    f.read("cstr", "m_strAux1")
    f.read("f64", "m_dAux5", "m_dAux6")
    f.read("i32", "m_nAux5", "m_nAux6")
    f.read("f64", "m_dAux7", "m_dAux8", "m_dAux9")
    f.read("u8", "m_bAux3")
    f.read("doubles", "m_adAux1", "m_adAux2", "m_adAux3")
    f.read("i32", "m_nAux7", "m_nAux8", "m_nAux9")
    f.read("f64", "m_dMaxBatchSize", "m_dAux10", "m_dAux11")
    f.read("u8", "m_bAux4", "m_bAux5", "m_bAux6")
    f.read("cstr", "m_strDestinationTank", "m_strAux2", "m_strAux3")


def interval_member(f):
    r = f.r
    r.i32()
    r.generic_lists()
    f.read("f64", "m_dAmount", "m_dAmount2")
    f.read("cstr", "m_strName")


def shd_header(f):
    """The document's fields before its first container of records."""
    r = f.r
    r.f64()  # the version
    f.read("ints", "m_aDayFlags")
    f.read("i32", "m_nPeriods", "m_nLastScheduledPeriod", "m_nFirstRestPeriod")
    f.read("doubles", "m_aPeriodLengths", "m_aPeriodStarts", "m_aPeriodEnds")
    f.read("u8", "m_bScheduleLoaded")
    f.read("i32", "m_nDisplayMode")
    r.i32()  # the return mode, which reading drops
    f.read("f64", "m_dTankTolerance")
    f.read("u8", "m_bMipSolution", "m_bPrinting", "m_bSelectionShown")
    f.read("texts", "m_listNotDailyRows", "m_listBuildMessages")
    f.put("m_rcSelection", [r.i32() for _ in range(4)])
    f.read("f64", "m_dFlowsheetTime")
    f.read("i32", "m_nFlowsheetSizeX", "m_nFlowsheetSizeY")


READERS = [
    ("records/CVRKModeObject.bin", mode),
    ("records/CVRKBatchObject.bin", batch),
    ("records/CVRKLevelObject.bin", level),
    ("records/CVRKIntervalMemberObject.bin", interval_member),
    ("shd/full.shd", shd_header),
]


def main():
    os.makedirs(FIELDS, exist_ok=True)
    for fixture, read in READERS:
        with open(os.path.join(HERE, fixture), "rb") as fh:
            f = Fields(Reader(fh.read()))
        read(f)
        name = os.path.basename(fixture) + ".txt"
        with open(os.path.join(FIELDS, name), "w", newline="\n") as out:
            out.write("\n".join(f.lines) + "\n")


if __name__ == "__main__":
    main()
