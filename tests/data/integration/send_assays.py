"""The assay libraries Send Assays hands over, read from a model's workbook.

send_assays.py WORKBOOK MODEL_NAME

Reads the sheets CRDDISTL and ASSAYS with openpyxl and prints, for each crude
unit column of CRDDISTL, one library of the unit's crudes (the crude columns
of ASSAYS) by the fixed-width tag rules:
  library|NAME|DESCRIPTION|SOURCE|TABLES
  crude|NAME|DESCRIPTION
  cut|NAME|DESCRIPTION
  property|NAME|DESCRIPTION|VALUE
A row's cut tag is its last three characters when it has 7 or 8 of them,
else empty; a row whose name begins with V, W, D or I opens its cut (once per
crude) and takes every row of that cut that has a value as a property, named
VOL (V), WGT (W), the basis so far or DEF (D), or the three characters after
the I.
"""
import sys

import openpyxl

workbook, model = sys.argv[1], sys.argv[2]
book = openpyxl.load_workbook(workbook, data_only=True)


def rows_of(sheet):
    rows = list(book[sheet].iter_rows(values_only=True))
    return [str(c) for c in rows[0]], rows[1:]


def cut_tag(name):
    return name[-3:] if len(name) in (7, 8) else ""


basis = 999


def property_tag(name):
    global basis
    first = name[:1]
    if first == "V":
        basis = 1
        return "VOL"
    if first == "W":
        basis = 0
        return "WGT"
    if first == "D":
        return {0: "WGT", 1: "VOL"}.get(basis, "DEF")
    if first == "I":
        return name[1:4]
    return ""


units_header, _ = rows_of("CRDDISTL")
units = [c for c in units_header if c.upper() not in ("ROWNAMES", "TEXT")]
header, assays = rows_of("ASSAYS")
text_at = header.index("TEXT")
names = [str(r[0]) for r in assays]
for unit in units:
    library = f"{model} {unit} Assays"
    print(f"library|{library}|{library} Desc|QUOR {model}|ZASS{unit}")
    for column, crude in enumerate(header):
        if crude.upper() in ("ROWNAMES", "TEXT"):
            continue
        print(f"crude|{crude}|{crude} Desc")
        seen = set()
        for r, name in enumerate(names):
            tag = cut_tag(name)
            if tag in seen:
                continue
            seen.add(tag)
            if name[:1] not in ("V", "W", "D", "I"):
                continue
            print(f"cut|{tag}|{assays[r][text_at]}")
            for r2, name2 in enumerate(names):
                value = assays[r2][column]
                if cut_tag(name2) == tag and name2[:1] in ("V", "W", "D", "I") and value is not None:
                    print(f"property|{property_tag(name2)}|{assays[r2][text_at]}|{float(value)!r}")
