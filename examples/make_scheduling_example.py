#!/usr/bin/env python3
"""Makes examples/Scheduling from examples/Periodic: the periodic model with
the scheduling tables in a workbook of their own (Scheduling.xlsx), listed in
the model file, and the schedule's model structure MODEL.Txt.

Only the standard library: the workbook is written as a bare .xlsx package
(inline texts, numbers), which the program's workbook reader reads.
Usage: make_scheduling_example.py [target folder] (default: next to itself).
"""
import os
import re
import shutil
import sys
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

# 2025-01-01, the first period's start date of the periodic model, as a
# spreadsheet day number. The periods are 31, 28 and 31 days long.
START = 45658


def day(d):
    """A date cell d days after the schedule start."""
    return START + d


# Tables of the periodic model written again. The submodels of the two
# scheduled units are in the scheduling layout: each
# column of a unit is one of its modes, named by its time slice (mode letter
# and slice), so that the plan says how long each mode runs. The crude unit
# runs light (A) or heavy (B) crude cuts; the reformer has one mode.
SUBMODELS = {
    # The periodic model's periods without the integer solve of February.
    "PERIODS": [
        ["ROWNAMES", "TEXT", "LEN", "PVF", "StartDate", "MIP"],
        ["1", "January 2025", 31, 1, START, 0],
        ["2", "February", 28, 0.99, START + 31, 0],
        ["3", "March", 31, 0.98, START + 59, 0],
    ],
    # Diesel is sold by volume, as every stream of the schedule is kept.
    "SELL": [
        ["ROWNAMES", "TEXT", "PRICE", "PRICE2", "MIN", "MAX"],
        ["GSL", "Gasoline", 90, 95, None, None],
        ["DSL", "Diesel", 85, None, None, None],
        ["FOL", "Fuel oil", 50, None, None, None],
    ],
    # The tanks' limits without closing targets: the plan keeps every tank
    # inside its limits by its own flows.
    "PINV": [
        ["ROWNAMES", "TEXT", "OPEN", "MIN", "MAX", "HCOST"],
        ["DSL", "Diesel tank", 100, 50, 400, 0.2],
        ["ANS", "Crude tank", 0, 0, 5000, 0.1],
    ],
    # The crude unit's time and the reformer's, each at most the whole
    # period (1), beside the periodic model's capacities.
    "CAPS": [
        ["ROWNAMES", "TEXT", "MIN", "MAX", "MAX2"],
        ["CCDU", "Crude unit", None, 80, 60],
        ["CRFM", "Reformer", None, 15, None],
        ["CTCD", "Crude unit time", None, 1, None],
        ["CTRF", "Reformer time", None, 1, None],
    ],
    # Each mode has its time slice column (CA1, CB1: the share of the period
    # the mode runs) and its throughput column (TA1, TB1: the feed per day),
    # which the mode's rate limits to its share of the period.
    "SCDU": [
        ["ROWNAMES", "TEXT", "CA1", "CB1", "TA1", "TB1"],
        ["VBALANS", "feed", None, None, 1, 1],
        ["VBALLNA", "light naphtha", None, None, -0.3, -0.25],
        ["VBALHNA", "heavy naphtha", None, None, -0.2, -0.15],
        ["VBALDSL", "distillate", None, None, -0.3, -0.3],
        ["VBALRES", "residue", None, None, -0.2, -0.3],
        ["CCAPCDU", "capacity", None, None, 1, 1],
        ["CCAPTCD", "time", 1, 1, None, None],
        ["LRATCDA", "rate in mode A", -80, None, 1, None],
        ["LRATCDB", "rate in mode B", None, -80, None, 1],
        ["UBALPOW", "power", None, None, 0.1, 0.1],
        ["OBJFN", "operating cost", None, None, -0.5, -0.4],
    ],
    # The periodic model's blend properties with the fuel oil pool's
    # specific gravity: the schedule reports its blends by weight as well.
    "BLNPROP": [
        ["ROWNAMES", "TEXT", "SPG", "RON", "SUL", "VIS"],
        ["LNA", "light naphtha", 0.66, 70, 0.02, None],
        ["LNA2", "light naphtha in February", None, 72, None, None],
        ["RFT", "reformate", 0.78, 98, 0.001, None],
        ["RES", "residue", 0.95, None, 3.5, 40],
        ["DSL", "distillate", 0.85, None, 0.3, 5],
        ["CUT", "cutter stock", 0.88, None, 1, 12],
        ["FPL", "fuel oil pool", 0.93, None, None, None],
    ],
    "SRFM": [
        ["ROWNAMES", "TEXT", "CA1", "TA1"],
        ["VBALHNA", "feed", None, 1],
        ["VBALRFT", "reformate", None, -0.85],
        ["CCAPRFM", "capacity", None, 1],
        ["CCAPTRF", "time", 1, None],
        ["LRATRFA", "rate in mode A", -15, 1],
        ["UBALPOW", "power", None, 2],
        ["OBJFN", "operating cost", None, -1],
    ],
}

# The scheduling tables, each a list of rows; None is an empty cell.
TABLES = {
    # Two crude cargoes, each crossing a period end, shared between the two
    # crude tanks T01 and T02 (the amounts the tanks are planned to take).
    # 50 an hour is 1200 a day: the first lands on day 29 for 3 days (2 in
    # January, 1 in February), the second at noon of day 58 for 2.5 days
    # (half a day in February, 2 in March).
    "RECEIVE": [
        ["Code", "Date", "Amount", "Rate", "T01", "T02"],
        ["ANS", day(29), 3600, 50, 2000, 1600],
        ["ANS", day(58.5), 2880, 50, 1440, 1440],
    ],
    # Diesel liftings: 500 at 25 an hour from 18:00 on day 35 (in February)
    # and 700 at 25 an hour from noon on day 80 (in March).
    "SHIP": [
        ["Code", "Date", "Amount", "Rate", "Price"],
        ["DSL", day(35.75), 500, 25, 85],
        ["DSL", day(80.5), 700, 25, 85],
    ],
    # Gasoline is sold on working days only.
    "NOTDAILY": [["ROWNAMES", "TEXT"], ["GSL", "Gasoline"]],
    "HOLIDAYS": [["Date"], [day(0)], [day(45)]],
    # The crude unit runs in two modes, A (light) and B (heavy); the
    # reformer in one.
    "SEQUENCE": [
        ["TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch"],
        ["SCDUCA1", 0, 0, 80, 1],
        ["SCDUCB1", None, 0, 80, 1],
        ["SRFMCA1", 0, 0, 15, 1],
    ],
    "TRNSTIME": [["Unit", "FromMode", "ToMode", "Hours"], ["SCDU", "A", "B", 4], ["SCDU", "B", "A", 6]],
    # A transfer line between the two crude tanks.
    "TNK2TNK": [["Line", "TankFrom", "TankTo", "Rate", "MinHours", "Description"],
                ["L1", "T01", "T02", 20, 2, "Crude tank to tank"]],
    "BLNCAP": [["ROWNAMES", "TEXT", "MIN", "MAX"], ["GSL", "Gasoline blender", 0, 60]],
    # The reformer stops for one day in February.
    "SHUTDOWN": [["Unit", "Date", "Days"], ["SRFM", day(40), 1]],
}

MODEL_TXT = """0  Refinery
   1  SCDU
      Crude unit
      2  A
      S  light
         C  SCDUCA1
         T  SCDUTA1
         I  VBALANS SCDUTA1
         O  VBALLNA SCDUTA1
         O  VBALHNA SCDUTA1
         O  VBALRES SCDUTA1
      2  B
      S  heavy
         C  SCDUCB1
         T  SCDUTB1
         I  VBALANS SCDUTB1
         O  VBALLNA SCDUTB1
         O  VBALHNA SCDUTB1
         O  VBALRES SCDUTB1
   1  SRFM
      Reformer
      2  A
      S  normal
         C  SRFMCA1
         T  SRFMTA1
         I  VBALHNA SRFMTA1
         O  VBALRFT SRFMTA1
   T VBALANS
   T VBALDSL
   T VBALHNA
   T VBALLNA
   T VBALRES

"""


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name


def sheet_xml(rows):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, row in enumerate(rows, start=1):
        out.append('<row r="%d">' % r)
        for c, value in enumerate(row):
            if value is None:
                continue
            ref = "%s%d" % (column_name(c), r)
            if isinstance(value, str):
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value)))
            else:
                out.append('<c r="%s"><v>%r</v></c>' % (ref, value))
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def write_workbook(path, tables):
    names = list(tables)
    ns = "http://schemas.openxmlformats.org/"
    # Fixed entry dates, so that the same tables give the same file.
    class Package(zipfile.ZipFile):
        def writestr(self, name, data):
            info = zipfile.ZipInfo(name, date_time=(2025, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            super().writestr(info, data)

    with Package(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Types xmlns="%spackage/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' % ns
                   + "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
                             'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1)
                             for i in range(len(names)))
                   + "</Types>")
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % (ns, ns))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<workbook xmlns="%sspreadsheetml/2006/main" xmlns:r="%sofficeDocument/2006/relationships">'
                   '<sheets>' % (ns, ns)
                   + "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                             for i, n in enumerate(names))
                   + "</sheets></workbook>")
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="%spackage/2006/relationships">' % ns
                   + "".join('<Relationship Id="rId%d" Type="%sofficeDocument/2006/relationships/worksheet" '
                             'Target="worksheets/sheet%d.xml"/>' % (i + 1, ns, i + 1) for i in range(len(names)))
                   + "</Relationships>")
        for i, n in enumerate(names):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), sheet_xml(tables[n]))


def table_kind(name):
    return 8 if name in ("RECEIVE", "SHIP") else 12


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "Scheduling")
    source = os.path.join(HERE, "Periodic")
    os.makedirs(target, exist_ok=True)
    shutil.copyfile(os.path.join(source, "Periodic.xlsx"), os.path.join(target, "Periodic.xlsx"))
    write_workbook(os.path.join(target, "Scheduling.xlsx"), dict(SUBMODELS, **TABLES))
    with open(os.path.join(source, "QuorModel.qorx"), encoding="utf-8") as f:
        model = f.read()
    for name in SUBMODELS:
        model, count = re.subn(r"Periodic\.xlsx\[%s\]" % name, "Scheduling.xlsx[%s]" % name, model)
        if count != 1:
            sys.exit("no table %s in the periodic model file" % name)
    entries = "".join("    <Table>\n      <Name>%s</Name>\n      <File>Scheduling.xlsx[%s]</File>\n"
                      "      <Enabled>1</Enabled>\n      <TableType>%d</TableType>\n    </Table>\n"
                      % (n, n, table_kind(n)) for n in TABLES)
    model, count = re.subn(r"(\s*)</Tables>", "\n" + entries.rstrip("\n") + r"\1</Tables>", model, count=1)
    if count != 1:
        sys.exit("no table list in the periodic model file")
    # The schedule reads the solved matrix from the matrix dump (mpsbcd.mps).
    setting = "    <Setting>\n      <Name>CreateMPSBCDOn</Name>\n      <Value>1</Value>\n    </Setting>\n"
    model, count = re.subn(r"(\s*)</Settings>", "\n" + setting.rstrip("\n") + r"\1</Settings>", model, count=1)
    if count != 1:
        sys.exit("no settings in the periodic model file")
    with open(os.path.join(target, "QuorModel.qorx"), "w", encoding="utf-8", newline="") as f:
        f.write(model)
    with open(os.path.join(target, "MODEL.Txt"), "w", encoding="ascii", newline="") as f:
        f.write(MODEL_TXT)


if __name__ == "__main__":
    main()
