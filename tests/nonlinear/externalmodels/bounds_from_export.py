#!/usr/bin/env python3
"""Reads the sheet "External Model Data" of an external model's export (an
.xlsx workbook, read with the standard library alone) and prints the
internal names of the variables outside their operational bounds or at one,
one a line, each with "outside" or "at":

  bounds_from_export.py WORKBOOK

A variable's value is its calculated value (column 12). Outside: beyond a
bound by more than max(1e-6, 1e-6 x bound). At a bound: within a relative
1e-6 (at least 1e-6) of one, never for a value of 0 or when both bounds are
the same. An empty bound cell is no bound.
"""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}


def sheet_cells(path, name):
    with zipfile.ZipFile(path) as z:
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
                strings.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
        book = ET.fromstring(z.read("xl/workbook.xml"))
        rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
        target = None
        for sheet in book.find("m:sheets", NS):
            if sheet.get("name") == name:
                rid = sheet.get("{%s}id" % NS["r"])
                for rel in rels:
                    if rel.get("Id") == rid:
                        target = rel.get("Target")
        if target is None:
            raise SystemExit("no sheet " + name)
        target = target.lstrip("/")
        if not target.startswith("xl/"):
            target = "xl/" + target
        cells = {}
        for c in ET.fromstring(z.read(target)).iter("{%s}c" % NS["m"]):
            m = re.match(r"([A-Z]+)(\d+)", c.get("r"))
            column = 0
            for ch in m.group(1):
                column = column * 26 + ord(ch) - 64
            at = (int(m.group(2)) - 1, column - 1)
            kind = c.get("t")
            v = c.find("m:v", NS)
            if kind == "s":
                cells[at] = strings[int(v.text)]
            elif kind == "inlineStr":
                cells[at] = "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))
            elif v is not None:
                cells[at] = float(v.text)
        return cells


def main():
    cells = sheet_cells(sys.argv[1], "External Model Data")
    rows = sorted({r for r, _ in cells})
    in_variables = False
    for r in rows:
        first = cells.get((r, 0))
        if first == "Internal Name":
            in_variables = cells.get((r, 12)) == "Calculated Value"
            continue
        if not in_variables or not isinstance(first, str) or first.startswith("*"):
            continue
        low, high, value = cells.get((r, 7)), cells.get((r, 8)), cells.get((r, 12))
        if value is None:
            continue
        tol = lambda b: max(1e-6, b * 1e-6)
        if (high is not None and value > high + tol(high)) or (low is not None and value < low - tol(low)):
            print(first, "outside")
        elif value != 0 and low != high and any(
                b is not None and abs(value - b) <= max(1e-6, b * 1e-6) for b in (low, high)):
            print(first, "at")


if __name__ == "__main__":
    main()
