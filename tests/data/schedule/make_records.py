#!/usr/bin/env python3
"""Writes the archive records of the scheduling objects and their expected
text dumps, from the record layouts of the scheduling objects: every record
is built here field by field with struct, never by the program under test.

Each record holds distinct values in every field, so a field read into the
wrong member or written in the wrong place changes the bytes. Output:

  records/<name>.bin         one record; read and stored again it must come
                             back byte-identical
  records/<name>.bin + records/<name>.stored.bin
                             a record that comes back in another form (a
                             schema-0 material as schema 1, a string stored in
                             the wide form as 8-bit)
  fuzz/<target>/seed-*.bin   the first inputs of the fuzz targets (node,
                             material, screen, input tables)
  dumps/<name>.txt           expected text dumps (printf formats applied
                             with python's % operator)

Run it from anywhere: python3 tests/data/schedule/make_records.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDS = os.path.join(HERE, "records")
DUMPS = os.path.join(HERE, "dumps")

VT_I2, VT_R8, VT_DATE, VT_BSTR, VT_BOOL = 2, 5, 7, 8, 11


class Values:
    """Hands out distinct numbers, so that no two fields share a value."""

    def __init__(self):
        self.n = 100

    def i(self):
        self.n += 1
        return self.n

    def d(self):
        self.n += 1
        return self.n + 0.25

    def b(self):
        return 1


V = Values()


def i32(v):
    return struct.pack("<i", v)


def f64(v):
    return struct.pack("<d", v)


def u8(v):
    return struct.pack("<B", v)


def length_prefix(n):
    """The length prefix of a string: 1 byte below 255, else 0xFF and a
    16-bit length below 0xFFFE, else 0xFF 0xFFFF and 32 bits."""
    if n < 0xFF:
        return u8(n)
    if n < 0xFFFE:
        return u8(0xFF) + struct.pack("<H", n)
    return u8(0xFF) + struct.pack("<H", 0xFFFF) + struct.pack("<I", n)


def cstr(text):
    """The archive form of an 8-bit string (Windows-1252)."""
    if isinstance(text, str):
        text = text.encode("cp1252")
    return length_prefix(len(text)) + text


def wide_cstr(text):
    """The wide form: 0xFF 0xFFFE, then the length prefix in characters, then UTF-16LE."""
    return u8(0xFF) + struct.pack("<H", 0xFFFE) + length_prefix(len(text)) + text.encode("utf-16-le")


def olevariant(vt, value):
    out = struct.pack("<H", vt)
    if vt == VT_I2:
        return out + struct.pack("<h", value)
    if vt in (VT_R8, VT_DATE):
        return out + f64(value)
    if vt == VT_BOOL:
        return out + struct.pack("<h", -1 if value else 0)
    if vt == VT_BSTR:
        data = value.encode("utf-16-le")
        return out + struct.pack("<I", len(data)) + data
    raise ValueError(vt)


def oledate(status, value):
    return i32(status) + f64(value)


def doubles(values):
    return i32(len(values)) + b"".join(f64(v) for v in values)


def ints(values):
    return i32(len(values)) + b"".join(i32(v) for v in values)


def texts(values):
    return i32(len(values)) + b"".join(cstr(v) for v in values)


def as_bytes(item):
    """A record's bytes: the item itself, or the bytes of a record's data."""
    return item if isinstance(item, bytes) else item["bytes"]


def records(items):
    return i32(len(items)) + b"".join(as_bytes(x) for x in items)


def string_array_object(strings):
    """A CStringArray through WriteObject: new-class tag, schema, name, then
    the array's own count (16-bit below 0xFFFF) and strings."""
    name = b"CStringArray"
    return (struct.pack("<H", 0xFFFF) + struct.pack("<H", 0) + struct.pack("<H", len(name)) + name +
            struct.pack("<H", len(strings)) + b"".join(cstr(s) for s in strings))


def generic(variants=(), objects=()):
    return i32(len(variants)) + b"".join(olevariant(vt, v) for vt, v in variants) + \
        i32(len(objects)) + b"".join(objects)


EMPTY_LISTS = generic()

# Strings of every length prefix.
S0 = ""
S254 = "".join(chr(ord("a") + i % 26) for i in range(254))
S255 = "".join(chr(ord("A") + i % 26) for i in range(255))
S300 = "".join(chr(ord("0") + i % 10) for i in range(300))

ALL_VARIANTS = [(VT_I2, -1234), (VT_R8, 2.5), (VT_BOOL, True), (VT_BSTR, "Bstr\u00e9"), (VT_DATE, 45000.75)]


# ---- values and input tables ----

def numeric_value(column, row, value):
    return i32(0) + cstr(column) + i32(row) + f64(value)


def text_value(row, column, text):
    return i32(0) + i32(row) + cstr(column) + cstr(text)


def date_value(column, row, status, date):
    return i32(0) + cstr(column) + i32(row) + oledate(status, date)


def sx_table(name, texts_=(), dates=(), numbers=()):
    return i32(0) + cstr(name) + records(list(texts_)) + records(list(dates)) + records(list(numbers))


def text_value_object(row, column, value, text, variants=(), objects=()):
    return i32(0) + generic(variants, objects) + cstr(row) + cstr(column) + f64(value) + cstr(text)


# ---- material time structure ----

def level(time, lev, ins=(), outs=(), settles=(), rec=(), cut=(), cutprop=(), variants=()):
    return (i32(0) + generic(variants) + f64(time) + f64(lev) + ints(ins) + ints(outs) + ints(settles) +
            doubles(rec) + doubles(cut) + doubles(cutprop))


def interval_member(amount, amount2, name):
    return i32(0) + EMPTY_LISTS + f64(amount) + f64(amount2) + cstr(name)


def interval(start, end, members):
    return i32(0) + EMPTY_LISTS + f64(start) + f64(end) + records(members)


def content(name, coefficients, activities):
    return i32(0) + EMPTY_LISTS + cstr(name) + doubles(coefficients) + doubles(activities)


def primal(name, activity, lo, hi, marvalue):
    return i32(0) + EMPTY_LISTS + cstr(name) + doubles(activity) + doubles(lo) + doubles(hi) + doubles(marvalue)


def quality(name, values):
    return i32(0) + EMPTY_LISTS + cstr(name) + doubles(values)


def stream(name, description, qualities):
    return i32(0) + EMPTY_LISTS + cstr(name) + cstr(description) + records(qualities)


def sequence():
    return (i32(0) + cstr("SCRD") + cstr("SCRDCA1") + cstr("Crude unit, mode A") + i32(V.i()) + i32(1) +
            b"".join(f64(V.d()) for _ in range(7)) + i32(1) + i32(0))


# ---- the material ----

N_PERIODS = 3
SLOTS = N_PERIODS + 1


def per_period():
    return [V.d() for _ in range(SLOTS)]


def per_period_ints():
    return [V.i() for _ in range(SLOTS)]


def make_material():
    m = {}
    m["sxmult2"] = 1.75
    m["extraA"], m["extraB"], m["relax"] = V.i(), V.i(), 2
    m["isTank"], m["static"] = 0, 1
    for k in ["settle", "tolerance", "rateMax", "min", "max", "open", "settleTime", "ouTol", "ouUpd", "ouConv",
              "runTol", "runUpd", "runConv", "conflictWeight", "mult", "holdingDays"]:
        m[k] = V.d()
    m["name"], m["description"] = "WBALCRD", "CRD--Crude tank"
    m["contents"] = [("SCRDCA1", per_period(), per_period()), ("PCRDXX1", per_period(), per_period())]
    m["intervals"] = [(0.0, 1.5, [(V.d(), V.d(), "SRC1"), (0.0, V.d(), "SRC2")]),
                      (1.5, 3.0, [(V.d(), V.d(), "SRC1"), (V.d(), V.d(), "SRC3")]),
                      (3.0, 3.0, [])]
    m["levels"] = [dict(time=0.0, level=V.d(), ins=[V.i()], outs=[], settles=[], rec=[V.d(), V.d()],
                        cut=[V.d()], cutprop=[]),
                   dict(time=1.5, level=V.d(), ins=[V.i(), V.i()], outs=[V.i()], settles=[V.i()],
                        rec=[V.d(), V.d()], cut=[V.d()], cutprop=[V.d(), V.d()]),
                   dict(time=3.0, level=V.d(), ins=[], outs=[], settles=[], rec=[], cut=[], cutprop=[])]
    m["minimum"] = [(0.0, V.d()), (2.0, V.d())]
    m["maximum"] = [(0.0, V.d())]
    for k in ["close", "target", "maxOverflow", "maxUnderflow", "sumOverflow", "sumUnderflow"]:
        m[k] = per_period()
    for k in ["availOver", "availUnder", "availIn", "availOut", "timeRunning", "maxRunning", "arrMin", "arrMax"]:
        m[k] = per_period()
    for k in ["tnvMin", "tnvMax", "flo", "tim", "other"]:
        m[k] = per_period_ints()
    for k in ["extra1", "extra2", "extra3", "extra4", "extra5"]:
        m[k] = per_period()
    m["epin"] = per_period_ints()
    m["recNames"], m["cutNames"], m["cutPropNames"] = ["SUL", "API"], ["C1"], ["P1", "P2"]
    for k in ["hcost", "pcost", "extra6", "extra7", "extra8"]:
        m[k] = per_period()
    for k in ["count1", "count2", "count3"]:
        m[k] = per_period_ints()
    m["nExtra"] = [V.i(), V.i(), V.i()]
    m["dExtra"], m["underflowAtHarbor"], m["flowReduction"] = V.d(), V.d(), V.d()
    m["flags"] = [1, 0, 1, 0, 1, 1]  # harbor, continuous, harbor sum, extra 1-3
    m["location"], m["strExtra"] = "Harbour", ["x1", "", "x3"]
    m["holding"], m["sumHolding"] = per_period(), per_period()
    m["extra9_14"] = [per_period() for _ in range(6)]
    m["quality"] = [("SULMAX", V.d()), ("APIMIN", V.d())]
    return m


def material_record(m, schema=1, step13=((), ()), ignored_flag=0):
    out = i32(schema) + generic([(VT_R8, m["sxmult2"])])
    out += i32(m["extraA"]) + i32(m["extraB"]) + i32(m["relax"])
    out += u8(m["isTank"]) + u8(ignored_flag) + u8(m["static"])
    for k in ["settle", "tolerance", "rateMax", "min", "max", "open", "settleTime", "ouTol", "ouUpd", "ouConv",
              "runTol", "runUpd", "runConv", "conflictWeight", "mult", "holdingDays"]:
        out += f64(m[k])
    out += cstr(m["name"]) + cstr(m["description"])
    out += records([content(n, c, a) for n, c, a in m["contents"]])
    out += records([interval(s, e, [interval_member(*x) for x in mem]) for s, e, mem in m["intervals"]])
    out += records([level(p["time"], p["level"], p["ins"], p["outs"], p["settles"], p["rec"], p["cut"],
                          p["cutprop"]) for p in m["levels"]])
    out += records([level(t, v) for t, v in m["minimum"]])
    out += records([level(t, v) for t, v in m["maximum"]])
    for k in ["close", "target", "maxOverflow", "maxUnderflow", "sumOverflow", "sumUnderflow"]:
        out += doubles(m[k])
    out += doubles(step13[0]) + doubles(step13[1])
    for k in ["availOver", "availUnder", "availIn", "availOut", "timeRunning", "maxRunning", "arrMin", "arrMax"]:
        out += doubles(m[k])
    for k in ["tnvMin", "tnvMax", "flo", "tim", "other"]:
        out += ints(m[k])
    for k in ["extra1", "extra2", "extra3", "extra4", "extra5"]:
        out += doubles(m[k])
    out += ints(m["epin"])
    out += texts(m["recNames"]) + texts(m["cutNames"]) + texts(m["cutPropNames"])
    for k in ["hcost", "pcost", "extra6", "extra7", "extra8"]:
        out += doubles(m[k])
    for k in ["count1", "count2", "count3"]:
        out += ints(m[k])
    out += b"".join(i32(v) for v in m["nExtra"])
    out += f64(m["dExtra"]) + f64(m["underflowAtHarbor"]) + f64(m["flowReduction"])
    out += b"".join(u8(f) for f in m["flags"])
    out += cstr(m["location"]) + b"".join(cstr(s) for s in m["strExtra"])
    out += doubles(m["holding"]) + doubles(m["sumHolding"])
    for a in m["extra9_14"]:
        out += doubles(a)
    if schema >= 1:
        out += records([text_value_object(r, "", v, "") for r, v in m["quality"]])
    return out


MATERIAL_DUMP_ID = 0x5A


def material_dump(m, indent, regions, period_names, sums):
    """The text dump, piece by piece with the printf formats."""
    I = indent
    N = N_PERIODS
    o = []
    put = o.append

    def head(title, count=None):
        if count is None:
            put("?000000225}#region %i, %s\n" % (len(I), title) if regions else "%s%s\n" % (I, title))
        else:
            put("?000000225}#region %i, %s [Count=%i]\n" % (len(I), title, count) if regions
                else "%s%s [Count=%i]\n" % (I, title, count))

    def endregion():
        if regions:
            put("#endregion\n")

    def slot0(label, a):
        put(label % (I, a[0]))
        for p in range(1, N + 1):
            put("%9.6f " % a[p])
        put("\n")

    def period_row(label, a, fmt):
        put(label % I)
        for p in range(1, N + 1):
            put(fmt % a[p])

    if regions:
        put("?000000225}#region %i, %s / %s\n" % (len(I), m["name"], m["description"]))
    else:
        put("%s%s / %s\n" % (I, m["name"], m["description"]))
    put("%sLocation: %s [%x]\n" % (I, m["location"], MATERIAL_DUMP_ID))
    put("\n")
    put("%sMinimum:\n" % I)
    for t, v in m["minimum"]:
        put("%s   %9.6f : %9.6f\n" % (I, t, v))
    put("\n")
    put("%sMaximum:\n" % I)
    for t, v in m["maximum"]:
        put("%s   %9.6f : %9.6f\n" % (I, t, v))
    put("\n")
    put("%sMin       : %9.6f\n" % (I, m["min"]))
    slot0("%sMIN       : %9.6f | ", m["arrMin"])
    put("\n")
    put("%sMax       : %9.6f\n" % (I, m["max"]))
    slot0("%sMAX       : %9.6f | ", m["arrMax"])
    put("\n")
    put("%sOPEN      : %9.6f\n" % (I, m["open"]))
    put("\n")
    put("%sQualityConstraints:\n" % I)
    for r, v in m["quality"]:
        put("%s   %s: %12.6f\n" % (I, r, v))
    put("\n")
    slot0("%sTARGET    : %9.6f | ", m["target"])
    slot0("%sCLOSE     : %9.6f | ", m["close"])
    slot0("%sHCOST     : %9.6f | ", m["hcost"])
    slot0("%sPCOST     : %9.6f | ", m["pcost"])
    put("%sSettleTime: %9.6f\n" % (I, m["settleTime"]))
    put("\n")
    put("%sTolerance : %9.6f" % (I, m["tolerance"]))
    put("\n")
    put("%sEpinCounter           : " % I)
    for v in m["epin"]:
        put("%i " % v)
    put("\n\n")
    for label, k in [("%sMax. Overflow         :", "maxOverflow"), ("%sMax. Underflow        :", "maxUnderflow"),
                     ("%sSumOverflow           :", "sumOverflow"), ("%sSumUnderflow          :", "sumUnderflow"),
                     ("%sHoldingConflict       :", "holding"), ("%sSumHoldingConflict    :", "sumHolding")]:
        period_row(label, m[k], " %10.6f")
        put("\n")
    put("\n")
    put("%sSXStatic                               :     %d\n" % (I, m["static"]))
    for label, k in [("%sSXSettle                               : %9.3f\n", "settle"),
                     ("%sSXOverflowUnderflowTolerance           : %9.3f\n", "ouTol"),
                     ("%sSXOverflowUnderflowUpdateTolerance     : %9.3f\n", "ouUpd"),
                     ("%sSXOverflowUnderflowConvergenceTolerance: %9.3f\n", "ouConv"),
                     ("%sSXRunningTolerance                     : %9.3f\n", "runTol"),
                     ("%sSXRunningUpdateTolerance               : %9.3f\n", "runUpd"),
                     ("%sSXRunningConvergenceTolerance          : %9.3f\n", "runConv"),
                     ("%sSXRunningConflictWeight                : %9.3f\n", "conflictWeight"),
                     ("%sSXMult                                 : %9.3f\n", "mult"),
                     ("%sSXMult2                                : %9.3f\n", "sxmult2"),
                     ("%sMaximumHoldingDays                     : %9.3f\n", "holdingDays"),
                     ("%sSXFlowReductionFactor                  : %9.3f\n", "flowReduction")]:
        put(label % (I, m[k]))
    put("%sSXRelax                                :     %i [0=Full range, 1=Stepwise reduced, 2=No Relax]\n"
        % (I, m["relax"]))
    put("%sIsHarborTank                           :     %i\n" % (I, m["flags"][0]))
    put("%sIsHarborSumTank                        :     %i\n" % (I, m["flags"][2]))
    put("%sNotATank                               :     %i\n" % (I, 0 if m["isTank"] else 1))
    put("%sContinuous                             :     %i\n" % (I, m["flags"][1]))
    put("\n")
    if m["static"]:
        for label in ["%sSUM SyncLine          : %10.6f", "%sSUM Tabu1             : %10.6f",
                      "%sSUM Tabu2             : %10.6f"]:
            put(label % (I, 0.0))
            put("\n")
        put("%sSUM Running           : %10.6f" % (I, sums[0]))
        put("\n")
        period_row("%sMax Running           :", m["maxRunning"], " %10.6f")
        put("\n")
        period_row("%sTime Running          :", m["timeRunning"], " %10.6f")
        put("\n")
    put("%sUnderflowAtHarbor     : %10.6f" % (I, m["underflowAtHarbor"]))
    put("\n")
    put("%sSUM UnderflowAtHarbor : %10.6f" % (I, sums[1]))
    put("\n")
    put("%sSUM MaxBatchSize      : %10.6f" % (I, sums[2]))
    put("\n")
    put("\n")
    period_row("%sDUNDER -- Available Underflow Quantity:", m["availUnder"], " %11.5f")
    put("\n")
    period_row("%sDOVER --- Available Overflow  Quantity:", m["availOver"], " %11.5f")
    put("\n\n")
    put("%sRateMax =%8.2f" % (I, m["rateMax"]))
    put("\n")
    put("\n")
    head("Content", len(m["contents"]))
    for name, coef, act in m["contents"]:
        put("%s  (" % I)
        for p in range(1, N + 1):
            put("%9.6f " % coef[p])
        put(") * ")
        put(name)
        put("  (")
        for p in range(1, N + 1):
            put("%9.6f " % act[p])
        put(")\n")
    endregion()
    put("\n")
    head("Intervals", len(m["intervals"]))
    for s, e, members in m["intervals"]:
        put("%s %8.4f-%8.4f" % (I, s, e))
        for amount, _, name in members:
            put("  %s=%12.6f" % (name, amount))
        put("\n")
    endregion()
    put("\n")
    head("Levels", len(m["levels"]))
    put("%s                                | IN | OUT | SETTLE | IN/OUT/SETTLE-IDs\n" % I)
    put("%s         -----------------------+----+-----+--------+-----------------------------------------------\n"
        % I)
    for p in m["levels"]:
        put("%s         %8.4f: %12.6f | " % (I, p["time"], p["level"]))
        put("In" if p["ins"] else "  ")
        put(" | ")
        put("Out" if p["outs"] else "   ")
        put(" | ")
        put("Settle" if p["settles"] else "      ")
        put(" | ")
        for v in p["ins"]:
            put("%6d-In " % v)
        for v in p["outs"]:
            put("%6d-Out " % v)
        for v in p["settles"]:
            put("%6d-Settle " % v)
        put("\n")
    endregion()
    put("\n")
    head("Quality-Tracking / Recursed", len(m["levels"]))
    put("%s           " % I)
    for n in m["recNames"]:
        put(" %10s" % n)
    put("\n")
    for p in m["levels"]:
        put("%s%9.3f: " % (I, p["time"]))
        for v in p["rec"]:
            put(" %10.4f" % v)
        put(" %10.4f" % sum(p["rec"]))
        put("\n")
    endregion()
    put("\n")
    for title, names, key in [("Quality-Tracking / Cut", m["cutNames"], "cut"),
                              ("Quality-Tracking / CutProperty", m["cutPropNames"], "cutprop")]:
        head(title, len(m["levels"]))
        put("%s       " % I)
        for n in names:
            put(" %13s" % n)
        put("\n")
        for p in m["levels"]:
            put("%9.3f: " % p["time"])
            for v in p[key]:
                put(" %13.4f" % v)
            put("\n")
        endregion()
        put("\n")
    # The crude tables are not archived: a material read from a record has none.
    for title, lead in [("Quality-Tracking / CutOfCrude", "%s   "),
                        ("Quality-Tracking / CutPropertyOfCrude", "%s      ")]:
        head(title)
        put(lead % I)
        for n in m["recNames"]:
            put(" %10s" % n)
        put("\n")
        endregion()
        put("\n")
    head("RelaxCounter")
    put("%s                   |" % I)
    for p in range(1, N + 1):
        put(" MIN%s | MAX%s |" % (period_names[p], period_names[p]))
    put("\n")
    put("%s-------------------+" % I)
    for p in range(1, N + 1):
        put("------+------+")
    put("\n")
    put("%sTNV                |" % I)
    for p in range(1, N + 1):
        put(" %4i | %4i |" % (m["tnvMin"][p], m["tnvMax"][p]))
    put("\n")
    period_row("%sFLO                |", m["flo"], "      | %4i |")
    put("\n")
    period_row("%sTIM                |", m["tim"], "      | %4i |")
    put("\n")
    endregion()
    put("\n")
    put("\n")
    endregion()
    return "".join(o)


# ---- modes, batches, units, tanks, screens ----

def flags(values):
    return i32(len(values)) + b"".join(u8(v) for v in values)


def string_list(values):
    return i32(len(values)) + b"".join(cstr(v) for v in values)


def scale(tag, factor, spg):
    return i32(0) + EMPTY_LISTS + cstr(tag) + f64(factor) + f64(spg)


def fixed_batch(text, number, start, end, amount):
    return i32(0) + EMPTY_LISTS + cstr(text) + i32(number) + f64(start) + f64(end) + f64(amount)


def mode(code, submode, slots=SLOTS):
    return (i32(0) + generic([(VT_I2, 3)]) + cstr(code) + cstr(submode) + cstr(submode + "T") + cstr("TS" + code) +
            i32(V.i()) + i32(V.i()) + i32(V.i()) + f64(V.d()) + string_list(["THR1", "THR2"]) +
            records([scale("TK1     SCRDCA1", -1.5, 0.85), scale("(empty)", 1.0, 1.0)]) +
            doubles([V.d() for _ in range(slots)]) + doubles([V.d() for _ in range(slots)]) +
            flags([0, 1, 0, 1][:slots]) + flags([1, 0, 1, 0][:slots]) + flags([0, 0, 1, 1][:slots]) +
            records([level(3.0, 1.0), level(1.0, 0.0)]))


def transition(available, required, shortfall, slack):
    return i32(0) + f64(available) + f64(required) + f64(shortfall) + f64(slack)


def batch_event(material, variable, start, end, amount):
    # The end time is stored before the start time.
    return i32(0) + cstr(material) + cstr(variable) + f64(end) + f64(start) + f64(amount)


def batch_shutdown(text):
    return i32(0) + EMPTY_LISTS + cstr(text) + f64(V.d()) + f64(V.d()) + f64(V.d())


def batch(events):
    out = i32(0) + EMPTY_LISTS
    out += b"".join(i32(V.i()) for _ in range(12))
    out += b"".join(f64(V.d()) for _ in range(4))
    out += u8(1) + u8(0) + u8(1)
    out += cstr("U101") + cstr("SubA")
    out += records(events)
    out += b"".join(f64(V.d()) for _ in range(8))
    out += u8(0) + u8(1) + u8(1)
    out += cstr("aux1")
    out += f64(V.d()) + f64(V.d())
    out += i32(V.i()) + i32(V.i())
    out += f64(V.d()) + f64(V.d()) + f64(V.d())
    out += u8(1)
    out += doubles([V.d()]) + doubles([]) + doubles([V.d(), V.d()])
    out += i32(V.i()) + i32(V.i()) + i32(V.i())
    out += f64(V.d()) + f64(V.d()) + f64(V.d())
    out += u8(1) + u8(1) + u8(0)
    out += cstr("TK1") + cstr("aux2") + cstr("")
    return out


def unit(tag, slots):
    out = i32(0) + EMPTY_LISTS + cstr(tag) + cstr("Unit " + tag)
    # Position x, position y, last mode entry, last mode, initial mode, y again, slots.
    out += i32(120) + i32(80) + i32(1) + i32(V.i()) + i32(V.i()) + i32(80) + i32(slots)
    out += f64(V.d())
    out += u8(0) + u8(1) + u8(0) + u8(1)
    for p in range(1, slots):
        out += records([batch([batch_event("TK1", "SCRDCA1", 1.0, 2.0, -5.5)])] if p == 1 else [])
        out += records([batch([])] if p == 2 else [])
    out += records([mode("0", "SUBA", slots), mode("1", "SUBB", slots)])
    out += doubles([V.d() for _ in range(slots)]) + doubles([V.d() for _ in range(slots)]) + \
        doubles([V.d() for _ in range(slots)])
    out += records([transition(V.d(), V.d(), V.d(), V.d())])
    out += doubles([0.85, 0.9])
    return out


def tank(tag, others, rect):
    return (i32(0) + EMPTY_LISTS + cstr(tag) + string_list(others) + b"".join(i32(v) for v in rect) + cstr(tag))


def destination_refinery():
    return i32(0) + EMPTY_LISTS + cstr("REF") + cstr("t1") + cstr("t2") + doubles([V.d(), V.d(), V.d()]) + f64(V.d())


def screen(name, tanks, units):
    return (i32(0) + EMPTY_LISTS + cstr(name) + u8(1) + i32(3) + i32(1) + i32(len(units)) + records(tanks) +
            records(units))


# ---- the network of the older schedule files ----

def harbor():
    return (i32(0) + EMPTY_LISTS + cstr("HB1") + cstr("Harbour one") + u8(1) + u8(0) +
            doubles([V.d() for _ in range(SLOTS)]) + doubles([V.d() for _ in range(SLOTS)]) +
            doubles([-9999.0] * SLOTS))


def site(ident):
    return i32(0) + EMPTY_LISTS + cstr(ident) + cstr(ident + "X") + cstr("Site " + ident) + u8(1)


def global_pipeline():
    return (i32(0) + generic([(VT_I2, 12)]) + cstr("PL1") + cstr("Pipeline") + cstr("HB1") + cstr("RF1") +
            cstr("PLX") + i32(V.i()) + u8(1) + u8(0) + f64(V.d()) + f64(V.d()) + f64(V.d()) +
            doubles([V.d() for _ in range(SLOTS)]) + doubles([V.d() for _ in range(SLOTS)]) + cstr("A") +
            i32(V.i()) + i32(V.i()))


def global_unit():
    return (i32(0) + EMPTY_LISTS + cstr("CU1") + cstr("Crude unit") + cstr("RF1") + cstr("CUX") + u8(0) + u8(1) +
            f64(V.d()) + f64(V.d()) + doubles([V.d() for _ in range(SLOTS)]) +
            doubles([V.d() for _ in range(SLOTS)]) + cstr("B"))


def global_mode():
    return (i32(0) + EMPTY_LISTS + cstr("M1") + cstr("X") + cstr("Mode one") + cstr("CU1") + cstr("PL1") +
            f64(V.d()) + f64(V.d()) +
            records([text_value_object("E1", "", V.d(), ""), text_value_object("E2", "", V.d(), "")]) +
            records([text_value_object("C1", "col one", 0.0, "")]))


def global_crude_tank():
    return (i32(0) + generic([(VT_I2, 5)]) + cstr("CT1") + cstr("Crude tank") + cstr("RF1") + cstr("DP1") +
            i32(V.i()) + f64(V.d()) + f64(9999.0) + f64(V.d()) + f64(V.d()) + cstr("CTX") + f64(-9999.0))


# ---- the spreadsheet grid ----

def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def excel_cell(row, column, vt, value, reference, version=2, attrs=(0xEFDD, 1, 7, 3, 11, 12, 13, 14)):
    out = i32(version) + EMPTY_LISTS + i32(row) + i32(column) + u16(vt)
    if vt == VT_R8:
        out += f64(value)
    elif vt == VT_BSTR:
        out += cstr(value)
    out += u16(attrs[0]) + u8(attrs[1]) + u16(attrs[2]) + i32(attrs[3])
    if version >= 1:
        out += b"".join(u16(a) for a in attrs[4:])
    if version >= 2:
        out += cstr(reference)
    return out


def excel_grid():
    # Cells in ascending reference order: @1, A1, AA2, B1.
    cells = [excel_cell(0, -1, VT_BSTR, "row text", "@1"), excel_cell(0, 0, VT_R8, 12.5, "A1"),
             excel_cell(1, 26, VT_DATE, None, "AA2"), excel_cell(0, 1, VT_BSTR, "B text", "B1")]
    return (i32(0) + EMPTY_LISTS + cstr("MIP") + texts(["R1", "R2"]) + texts(["C1", "C2", "C3"]) +
            records(cells))


# ---- the crude-logistics network ----

def header(version=0, variants=()):
    return i32(version) + generic(variants)


def tv(row, value, column="", text=""):
    return dict(row=row, column=column, value=value, text=text,
                bytes=text_value_object(row, column, value, text))


def receive(code, entries):
    d = dict(code=code, entries=entries, amount=V.d(), date=45100.0 + V.i(), frm=V.d(), to=V.d(), rate=V.d(),
             cost=V.d())
    d["bytes"] = (header() + cstr(code) + string_list(entries) + f64(d["amount"]) + oledate(0, d["date"]) +
                  f64(d["frm"]) + f64(d["to"]) + f64(d["rate"]) + f64(d["cost"]) + cstr("rtext"))
    return d


def shutdown(unit_tag):
    d = dict(unit=unit_tag, counter=V.i(), days=V.d())
    d["bytes"] = header() + cstr(unit_tag) + i32(d["counter"]) + oledate(2, 0.0) + f64(d["days"])
    return d


def crd_alloc():
    return dict(tank="TK1", mode="M1", bytes=header() + cstr("TK1") + cstr("M1"))


def crd_cuts():
    d = dict(tag="CUT1", text="Cut text", type=V.i())
    d["bytes"] = header() + cstr(d["tag"]) + cstr(d["text"]) + i32(d["type"])
    return d


def crd_entries(tag):
    d = dict(tag=tag, text="text " + tag, entries=[tv("E1", V.d()), tv("E2", V.d())])
    d["bytes"] = header() + cstr(tag) + cstr(d["text"]) + records(d["entries"])
    return d


def crdcuts_group(nperiods):
    d = dict(group="G1", min=[V.d() for _ in range(nperiods + 1)], max=[-9999.0] * (nperiods + 1))
    d["entries"] = [tv("GE", V.d())]
    d["bytes"] = header() + cstr(d["group"]) + doubles(d["min"]) + doubles(d["max"]) + records(d["entries"])
    return d


def caps():
    d = dict(cap="CAP1", text="Cap text", min=[V.d(), V.d()], max=[V.d(), V.d(), V.d()])
    d["bytes"] = header() + cstr(d["cap"]) + cstr(d["text"]) + doubles(d["min"]) + doubles(d["max"])
    return d


def forward_curve():
    d = dict(v1=V.i(), v2=V.i(), date=36526.0, surcharge=V.d())
    d["bytes"] = header() + i32(d["v1"]) + i32(d["v2"]) + oledate(0, d["date"]) + f64(d["surcharge"])
    return d


def tabu():
    return (header() + cstr("t1") + i32(V.i()) + cstr("t2") + cstr("t3") + cstr("t4") + oledate(2, 0.0) +
            b"".join(f64(V.d()) for _ in range(4)) + doubles([V.d()]) + doubles([]) + doubles([V.d(), V.d()]) +
            doubles([V.d()]) + ints([V.i()]) + doubles([V.d()]) + ints([]))


def case_record():
    return header() + i32(V.i()) + i32(7) + cstr("Case seven")


def crude_constraint():
    d = dict(r1=V.i(), r2=V.i(), text="ctext", key1="K1", key2="K2", min=V.d(), max=V.d(), pen=V.d(), lp=1,
             report=0, lbd=V.d(), ubd=V.d(), amin=[-9999.0, V.d(), V.d()], amax=[])
    d["bytes"] = (header() + i32(d["r1"]) + i32(d["r2"]) + cstr(d["text"]) + cstr(d["key1"]) + cstr(d["key2"]) +
                  f64(d["min"]) + f64(d["max"]) + f64(d["pen"]) + u8(d["lp"]) + u8(d["report"]) + f64(d["lbd"]) +
                  f64(d["ubd"]) + doubles(d["amin"]) + doubles(d["amax"]))
    return d


def cut_constraint():
    d = dict(r1=V.i(), r2=V.i(), text="", key1="CK1", key2="CK2", min=V.d(), max=V.d(), pen=V.d(), lp=0, report=1,
             amin=[V.d(), V.d()], amax=[V.d(), -9999.0])
    d["bytes"] = (header() + i32(d["r1"]) + i32(d["r2"]) + cstr(d["text"]) + cstr(d["key1"]) + cstr(d["key2"]) +
                  f64(d["min"]) + f64(d["max"]) + f64(d["pen"]) + u8(d["lp"]) + u8(d["report"]) +
                  doubles(d["amin"]) + doubles(d["amax"]))
    return d


def cut_property_constraint():
    d = dict(r1=V.i(), r2=V.i(), text="pt", key1="PK1", key2="PK2", key3="PK3", min=V.d(), max=V.d(), pen=V.d(),
             lp=1, report=1, amin=[V.d(), V.d()], amax=[V.d(), V.d()])
    d["bytes"] = (header() + i32(d["r1"]) + i32(d["r2"]) + cstr(d["text"]) + cstr(d["key1"]) + cstr(d["key2"]) +
                  cstr(d["key3"]) + f64(d["min"]) + f64(d["max"]) + f64(d["pen"]) + u8(d["lp"]) +
                  u8(d["report"]) + doubles(d["amin"]) + doubles(d["amax"]))
    return d


def node_crude_tank(ident, mixes=2):
    d = dict(r1=V.i(), r2=V.i(), id=ident, text="Tank " + ident, idForExcel="X" + ident, maxMix=V.i(),
             minComp=V.d(), fixBatch=9999.0, minBatch=V.d(), maxBatch=V.d(), reserved=[V.i() for _ in range(4)],
             crude=[crude_constraint()], cut=[cut_constraint(), cut_constraint()],
             cutprop=[cut_property_constraint()], mixes=mixes, spikes=["SPK1", "SPK2"])
    d["bytes"] = (header() + i32(d["r1"]) + i32(d["r2"]) + cstr(ident) + cstr(d["text"]) + cstr(d["idForExcel"]) +
                  i32(d["maxMix"]) + f64(d["minComp"]) + f64(d["fixBatch"]) + f64(d["minBatch"]) +
                  f64(d["maxBatch"]) + b"".join(i32(v) for v in d["reserved"]) + records(d["crude"]) +
                  records(d["cut"]) + records(d["cutprop"]) + i32(mixes) + string_list(d["spikes"]))
    return d


def node_mode(ident, version=1):
    d = dict(id=ident, text="Mode " + ident, unit="U1", pipeline="PL1", start=V.d(), minBatch=V.d(),
             idForExcel="MX" + ident, crude=[crude_constraint()], cut=[cut_constraint()], cutprop=[], mixes=3,
             infeas=["inf1"], feas=["f1", "f2"], source=[node_crude_tank("ST1", 0)],
             dest=[node_crude_tank("DT1", 1)], vectors=[tv("TV1", V.d(), "vec")], crudes=["CRA", "CRB"],
             destinations=[tv("CD1", V.d(), "dest")])
    d["groups"] = [crdcuts_group(2)] if version >= 1 else []
    d["bytes"] = (header(version) + cstr(ident) + cstr(d["text"]) + cstr(d["unit"]) + cstr(d["pipeline"]) +
                  f64(d["start"]) + f64(d["minBatch"]) + cstr(d["idForExcel"]) + records(d["crude"]) +
                  records(d["cut"]) + records(d["cutprop"]) + i32(d["mixes"]) + texts(d["infeas"]) +
                  texts(d["feas"]) + records(d["source"]) + records(d["dest"]) + records(d["vectors"]) +
                  texts(d["crudes"]) + records(d["destinations"]))
    if version >= 1:
        d["bytes"] += i32(1) + i32(2) + as_bytes(d["groups"][0])
    return d


def node_unit(ident):
    d = dict(id=ident, text="Unit " + ident, idForExcel="X" + ident, minBatch=V.d(), minBatchIdle=V.d(),
             equalRates=1, minRate=[V.d() for _ in range(5)], maxRate=[V.d() for _ in range(3)], type="T",
             source=[node_crude_tank("UT1", 0)], dest=[], modes=[node_mode("M1"), node_mode("M2")],
             rect=(1, 2, 3, 4))
    d["bytes"] = (header() + cstr(ident) + cstr(d["text"]) + cstr(d["idForExcel"]) + f64(d["minBatch"]) +
                  f64(d["minBatchIdle"]) + u8(d["equalRates"]) + doubles(d["minRate"]) + doubles(d["maxRate"]) +
                  cstr(d["type"]) + records(d["source"]) + records(d["dest"]) + records(d["modes"]) +
                  b"".join(i32(v) for v in d["rect"]))
    return d


def node_pool(name):
    return dict(pool=name, assays="assay " + name, bytes=header() + cstr(name) + cstr("assay " + name))


def mischung():
    d = dict(id="MIX1", mx=V.i(), crudes=["CR1", "CR2", "CR3"])
    d["bytes"] = header() + cstr(d["id"]) + i32(d["mx"]) + texts(d["crudes"])
    return d


def linefill_data(ident):
    return dict(tag="LFX", id=ident, text="lftext", crude="CRUDEOILNAME", ship="SHIP1", source="TK1",
                frm=(0, 45000.25), to=(2, 0.0), eta=(0, 44999.0), amount=V.d(), cost=V.d(),
                tanks=[("DT1", V.d()), ("DT2", V.d())])


def linefill_bytes(d):
    return (header(variants=[(VT_BOOL, True)]) + cstr(d["tag"]) + cstr(d["id"]) + cstr(d["text"]) +
            cstr(d["crude"]) + cstr(d["ship"]) + cstr(d["source"]) + oledate(*d["frm"]) + oledate(*d["to"]) +
            oledate(*d["eta"]) + f64(d["amount"]) + f64(d["cost"]) + records([tv(t, v) for t, v in d["tanks"]]))


def linefill(ident):
    return linefill_bytes(linefill_data(ident))


def linefill_table(entries):
    rule = " " * 5 + "-" * 160 + "\n"
    out = [rule, "     Tag ID                   Crude      Ship            SourceTank   From                 To"
                 "                   ETA             Amount       Cost LP DestinationTanks\n", rule]

    def when(date, with_time):
        return "" if date[0] == 2 else ole_text(date[1], with_time)

    for d in entries:
        out.append("     %3s %-20s %-10s %-15s %-10s   %19s  %19s  %10s  %10.3f %10.3f  %s"
                   % (d["tag"][:3], d["id"][:20], d["crude"][:10], d["ship"][:15], d["source"][:10],
                      when(d["frm"], True), when(d["to"], True), when(d["eta"], False), d["amount"], d["cost"], "1"))
        out += [" %s: %5.1f" % (t, v) for t, v in d["tanks"]]
        out.append("\n")
    return "".join(out)


def ship_data(ident, nperiods):
    d = dict(variants=[(VT_I2, 3), (VT_I2, 0), (VT_I2, 1), (VT_I2, 2), (VT_I2, 4), (VT_R8, -9999.0),
                       (VT_BOOL, True), (VT_R8, 0.5)],
             object=V.i(), parent=V.i(), tag="SHP", id=ident, lid=V.i(), crude="CRUDE", amount=V.d(),
             earliest=(0, 45001.0), latest=(0, 45005.0), eta=(2, 0.0), ship="MV Tanker with a long name",
             calculated=(0, 45003.5), changed=(2, 0.0), aux=[(0, 0.0), (0, 1.0), (0, 2.0)],
             cost=[V.d() for _ in range(nperiods + 1)], opt=1, long=0, group=V.i(),
             tanks=[("DT1", V.d()), ("DT2", V.d())], refineries=[("REF", "t1", "t2", [V.d(), V.d(), V.d()], V.d())],
             unloading=V.d(), purc=[V.d() for _ in range(nperiods + 1)], aux_flag=1)
    return d


def ship_bytes(d):
    return (header(variants=d["variants"]) + i32(d["object"]) + i32(d["parent"]) + cstr(d["tag"]) + cstr(d["id"]) +
            i32(d["lid"]) + cstr(d["crude"]) + f64(d["amount"]) + oledate(*d["earliest"]) + oledate(*d["latest"]) +
            oledate(*d["eta"]) + cstr(d["ship"]) + oledate(*d["calculated"]) + oledate(*d["changed"]) +
            b"".join(oledate(*a) for a in d["aux"]) + doubles(d["cost"]) + u8(d["opt"]) + u8(d["long"]) +
            i32(d["group"]) + records([tv(t, v) for t, v in d["tanks"]]) +
            records([i32(0) + EMPTY_LISTS + cstr(r) + cstr(t1) + cstr(t2) + doubles(vals) + f64(val)
                     for r, t1, t2, vals, val in d["refineries"]]) +
            f64(d["unloading"]) + doubles(d["purc"]) + u8(d["aux_flag"]))


def ship(ident, nperiods):
    return ship_bytes(ship_data(ident, nperiods))


def day_or_blank(date):
    return " " * 10 if date[0] == 2 else ole_text(date[1], False)


def ship_table(d, prefix, nperiods, names, regions):
    rule = prefix + "-" * 145 + "-" * 7 * nperiods + "-" * 9 * (nperiods + 1) + "-" * 54 + "\n"
    out = [rule]
    out.append("%sObject Parent Tag ID              Pri Ship       EarliestETA  ETA          LatestETA    Opt Crude "
               "Amount Group Long EarliestETARelaxWeight   LatestETARelaxWeight   Cost" % prefix)
    out += ["  COST%s" % names[p] for p in range(1, nperiods + 1)]
    out.append("    PURC0")
    out += ["    PURC%s" % names[p] for p in range(1, nperiods + 1)]
    out.append("  UnloadingRate CalculatedETA    ChangedETA FixedToRef\n")
    out.append(rule)
    variants = d["variants"]

    def weight(index):
        value = variants[index][1]
        return "%22.1f" % value if len(variants) > index and value != -9999.0 else " " * 22

    out.append("%s%6i %6i %-3s %-15s %3i %-10s %s   %s   %s   %3s  %3s  %6.1f %3i    %3s %-22s %-22s %6.1f"
               % (prefix, d["object"], d["parent"], d["tag"][:3], d["id"][:15], variants[0][1], d["ship"][:10],
                  day_or_blank(d["earliest"]), day_or_blank(d["eta"]), day_or_blank(d["latest"]),
                  " 1 " if d["opt"] else "   ", d["crude"][:3], d["amount"], d["group"],
                  " 1 " if d["long"] else "   ", weight(5), weight(7), d["cost"][0]))
    out += [" %6.1f" % d["cost"][p] for p in range(1, nperiods + 1)]
    out += [" %8.3f" % d["purc"][p] for p in range(0, nperiods + 1)]
    out.append("   %12.3f  %s   %s    %s" % (d["unloading"], day_or_blank(d["calculated"]), day_or_blank(d["changed"]),
                                            "1" if variants[6][1] else "0"))
    out.append("\n")
    P = prefix + "   "
    out.append("?000000225}#region %i, DestinationRefineries\n" % (len(prefix) + 3) if regions
               else "%sDestinationRefineries\n" % P)
    for r, t1, t2, vals, val in d["refineries"]:
        out.append("%s   Refinery: %s - %s - %7.3f - [NULL] - %s" % (P, r, t1, val, t2))
        out.append("[")
        for i, v in enumerate(vals):
            out.append(" %6.3f" % v)
            if i == 0:
                out.append(" |")
        out.append("]\n")
    if regions:
        out.append("#endregion\n")
    out.append("?000000225}#region %i, DestinationTanks\n" % (len(prefix) + 3) if regions
               else "%sDestinationTanks\n" % P)
    for t, v in d["tanks"]:
        out.append("%s   %s: %5.1f\n" % (P, t, v))
    out.append("%s   m_lID: %d\n" % (prefix, d["lid"]))
    if regions:
        out.append("#endregion\n")
    out.append("\n")
    return "".join(out)


def node_pipeline(ident):
    d = dict(id=ident, text="Pipe " + ident, frm="HB", to="RF", modes=V.i(), pipelineType=V.i(), time=V.d(),
             minBatch=V.d(), minBatchIdle=V.d(), minRate=[V.d() for _ in range(5)],
             maxRate=[V.d() for _ in range(5)], type="P", atHarbor=1, equalRates=0, vol=V.i(),
             linefill=[linefill_data("LF1"), linefill_data("LF2")], mixes=[mischung()], units=[node_unit("PU1")],
             rect=(11, 12, 13, 14))
    d["maxCrudeTypes"] = V.i()
    d["bytes"] = (header(variants=[(VT_I2, 9)]) + cstr(ident) + cstr(d["text"]) + cstr(d["frm"]) + cstr(d["to"]) +
                  i32(d["modes"]) + i32(d["pipelineType"]) + f64(d["time"]) + f64(d["minBatch"]) +
                  f64(d["minBatchIdle"]) + doubles(d["minRate"]) + doubles(d["maxRate"]) + cstr(d["type"]) +
                  u8(d["atHarbor"]) + u8(d["equalRates"]) + i32(d["vol"]) +
                  records([linefill_bytes(x) for x in d["linefill"]]) + records(d["mixes"]) + records(d["units"]) +
                  b"".join(i32(v) for v in d["rect"]) + i32(0) + i32(d["maxCrudeTypes"]))
    return d


def node(version=1):
    nperiods = 4
    d = dict(sxmult2=2.25, objectId=V.i(), periods=nperiods, nodeType=1, id="ND1", text="Node one", enabled=1)
    d["tolerances"] = [V.d() for _ in range(10)]
    d["needToCalc"], d["color"] = 1, 0x00112233
    d["ships"] = [ship_data("S1", nperiods), ship_data("S2", nperiods)]
    d["sortedShips"] = [ship_data("S3", nperiods)]
    d["pipelines"] = [node_pipeline("PL1")]
    d["tanks"] = [node_crude_tank("TK1"), node_crude_tank("TK2")]
    d["units"] = [node_unit("U1")]
    # Pools and assay entries in ascending key order, keys not written.
    d["pools"] = [node_pool("POOLA"), node_pool("POOLB")]
    d["crdAlloc"], d["crdCuts"], d["crdPools"] = [crd_alloc()], [crd_cuts()], [crd_entries("CP1")]
    d["crdTanks"], d["caps"], d["curve"] = [crd_entries("CT1")], [caps()], [forward_curve(), forward_curve()]
    d["pinv"] = [make_material()]
    d["receipts"], d["shipments"], d["shutdowns"] = [receive("R1", ["A", "B"])], [receive("S1", [])], [shutdown("U1")]
    d["assayLib"], d["dedicated"] = [tv("AL1", V.d(), "col")], [tv("DC1", V.d())]
    d["assays"] = [tv("ASSAY1", V.d(), "c1"), tv("ASSAY2", V.d(), "c2")]
    d["rect"], d["sumUpTanks"] = (21, 22, 23, 24), 1
    d["pguess"] = [tv("PG1", V.d(), "g")] if version >= 1 else []
    out = header(version, [(VT_BOOL, True), (VT_R8, d["sxmult2"])])
    out += i32(d["objectId"]) + i32(nperiods) + i32(d["nodeType"]) + cstr(d["id"]) + cstr(d["text"]) + u8(1)
    out += b"".join(f64(v) for v in d["tolerances"]) + u8(d["needToCalc"]) + struct.pack("<I", d["color"])
    out += records([ship_bytes(x) for x in d["ships"]]) + records([ship_bytes(x) for x in d["sortedShips"]])
    out += records(d["pipelines"]) + records(d["tanks"]) + records(d["units"]) + records(d["pools"])
    out += records(d["crdAlloc"]) + records(d["crdCuts"]) + records(d["crdPools"]) + records(d["crdTanks"])
    out += records(d["caps"]) + records(d["curve"]) + records([material_record(m) for m in d["pinv"]])
    out += records(d["receipts"]) + records(d["shipments"]) + records(d["shutdowns"])
    out += records(d["assayLib"]) + records(d["dedicated"]) + records(d["assays"])
    out += b"".join(i32(v) for v in d["rect"]) + u8(d["sumUpTanks"])
    if version >= 1:
        out += records(d["pguess"])
    d["bytes"] = out
    return d


# ---- the network's text dumps, from the data of its records ----

UNSET = -9999.0


class Dump:
    """Collects the pieces of a dump."""

    def __init__(self, regions):
        self.regions = regions
        self.out = []

    def put(self, text):
        self.out.append(text)

    def endregion(self):
        if self.regions:
            self.put("#endregion\n")

    def title(self, prefix, title, count):
        self.put("?000000225}#region %i, %s [Count=%i]\n" % (len(prefix), title, count) if self.regions
                 else "%s%s [Count=%i]\n" % (prefix, title, count))

    def text(self):
        return "".join(self.out)


def set_limits(o, fmt, values, names):
    for i, v in enumerate(values):
        if v != UNSET:
            o.put(fmt % (names[i], v))


def blank_or(value, none):
    return " " * 9 if value == none else "%9.3f" % value


def dump_special_mixes(o, P, infeas, feas, mixes, with_to):
    o.put("%s      Infeas: " % P + "".join("%s " % x for x in infeas) + "\n")
    o.put("%s      Feas  : " % P + "".join("%s " % x for x in feas) + "\n")
    for n in range(1, mixes + 1):
        # Mixes hold no bytes: read back, each has empty names and zero values.
        o.put("%s      %4i: %s / %s: %6.2f - %6.2f\n" % (P, n, "", "", 0.0, 0.0) if with_to
              else "%s      %4i: %s / %s: %6.2f\n" % (P, n, "", "", 0.0))


def dump_tank(o, t, P, names):
    """A crude tank read from its record: no material link, no crude set, no
    special-mix names, the largest ETA difference unset."""
    if o.regions:
        o.put("?000000225}#region %i, ID: %3s   Text: %-15s\n" % (len(P), t["id"][:3], t["text"][:15]))
    else:
        o.put("%sID: %3s   Text: %-15s\n" % (P, t["id"][:3], t["text"][:15]))
    o.put("%s   m_pMaterialObject: NULL\n" % P)
    o.put("%s   IDForExcel       : %s\n" % (P, t["idForExcel"][:1]))
    o.put("%s   MaxMixComponents : %i\n" % (P, t["maxMix"]))
    o.put("%s   MinCompSize      : %s\n" % (P, blank_or(t["minComp"], 9999.0)))
    o.put("%s   FixBatchSize     : %s\n" % (P, blank_or(t["fixBatch"], 9999.0)))
    o.put("%s   MinBatchSize     : %s\n" % (P, blank_or(t["minBatch"], 9999.0)))
    o.put("%s   MaxBatchSize     : %s\n" % (P, blank_or(t["maxBatch"], 9999.0)))
    o.put("%s   MaxETADifference : %s\n" % (P, blank_or(UNSET, UNSET)))
    o.put("\n")
    o.put("%s   List of crudes for %s: " % (P, t["id"]) + "Count=%i " % 0 + "\n" + "\n")
    o.put("%s   CrudeBlendingConstraints_Crude:\n" % P)
    for c in t["crude"]:
        o.put("%s      ->%s<- %s %-20s: LBD=%9.4f UBD=%9.4f MIN=%12.4f MAX=%12.4f   PEN=%9.4f LP=%i Report=%i"
              % (P, c["key1"], c["key2"], c["text"][:20], c["lbd"], c["ubd"], c["min"], c["max"], c["pen"], c["lp"],
                 c["report"]))
        set_limits(o, " MIN%s=%12.4f", c["amin"], names)
        set_limits(o, " MAX%s=%12.4f", c["amax"], names)
        o.put("\n")
    o.put("\n")
    o.put("%s   CrudeBlendingConstraints_Cut:\n" % P)
    for c in t["cut"]:
        o.put("%s      ->%s<- %s %-20s: MIN=%12.4f MAX=%12.4f   PEN=%9.4f LP=%i Report=%i"
              % (P, c["key1"], c["key2"], c["text"][:20], c["min"], c["max"], c["pen"], c["lp"], c["report"]))
        set_limits(o, " MIN%s=%12.4f", c["amin"], names)
        set_limits(o, " MAX%s=%12.4f", c["amax"], names)
        o.put("\n")
    o.put("\n")
    o.put("%s   CrudeBlendingConstraints_CutProperty:\n" % P)
    for c in t["cutprop"]:
        o.put("%s      ->%s<- %s %s %-20s: MIN=%12.4f MAX=%12.4f   PEN=%9.4f LP=%i Report=%i"
              % (P, c["key1"], c["key2"], c["key3"], c["text"][:20], c["min"], c["max"], c["pen"], c["lp"],
                 c["report"]))
        set_limits(o, " MIN%s=%12.4f", c["amin"], names)
        set_limits(o, " MAX%s=%12.4f", c["amax"], names)
        o.put("\n")
    o.put("\n")
    o.put("%s   SpecialMix:\n" % P)
    dump_special_mixes(o, P, [], [], t["mixes"], True)
    o.put("\n")
    o.put("%s   SpikeCrudes:\n" % P)
    for name in t["spikes"]:
        o.put("%s      %s\n" % (P, name))
    o.put("\n")
    o.endregion()


def group_limit_line(o, head, label, values, nperiods, names):
    o.put("%s%s :          " % (head, label) if values[0] == UNSET else "%s%s : %7.3f  " % (head, label, values[0]))
    for p in range(1, nperiods + 1):
        o.put("%s%s :          " % (label, names[p]) if values[p] == UNSET
              else "%s%s : %7.3f  " % (label, names[p], values[p]))
    o.put("\n")


def dump_mode(o, m, P, nperiods, names):
    o.put("\n")
    o.put("?000000225}#region %i, %3s\n" % (len(P), m["id"][:3]) if o.regions else "%s%3s\n" % (P, m["id"][:3]))
    o.put("%sText      : %-15s\n" % (P, m["text"][:15]))
    o.put("%sUnit      : %-15s\n" % (P, m["unit"][:15]))
    o.put("%sPipeline  : %-15s\n" % (P, m["pipeline"][:15]))
    o.put("%sStart     : %6.2f\n" % (P, m["start"]))
    o.put("%sMinBatch  : %6.2f\n" % (P, m["minBatch"]))
    o.put("%sIDForExcel: %s\n" % (P, m["idForExcel"]))
    o.put("\n")
    o.put("%sListModeEntries      : " % P + "\n")  # not archived: empty
    for label, tanks in (("ModeSourceTanks      ", m["source"]), ("ModeDestinationTanks ", m["dest"])):
        o.put("%s%s: \n" % (P, label))
        for t in tanks:
            o.put("%s   %3s NULL\n" % (P, t["id"][:3]))
        o.put("\n")
    o.put("%sModeThroughputVectors: " % P + "".join("%s/%.0f/%s" % (v["row"], v["value"], v["column"])
                                                     for v in m["vectors"]) + "\n\n")
    o.title(P, "Crude", len(m["crude"]))
    for c in m["crude"]:
        o.put("%s      ->%s<- %s: LBD=%9.4f UBD=%9.4f MIN=%9.4f MAX=%9.4f   PEN=%9.4f LP=%i Report=%i"
              % (P, c["key1"], c["key2"], c["lbd"], c["ubd"], c["min"], c["max"], c["pen"], c["lp"], c["report"]))
        set_limits(o, " MIN%s=%9.4f", c["amin"], names)
        set_limits(o, " MAX%s=%9.4f", c["amax"], names)
        o.put("\n")
    o.endregion()
    o.put("\n")
    o.title(P, "Cut", len(m["cut"]))
    for c in m["cut"]:
        o.put("%s      ->%s<- %s: %9.4f %9.4f   PEN=%9.4f LP=%i Report=%i"
              % (P, c["key1"], c["key2"], c["min"], c["max"], c["pen"], c["lp"], c["report"]))
        set_limits(o, " MIN%s=%9.4f", c["amin"], names)
        set_limits(o, " MAX%s=%9.4f", c["amax"], names)
        o.put("\n")
    o.endregion()
    o.put("\n")
    o.title(P, "CutProperty", len(m["cutprop"]))
    for c in m["cutprop"]:
        o.put("%s      ->%s<- %s %s: %9.4f %9.4f   PEN=%9.4f LP=%i Report=%i"
              % (P, c["key1"], c["key2"], c["key3"], c["min"], c["max"], c["pen"], c["lp"], c["report"]))
        set_limits(o, " MIN%s=%9.4f", c["amin"], names)
        set_limits(o, " MAX%s=%9.4f", c["amax"], names)
        o.put("\n")
    o.endregion()
    o.put("\n")
    o.title(P, "SpecialMix", m["mixes"])
    if m["mixes"] >= 1:
        dump_special_mixes(o, P, m["infeas"], m["feas"], m["mixes"], False)
    o.endregion()
    o.put("\n")
    o.title(P, "CrdcutsDestinations", len(m["destinations"]))
    for n, e in enumerate(m["destinations"], 1):
        o.put("%s      %4i: %s / %s : %7.3f\n" % (P, n, e["row"], e["column"], e["value"]))
    o.put("\n")
    o.endregion()
    o.put("\n")
    o.title(P, "CrdcutsGroups", len(m["groups"]))
    for n, g in enumerate(m["groups"], 1):
        o.put("%s      %4i: %s\n" % (P, n, g["group"]))
        group_limit_line(o, P + " " * 12, "MIN", g["min"], nperiods, names)
        group_limit_line(o, P + " " * 12, "MAX", g["max"], nperiods, names)
        o.put("%s            ListGroupEntries:\n" % P)
        for e in g["entries"]:
            o.put("%s            %s: %2.0f\n" % (P, e["row"], e["value"]))
        o.put("\n")
    o.put("\n")
    o.endregion()
    o.endregion()


def rate_line(o, head, label, rates, nperiods, names):
    o.put("%s%s: %6.2f   " % (head, label, rates[0]))
    for p in range(1, nperiods + 1):
        o.put("%s%s: %6.2f   " % (label, names[p], rates[p]))
    o.put("\n")


def dump_unit(o, u, P, nperiods, names):
    o.put("\n")
    o.put("?000000225}#region %i, %3s\n" % (len(P), u["id"][:3]) if o.regions else "%s%3s\n" % (P, u["id"][:3]))
    o.put("%sText        : %-15s\n" % (P, u["text"][:15]))
    o.put("%sIDForExcel  : %s\n" % (P, u["idForExcel"]))
    o.put("%sMinBatch    : %6.2f\n" % (P, u["minBatch"]))
    o.put("%sMinBatchIdle: %6.2f\n" % (P, u["minBatchIdle"]))
    o.put("%sEqualRates  : %i\n" % (P, u["equalRates"]))
    o.put("%sType        : %1s\n" % (P, u["type"][:1]))
    rate_line(o, P, "MinRate", u["minRate"], nperiods, names)
    rate_line(o, P, "MaxRate", u["maxRate"], nperiods, names)
    o.put("\n")
    o.put("%sSourceTanks:      " % P + "".join("%3s " % t["id"][:3] for t in u["source"]) + "\n\n")
    o.put("%sDestinationTanks: " % P + "".join("%3s " % t["id"][:3] for t in u["dest"]) + "\n\n")
    o.title(P, "Modes", len(u["modes"]))
    for m in u["modes"]:
        dump_mode(o, m, P + "   ", nperiods, names)
    o.endregion()
    o.endregion()


def dump_pipeline(o, pl, P, nperiods, names):
    o.put("%sID: %3s   Text: %-15s   From: %3s   To: %3s   NumberOfModes: %i   EqualRates: %i   PipelineType: %i   "
          "PipelineTime: %6.2f   MinBatch: %6.2f   MinBatchIdle: %6.2f   Type: %1s   Vol: %i   MaxCrudeTypes: %i   "
          "StartsAtHarbor: %i   PSPAN: %i   HTREEITEM: [%x]   Left: %3i   Right: %3i   Top: %3i   Bottom: %3i\n"
          % ((P, pl["id"][:3], pl["text"][:15], pl["frm"][:15], pl["to"][:15], pl["modes"], pl["equalRates"],
              pl["pipelineType"], pl["time"], pl["minBatch"], pl["minBatchIdle"], pl["type"][:1], pl["vol"],
              pl["maxCrudeTypes"], pl["atHarbor"], 9, 0) + pl["rect"]))
    rate_line(o, " " * 16, "MinRate", pl["minRate"], nperiods, names)
    rate_line(o, " " * 16, "MaxRate", pl["maxRate"], nperiods, names)
    o.put("\n")
    if pl["linefill"]:
        rule = " " * 5 + "+" + "-" * 158 + "+\n"
        o.put(rule + "     | Linefill" + " " * 149 + "|\n" + rule)
        # Fewer than ten entries: one heading before the rows.
        o.put(linefill_table(pl["linefill"]))
    o.put("\n     CrudeMixes on pipeline:\n")
    for x in pl["mixes"]:
        o.put("     ID=%3s MX=%i: " % (x["id"], x["mx"]) + "".join(" %s" % c for c in x["crudes"]) + "\n")
    o.put("\n")
    for u in pl["units"]:
        o.put("     PipelineUnit:\n")
        o.put("        ID: %3s   Text: %-15s   IDForExcel= %s   MinBatch: %6.2f   MinBatchIdle: %6.2f   "
              "EqualRates: %i   HTREEITEM: [%x]   [%x]   [%x]   Left: %3i   Right: %3i   Top: %3i   Bottom: %3i\n"
              % ((u["id"][:3], u["text"][:15], u["idForExcel"], u["minBatch"], u["minBatchIdle"], u["equalRates"],
                  0, 0, 0) + u["rect"]))
        o.put("\n")
        rate_line(o, " " * 18, "MinRate", u["minRate"], nperiods, names)
        rate_line(o, " " * 18, "MaxRate", u["maxRate"], nperiods, names)
        o.put("        SourceTanks:      " + "".join("%3s " % t["id"][:3] for t in u["source"]) + "\n\n")
        o.put("        DestinationTanks: " + "".join("%3s " % t["id"][:3] for t in u["dest"]) + "\n\n")
        o.put("        Modes: Count=%i\n" % len(u["modes"]))
        for m in u["modes"]:
            o.put("           ID: %3s   Text: %-15s   Unit: %-15s   Pipeline: %-15s   Start: %6.2f   "
                  "MinBatch: %6.2f   IDForExcel: %s   \n"
                  % (m["id"][:3], m["text"][:15], m["unit"][:15], m["pipeline"][:15], m["start"], m["minBatch"],
                     m["idForExcel"]))
            o.put("               List of crudes       : " + "".join("%s " % c for c in sorted(m["crudes"])) + "\n")
            for label, tanks in (("ModeSourceTanks      ", m["source"]), ("ModeDestinationTanks ", m["dest"])):
                o.put("               %s: \n" % label)
                for t in tanks:
                    o.put("                  %3s NULL\n" % t["id"][:3])
                o.put("\n")
            o.put("               ModeThroughputVectors: " +
                  "".join("%s/%.0f/%s  " % (v["row"], v["value"], v["column"]) for v in m["vectors"]) + "\n\n")
        o.put("\n")


def node_dump(d, P, nperiods, names, regions):
    """The node's text dump, with every group of its parts."""
    o = Dump(regions)
    I = P + "   "
    o.put("\n")
    if regions:
        o.put("?000000225}#region %i, Node %s\n" % (len(P), d["id"]) + "\n")
    else:
        rule = "%s+" % P + "-" * 149 + "+\n"
        o.put(rule + "%s| Node %-3s" % (P, d["id"]) + " " * 140 + "|\n" + rule + "\n")
    tol = d["tolerances"]
    settings = [("Object_ID                            : %6i", d["objectId"]),
                ("ID                                   : %3s", d["id"][:3]),
                ("Text                                 : %-15s", d["text"][:15]),
                ("Enabled                              : %i", d["enabled"]),
                ("SumUpTanks                           : %i", d["sumUpTanks"]),
                ("Periods                              : %i", d["periods"]),
                ("NeedToCalcMaxBatchSize               : %s", "1" if d["needToCalc"] else "0"),
                ("OverflowUnderflowTolerance           : %9.4f", tol[0]),
                ("OverflowUnderflowUpdateTolerance     : %9.4f", tol[1]),
                ("OverflowUnderflowConvergenceTolerance: %9.4f", tol[2]),
                ("RunningTolerance                     : %9.4f", tol[3]),
                ("RunningUpdateTolerance               : %9.4f", tol[4]),
                ("RunningConvergenceTolerance          : %9.4f", tol[5]),
                ("FactorLargestShip                    : %9.4f", tol[6]),
                ("SXMult                               : %9.4f", tol[7]),
                ("SXMult2                              : %9.4f", d["sxmult2"]),
                ("MaximumHoldingDays                   : %9.4f", tol[8]),
                ("MaxETADifferenceForCrudeMixing       : %9.4f", tol[9])]
    for fmt, value in settings:
        o.put(("%s" + fmt + "\n") % (P, value))
    c = d["color"]
    o.put("%sInventoryColor                       : R=%03i G=%03i B=%03i\n" % (P, c & 0xFF, (c >> 8) & 0xFF,
                                                                             (c >> 16) & 0xFF))
    o.put("%sSeparateCrudesPerDestination         : %s\n" % (P, "1"))
    o.put("%sm_pMaterialObject                    : NULL\n" % P)
    o.put("\n")

    def close_a():
        o.put("\n")
        o.endregion()
        o.put("\n")

    def close_b():
        o.endregion()
        o.put("\n")

    for title, ships in (("ShipArrivals", d["ships"]), ("ShipArrivalsSortedByOptETADay", d["sortedShips"])):
        o.title(P, title, len(ships))
        for s in ships:
            o.put(ship_table(s, P, nperiods, names, regions))
        close_a()
    o.title(P, "CrudeTanks", len(d["tanks"]))
    for t in d["tanks"]:
        dump_tank(o, t, I, names)
    close_b()
    o.title(P, "Pipelines", len(d["pipelines"]))
    for pl in d["pipelines"]:
        dump_pipeline(o, pl, I, nperiods, names)
    close_b()
    o.title(P, "CAPS", len(d["caps"]))
    for cap in d["caps"]:
        o.put("%sCAP: %s   Text: %s\n" % (I, cap["cap"], cap["text"]))
        for label, values in (("MIN", cap["min"]), ("MAX", cap["max"])):
            o.put("".join("%s   %s: %9.3f " % (I, label, values[0]) if i == 0
                          else "%s   %s%s: %9.3f " % (I, label, names[i], values[i]) for i in range(nperiods + 1)))
            o.put("\n")
    close_a()
    o.title(P, "FORWARDCURVE", len(d["curve"]))
    for point in d["curve"]:
        o.put("%sDate: %s   Surcharge: %9.2f\n" % (I, ole_text(point["date"], False), point["surcharge"]))
    close_a()
    o.title(P, "PINV", len(d["pinv"]))
    for m in d["pinv"]:
        o.put("%s%s   Text: %s\n" % (P, m["name"], m["description"]))
        o.put("%s   OPEN: %9.3f\n" % (P, m["open"]))
        for label, values in (("MIN", m["arrMin"]), ("MAX", m["arrMax"])):
            o.put("".join("%s   %s : %9.3f " % (P, label, values[0]) if i == 0
                          else "%s   %s%s: %9.3f " % (P, label, names[i], values[i]) for i in range(nperiods + 1)))
            o.put("\n")
    close_a()
    for title, moves in (("RECEIVE", d["receipts"]), ("SHIP", d["shipments"])):
        o.title(P, title, len(moves))
        for r in moves:
            o.put("%sDate: %s   Code: %s   Amount: %9.3f   Rate: %9.3f   From: %9.3f   To: %9.3f   Cost: %9.3f"
                  % (I, ole_text(r["date"], False), r["code"], r["amount"], r["rate"], r["frm"], r["to"], r["cost"]))
            o.put("".join("   %s" % e for e in r["entries"]) + "\n")
        close_a()
    o.title(P, "SHUTDOWN", len(d["shutdowns"]))
    for sd in d["shutdowns"]:
        o.put("%sUnit: %s   Counter: %i   StartOfShutdown: %s   Days: %9.3f\n"
              % (I, sd["unit"], sd["counter"], "", sd["days"]))
    close_a()
    o.title(P, "PGUESS", len(d["pguess"]))
    for e in d["pguess"]:
        o.put("%s   %s - %s: %12.6f\n" % (P, e["row"], e["column"], e["value"]))
    close_a()
    o.title(P, "ASSAYLIB", len(d["assayLib"]))
    for e in d["assayLib"]:
        o.put("      Row: %-20s   Column: %-3s   Value: %6.2f\n" % (e["row"][:20], e["column"][:3], e["value"]))
    close_a()
    o.title(P, "DedicatedCrudes", len(d["dedicated"]))
    for e in d["dedicated"]:
        o.put("      Text: %-20s   Value: %6.2f\n" % (e["row"][:20], e["value"]))
    close_a()
    o.title(P, "CrdTanks", len(d["crdTanks"]))
    for t in d["crdTanks"]:
        o.put("%sTag: %3s   Text: %-15s   \n" % (I, t["tag"][:3], t["text"][:15]))
        o.put("%s   ListCrdTanksEntries: " % I + "".join("%3s: %9.4f   " % (e["row"][:3], e["value"])
                                                        for e in t["entries"]) + "\n")
    o.put("\n")
    o.endregion()
    if d["nodeType"] == 1:
        o.put("\n")
        o.title(P, "CrdAlloc", len(d["crdAlloc"]))
        for a in d["crdAlloc"]:
            o.put("%sTank: %s   Mode: %s\n" % (I, a["tank"], a["mode"]))
        close_a()
        o.title(P, "CrdCuts", len(d["crdCuts"]))
        for cut in d["crdCuts"]:
            o.put("%sTag: %3s   Text: %-15s   Type: %i\n" % (I, cut["tag"][:3], cut["text"][:15], cut["type"]))
        close_a()
        o.title(P, "CrdPools", len(d["crdPools"]))
        for pool in d["crdPools"]:
            o.put("%sTag: %3s   Text: %-15s   \n" % (I, pool["tag"][:3], pool["text"][:15]))
            o.put("%s   ListCrdPoolsEntries: " % I + "".join("%s: %2.0f   " % (e["row"], e["value"])
                                                            for e in pool["entries"]) + "\n")
        close_a()
        o.title(P, "Units", len(d["units"]))
        for u in d["units"]:
            dump_unit(o, u, I, nperiods, names)
        o.endregion()
    if d["nodeType"] in (1, 2):
        o.put("\n")
        o.title(P, "Pools", len(d["pools"]))
        for pool in sorted(d["pools"], key=lambda x: x["pool"]):
            # Pools read from their records have no constraints.
            o.put("%sPool: %s   Assays: %s\n" % (I, pool["pool"], pool["assays"]))
            o.put("%s   PoolConstraints_Cut:\n" % I + "\n")
            o.put("%s   PoolConstraints_CutProperty:\n" % I + "\n")
        o.endregion()
    o.put("\n")
    o.title(P, "Map-Assays", len(d["assays"]))
    o.put("\n")
    for e in sorted(d["assays"], key=lambda x: x["row"]):
        o.put("   %-27s: %14.6f\n" % (e["row"][:27], e["value"]))
    close_b()
    for title in ("Crude occurs in multiple ASSAYS", "CrudesInAssays"):
        o.title(P, title, 0)  # neither is archived
        o.put("\n")
        close_b()
    o.put("\n")
    o.endregion()
    return o.text()


# ---- scheduler records, result rows, the default record ----

def recipe():
    return i32(V.i()) + f64(V.d()) + f64(V.d()) + cstr("PRD") + cstr("CMP")


def tank_relax_count():
    return i32(V.i()) + i32(2) + i32(0) + i32(-1) + i32(V.i()) + i32(1) + i32(V.i()) + i32(-1)


def qr_quality():
    return cstr("SUL") + doubles([V.d(), 1e30, V.d()])


def pr_key_row():
    return header() + i32(V.i()) + i32(V.i()) + i32(V.i()) + i32(V.i()) + cstr("TAG") + cstr("Description")


def pr_unit_operation_material():
    return (header() + cstr("row") + b"".join(i32(V.i()) for _ in range(6)) + f64(V.d()) + i32(V.i()) +
            f64(V.d()))


def pr_inventory():
    return header() + cstr("inv") + b"".join(i32(V.i()) for _ in range(5)) + b"".join(f64(V.d()) for _ in range(10))


def pr_model():
    return (header() + cstr("model") + i32(V.i()) + i32(V.i()) + cstr("Refinery") + cstr("/home/model") +
            i32(V.i()) + cstr("TAG") + cstr("Model description"))


def pr_period():
    return (header() + cstr("period") + i32(V.i()) + i32(V.i()) + i32(V.i()) + cstr("P1") + cstr("First period") +
            f64(V.d()) + oledate(0, 45000.0) + oledate(0, 45007.0))


def ole_text(value, with_time=True):
    import datetime
    moment = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=value)
    return moment.strftime("%d.%m.%Y %H:%M:%S" if with_time else "%d.%m.%Y")


Y2000 = 36526.0


def default_line(kind, e, prefix):
    """One line of the default record's dump, from its entries (type, value)."""
    def num(i):
        return e[i][1]

    def text(i, k=None):
        return e[i][1] if k is None else e[i][1][:k]

    def date(i):
        return ole_text(num(i))

    def day(i):
        return ole_text(num(i), False)

    def pos(i, k=None):
        t = "%6.1f" % num(i) if num(i) > 0 else "      "
        return t if k is None else t[:k]

    def date2000(i):
        return " " * 19 if num(i) == Y2000 else date(i)

    if kind == 1:
        return ("%s%4i | %-15s | %s   %s | %6.1f %6.1f %6.1f | %-15s %-15s %-15s | %-15s   |  %i\n"
                % (prefix, num(0), text(1, 15), date(9), date(10), num(2), num(3), num(4), text(5, 15), text(6, 15),
                   text(7, 15), text(8, 15), num(11)))
    if kind == 2:
        fmt = "%s %4i | %s |    %s    |" + " %3s %6s |" * 9 + "  %i\n"
        args = [prefix, num(0), date(1), text(2)]
        for m in range(9):
            args += [text(3 + m, 3), pos(12 + m, 6)]
        return fmt % tuple(args + [num(21)])
    if kind == 3:
        return "%s%-15s | %s | %s | %6s | %3s \n" % (prefix, text(0, 15), date(1), date(2), pos(3, 6), text(4, 3))
    if kind == 4:
        fmt = ("%s%-15s | %-15s | %s | %s | %s |     %1.0f    |" + " %6.1f |" * 7 +
               "  %-3s  |   %1.0f   |   %1.0f  | %7.1f |" + " %6.1f |" * 15 + "     %9.3f |X|" + " %9.1f |" * 8 + "\n")
        args = [prefix, text(0, 15), text(1, 15), date2000(2), date2000(3), date2000(4), num(5)]
        args += [num(i) for i in range(6, 13)]
        args += [text(13, 3), num(14), num(15), num(31)]
        args += [num(i) for i in range(16, 31)]
        args += [num(32)] + [num(i) for i in (33, 37, 34, 35, 36, 38, 39, 40)]
        return fmt % tuple(args)
    if kind == 5:
        return ("%s%-15s | %-15s |  %-3s  | %s | %s | %6s | %-15s | %6s | %6s | %6s | %6s | %6s\n"
                % (prefix, text(0, 15), text(1, 15), text(2, 3), date(3), date(4), pos(5, 6), text(6, 15), pos(7, 6),
                   pos(8, 6), pos(9, 6), pos(10, 6), pos(11, 6)))
    if kind == 6:
        return ("%s%4i | %-15s | %s   %s | %6.1f |  %-3s  | %6.3f |   %-3s   |  %i |  %s | %-50s \n"
                % (prefix, num(0), text(1, 15), date(5), date(6), num(2), text(3, 3), num(8), text(4, 15), num(10),
                   day(9), text(7, 50)))
    if kind == 7:
        return ("%s %4i | %-15s | %s |    %s    |  %3s  | %6.3f | %6s |  %i |  %s | %-50s \n"
                % (prefix, num(0), text(1, 15), date(2), text(3), text(4, 3), num(6), pos(8, 6), num(9), day(7),
                   text(5, 50)))
    if kind == 8:
        return ("%s %4i | %-15s | %-15s |  %3s  | %s | %s |  %i | %6s | %6s | %6s | %6s | %6s | %6s |  %s | %-50s \n"
                % (prefix, num(0), text(1, 15), text(2, 15), text(3, 3), date(5), date(6), num(14), pos(7), pos(8),
                   pos(9), pos(10), pos(11), pos(12), day(13), text(4, 50)))
    return ""


def default_entries(kind):
    """Entries for a kind: integers where it reads integers, texts where it
    reads texts, dates and numbers elsewhere, with the edge values of pos
    (0, negative, a value of eight characters) and date2000."""
    ints = {1: (0, 11), 2: (0, 21), 6: (0, 10), 7: (0, 9), 8: (0, 14)}.get(kind, ())
    texts = {1: (1, 5, 6, 7, 8), 2: tuple(range(2, 12)), 3: (0, 4), 4: (0, 1, 13), 5: (0, 1, 2, 6),
             6: (1, 3, 4, 7), 7: (1, 3, 4, 5), 8: (1, 2, 3, 4)}[kind]
    dates = {1: (9, 10), 2: (1,), 3: (1, 2), 4: (2, 3, 4), 5: (3, 4), 6: (5, 6, 9), 7: (2, 7), 8: (5, 6, 13)}[kind]
    count = {1: 12, 2: 22, 3: 5, 4: 41, 5: 12, 6: 11, 7: 10, 8: 15}[kind]
    entries = []
    for i in range(count):
        if i in ints:
            entries.append((VT_I2, -i if i % 2 else i + 1000))
        elif i in texts:
            entries.append((VT_BSTR, ("Text%02d-abcdefghijklmnopqrstuvwxyz" % i) * (2 if i % 3 == 0 else 1)))
        elif i in dates:
            # 1 January 2000 for the first date of kind 4, whole seconds elsewhere.
            entries.append((VT_R8, Y2000 if (kind == 4 and i == 2) else 45000.0 + i + (i % 4) * 0.125))
        else:
            values = [0.0, -3.5, 123456.0, 12.34, 7.25]
            entries.append((VT_R8, values[i % len(values)]))
    return entries


def default_record(kind, entries):
    return header(variants=entries) + i32(kind)


# ---- output ----

def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, dict):
        data = data["bytes"]
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(folder, name), mode, **({} if mode == "wb" else {"newline": "\n"})) as f:
        f.write(data)


def main():
    rec = {}
    rec["CSxNumericValue"] = numeric_value("MinRate", 2, 5.0)
    rec["CSxTextValue"] = text_value(2, "TEXT", S300)
    rec["CSxDateValue"] = date_value("Start", 7, 0, 45123.5)
    rec["CSX_Table"] = sx_table("RECEIVE",
                                [text_value(0, "ROWNAMES", "R1"), text_value(1, S254, S255), text_value(2, S0, "x")],
                                [date_value("Date", 3, 1, 45000.25)],
                                [numeric_value("Amount", 4, 12.5), numeric_value("Rate", 5, -3.75)])
    names = ["BLNCAP", "HOLIDAYS", "NOTDAILY", "PERIODS", "PINV", "RECEIVE", "SEQUENCE", "SETUP", "SHIP",
             "SHUTDOWN", "TIMEOFF", "TRNSTIME", "COMBINE", "OTHER"]
    tables = b""
    for k, name in enumerate(names):
        if k == 5:
            tables += rec["CSX_Table"]
        elif k == 12:
            tables += sx_table(name, [], [date_value("When", 9, 0, 44000.0)], [])
        else:
            tables += sx_table(name)
    rec["CSX_Tables"] = tables + i32(0)
    rec["CVRKTextValueObject"] = text_value_object(S254, S255, 3.125, S300, ALL_VARIANTS,
                                                   [string_array_object(["one", "two"])])
    rec["CVRKLevelObject"] = level(1.25, 88.5, [1, 2], [3], [4, 5, 6], [0.5], [1.5, 2.5], [3.5],
                                   [(VT_I2, 7), (VT_DATE, 45001.5)])
    rec["CVRKLevelObject.empty"] = level(0.0, 0.0)
    rec["CVRKIntervalMemberObject"] = interval_member(10.5, 20.25, "SRC")
    rec["CVRKIntervalObject"] = interval(1.0, 2.0, [interval_member(1.5, 2.5, "A"), interval_member(3.5, 4.5, "B")])
    rec["CVRKIntervalObject.empty"] = interval(2.0, 3.0, [])
    rec["CVRKContentObject"] = content("SCRDCA1", [0.0, 1.5, 2.5], [0.0, 3.5, 4.5])
    rec["CVRKPrimalObject"] = primal("SCRDCA1", [0.0, 1.0, 2.0], [0.0, 0.5], [0.0, 9.0, 8.0, 7.0], [0.0, -1.0, -2.0])
    rec["CVRKQrQualityObject"] = quality("SUL", [0.0, 1.25, 1.5])
    rec["CVRKStreamObject"] = stream("CRD", "Crude", [quality("API", [0.0, 30.5]), quality("SUL", [0.0, 1.1])])
    rec["CStrmIdObject"] = i32(0) + cstr("CRD") + cstr("Crude oil")
    rec["CSequence"] = sequence()
    material = make_material()
    rec["CVRKMaterialObject"] = material_record(material)

    rec["CVRKScaleObject"] = scale("TK1     SCRDCA1", -1.25, 0.875)
    rec["CVRKFixedBatchObject"] = fixed_batch("FB1", 4, 1.5, 2.5, 100.0)
    rec["CVRKModeObject"] = mode("A", "SUBMODE")
    rec["CVRKUnitModeTransition"] = transition(0.5, 1.5, 2.5, 3.5)
    rec["CVRKBatchEvent"] = batch_event("TK1", "SCRDCA1", 2.0, 3.5, 10.0)
    rec["CVRKBatchShutdownObject"] = batch_shutdown("SD1")
    rec["CVRKBatchObject"] = batch([batch_event("TK1", "V1", 1.0, 2.0, 3.0), batch_event("TK2", "V2", 4.0, 5.0, 6.0)])
    rec["CVRKTankObject"] = tank("TK1", ["TK1", "TK2"], (10, 20, 110, 90))
    rec["CVRKDestinationRefineryObject"] = destination_refinery()
    rec["CVRKUnitObject"] = unit("B101", SLOTS)
    # Tanks in key order: T1, T10, T2.
    rec["CVRKScreenObject"] = screen("Screen 1", [tank("T1", [], (1, 2, 3, 4)), tank("T10", ["T10", "T3"],
                                     (5, 6, 7, 8)), tank("T2", [], (9, 10, 11, 12))],
                                     [unit("P101", SLOTS), unit("R1", 2)])
    rec["CVRKGLOBALHarborObject"] = harbor()
    rec["CVRKGLOBALRefineryObject"] = site("RF1")
    rec["CVRKGLOBALDepotObject"] = site("DP1")
    rec["CVRKGLOBALPipelineObject"] = global_pipeline()
    rec["CVRKGLOBALUnitObject"] = global_unit()
    rec["CVRKGLOBALModeObject"] = global_mode()
    rec["CVRKGLOBALCrudeTankObject"] = global_crude_tank()

    rec["CVRKExcelCellObject"] = excel_cell(3, 4, VT_R8, -2.5, "E4")
    rec["CVRKExcelObject"] = excel_grid()

    rec["CVRKReceiveObject"] = receive("R1", ["A", "B"])
    rec["CVRKShutdownObject"] = shutdown("U1")
    rec["CVRKCrdAllocObject"] = crd_alloc()
    rec["CVRKCrdCutsObject"] = crd_cuts()
    rec["CVRKCrdPoolsObject"] = crd_entries("CP1")
    rec["CVRKCrdTanksObject"] = crd_entries("CT1")
    rec["CVRKCrdcutsGroupsObject"] = crdcuts_group(3)
    rec["CVRKCAPSObject"] = caps()
    rec["CVRKForwardCurveObject"] = forward_curve()
    rec["CVRKTabuObject"] = tabu()
    rec["CVRKCaseObject"] = case_record()
    rec["CVRKCrudeMix_CrudeObject"] = crude_constraint()
    rec["CVRKCrudeMix_CutObject"] = cut_constraint()
    rec["CVRKCrudeMix_CutPropertyObject"] = cut_property_constraint()
    rec["CVRKNODECrudeTankObject"] = node_crude_tank("TK9")
    rec["CVRKNODEModeObject"] = node_mode("M9")
    rec["CVRKNODEUnitObject"] = node_unit("U9")
    rec["CVRKNODEPoolObject"] = node_pool("POOL9")
    rec["CVRKMischungObject"] = mischung()
    linefill_entries = [linefill_data("LF9"), linefill_data("LINEFILL-ID-OF-25-CHARS")]
    rec["CVRKLinefillObject"] = linefill_bytes(linefill_entries[0])
    rec["CVRKLinefillObject.long"] = linefill_bytes(linefill_entries[1])
    ship_entry = ship_data("S9-WITH-A-LONG-ID", 3)
    rec["CVRKShipObject"] = ship_bytes(ship_entry)
    rec["CVRKNODEPipelineObject"] = node_pipeline("PL9")
    node_entry = node()
    rec["CVRKNODEObject"] = node_entry

    rec["CRecipeStruct"] = recipe()
    rec["CTankRelaxCount"] = tank_relax_count()
    rec["CQrQuality"] = qr_quality()
    rec["CVRKPrStreamObject"] = pr_key_row()
    rec["CVRKPrUnitObject"] = pr_key_row()
    rec["CVRKPrUnitOperationMaterialObject"] = pr_unit_operation_material()
    rec["CVRKPrInventoryObject"] = pr_inventory()
    rec["CVRKPrModelObject"] = pr_model()
    rec["CVRKPrPeriodObject"] = pr_period()
    rec["CVRKDefaultObject"] = default_record(4, default_entries(4))

    for name, data in rec.items():
        write(RECORDS, name + ".bin", data)

    # Records that come back in another form.
    write(RECORDS, "CStrmIdObject.wide.bin", i32(0) + cstr("CRD") + wide_cstr("Crude \u00e9"))
    write(RECORDS, "CStrmIdObject.wide.stored.bin", i32(0) + cstr("CRD") + cstr("Crude \u00e9"))
    schema0 = dict(material, quality=[])
    write(RECORDS, "CVRKMaterialObject.schema0.bin", material_record(schema0, schema=0, ignored_flag=1))
    write(RECORDS, "CVRKMaterialObject.schema0.stored.bin", material_record(schema0, schema=1))
    write(RECORDS, "CVRKMaterialObject.step13.bin", material_record(material, step13=([1.5, 2.5], [3.5])))
    write(RECORDS, "CVRKMaterialObject.step13.stored.bin", rec["CVRKMaterialObject"])

    write(RECORDS, "CVRKExcelCellObject.v0.bin", excel_cell(3, 4, VT_BSTR, "old", "", version=0))
    write(RECORDS, "CVRKExcelCellObject.v0.stored.bin",
          excel_cell(3, 4, VT_BSTR, "old", "", attrs=(0xEFDD, 1, 7, 3, 0, 0, 0, 0)))

    # Older network records: a mode without its Crdcuts groups, a node without
    # its PGUESS entries; stored again they take the current version.
    saved = V.n
    write(RECORDS, "CVRKNODEModeObject.v0.bin", node_mode("M0", version=0))
    V.n = saved
    write(RECORDS, "CVRKNODEModeObject.v0.stored.bin", node_mode("M0", version=1)["bytes"][:-(4 + 4 + len(crdcuts_group(2)["bytes"]))] + i32(0))
    V.n = saved
    write(RECORDS, "CVRKNODEObject.v0.bin", node(version=0))
    V.n = saved
    write(RECORDS, "CVRKNODEObject.v0.stored.bin", node(version=1)["bytes"][:-(4 + len(tv("PG1", 0.0, "g")["bytes"]))] + i32(0))

    seeds = {"node": ["CVRKNODEObject", "CVRKNODEObject.v0"],
             "material": ["CVRKMaterialObject", "CVRKMaterialObject.schema0"],
             "screen": ["CVRKScreenObject"], "inputtables": ["CSX_Tables"]}
    for target, names in seeds.items():
        for name in names:
            with open(os.path.join(RECORDS, name + ".bin"), "rb") as f:
                write(os.path.join(HERE, "fuzz", target), "seed-" + name + ".bin", f.read())

    # The default record's eight kinds: one record each and their lines.
    lines = []
    for kind in range(1, 9):
        entries = default_entries(kind)
        write(RECORDS, "CVRKDefaultObject.kind%d.bin" % kind, default_record(kind, entries))
        lines.append(default_line(kind, entries, "> "))
    write(DUMPS, "CVRKDefaultObject.txt", "".join(lines))

    periods = ["", "P1", "P2", "P3"]
    write(DUMPS, "CVRKShipObject.txt", ship_table(ship_entry, "  ", 3, periods, False))
    write(DUMPS, "CVRKShipObject.regions.txt", ship_table(ship_entry, "  ", 3, periods, True))
    write(DUMPS, "CVRKLinefillObject.txt", linefill_table(linefill_entries))
    sums = (11.5, 12.25, 13.125)
    write(DUMPS, "CVRKMaterialObject.txt", material_dump(material, "  ", False, periods, sums))
    write(DUMPS, "CVRKMaterialObject.regions.txt", material_dump(material, "   ", True, periods, sums))
    names = ["P0", "P1", "P2"]
    write(DUMPS, "CVRKNODEObject.txt", node_dump(node_entry, "  ", 1, names, False))
    write(DUMPS, "CVRKNODEObject.regions.txt", node_dump(node_entry, " > ", 1, names, True))


if __name__ == "__main__":
    main()
