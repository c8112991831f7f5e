#!/usr/bin/env python3
"""Makes examples/Crude from examples/Refinery: the same refinery whose crude
unit is described by the crude tables instead of the submodel SCDU.

SCDU's columns are the crudes LCR and HCR: +1 in the crude's own VBAL row,
the cut yields negative in the cuts' VBAL rows, 1 in CCAPCDU, the utilities
and the operating cost. Crude.xlsx gets
- CRDDISTL: the crude unit CDU (its submodel is S + CDU, SCDU, which SUBMODS
  lists as before), its atmospheric tower 1;
- CRDCUTS: the cuts, SCDU's yield rows in their order, all atmospheric
  (TYPE 1);
- ASSAYS: per crude the yields (positive, VBAL + cut), summing to 1: the part
  of the charge SCDU's yields leave out is counted in the residue; and SCDU's
  other rows (UBAL, OBJFN) as they stand; the crude's feed row and CCAPCDU are
  what the generation writes for every crude unit.
The other workbooks are copied as they are, and QuorModel.qorx lists the three
tables in place of SCDU, so both models have the same LP but for the residue
yields.
Standard library only. Arguments: the Refinery folder and the folder to
write (default: next to this script).
"""
import os
import re
import shutil
import sys
import zipfile
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def column_index(ref):
    letters = re.match(r"[A-Z]+", ref).group(0)
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def read_sheet(path, name):
    """The sheet's rows as lists of cells (text, number or None)."""
    with zipfile.ZipFile(path) as z:
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
                shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
        book = ET.fromstring(z.read("xl/workbook.xml"))
        rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
        target = None
        for sheet in book.find("m:sheets", NS):
            if sheet.get("name") == name:
                rid = sheet.get(REL)
                for rel in rels:
                    if rel.get("Id") == rid:
                        target = rel.get("Target")
        if target is None:
            raise SystemExit("%s has no sheet %s" % (path, name))
        data = ET.fromstring(z.read("xl/" + target.lstrip("/").replace("xl/", "", 1)))
    rows = []
    for row in data.find("m:sheetData", NS):
        cells = []
        for c in row.findall("m:c", NS):
            k = column_index(c.get("r"))
            while len(cells) <= k:
                cells.append(None)
            kind = c.get("t")
            if kind == "s":
                cells[k] = shared[int(c.find("m:v", NS).text)]
            elif kind == "inlineStr":
                cells[k] = "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))
            elif c.find("m:v", NS) is not None:
                cells[k] = float(c.find("m:v", NS).text)
        rows.append(cells)
    return rows


def column_name(k):
    name = ""
    k += 1
    while k:
        k, r = divmod(k - 1, 26)
        name = chr(65 + r) + name
    return name


def write_book(path, sheets):
    """A minimal xlsx workbook: inline strings, numbers and (formula, value) pairs."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   + "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
                             'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1)
                             for i in range(len(sheets)))
                   + "</Types>")
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                   + "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (escape(n), i + 1, i + 1)
                             for i, (n, _) in enumerate(sheets))
                   + "</sheets></workbook>")
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   + "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/'
                             '2006/relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1)
                             for i in range(len(sheets)))
                   + "</Relationships>")
        for i, (_, rows) in enumerate(sheets):
            out = ['<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
            for r, row in enumerate(rows):
                out.append('<row r="%d">' % (r + 1))
                for k, v in enumerate(row):
                    ref = "%s%d" % (column_name(k), r + 1)
                    if v is None:
                        continue
                    if isinstance(v, tuple):  # (formula, its value)
                        out.append('<c r="%s"><f>%s</f><v>%r</v></c>' % (ref, escape(v[0]), float(v[1])))
                    elif isinstance(v, str):
                        out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(v)))
                    else:
                        out.append('<c r="%s"><v>%r</v></c>' % (ref, float(v)))
                out.append("</row>")
            out.append("</sheetData></worksheet>")
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), "".join(out))


def crude_tables(scdu):
    header = scdu[0]
    crudes = [c for c in header[2:] if c]
    body = [row + [None] * (len(header) - len(row)) for row in scdu[1:] if row and row[0]]
    cuts, assay = [], []
    for row in body:
        name, text, values = row[0], row[1] or "", row[2:2 + len(crudes)]
        if name.startswith("VBAL") and name[4:] in crudes:
            continue  # the crude's feed row
        if name == "CCAPCDU":
            continue  # the crude unit's capacity row
        if name.startswith("VBAL"):
            cuts.append([name[4:], text, 1])
            assay.append([name, text] + [None if v is None else -v for v in values])
        else:
            assay.append([name, text] + values)
    # An assay accounts for the whole charge: what SCDU's yields leave out
    # (its loss) is counted in the last cut, the residue.
    yields = [row for row in assay if row[0].startswith("VBAL")]
    for k in range(len(crudes)):
        total = sum(row[2 + k] or 0 for row in yields)
        if total < 1:
            yields[-1][2 + k] = round((yields[-1][2 + k] or 0) + 1 - total, 9)
    return [
        ("CRDDISTL", [["ROWNAMES", "TEXT", "CDU"], ["ATMTWR", "Atmospheric tower", 1]]),
        ("CRDCUTS", [["ROWNAMES", "TEXT", "TYPE"]] + cuts),
        ("ASSAYS", [["ROWNAMES", "TEXT"] + crudes] + assay),
    ]


def model_file(source):
    text = open(source, encoding="utf-8").read()
    scdu = re.search(r"\s*<Table>\s*<Name>SCDU</Name>.*?</Table>", text, re.S)
    entry = ("\n    <Table>\n      <Name>%s</Name>\n      <File>Crude.xlsx[%s]</File>\n"
             "      <Enabled>1</Enabled>\n      <TableType>%d</TableType>\n    </Table>")
    tables = "".join(entry % (n, n, k) for n, k in (("CRDDISTL", 4), ("CRDCUTS", 4), ("ASSAYS", 2)))
    return text[:scdu.start()] + tables + text[scdu.end():]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    refinery = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "Refinery")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "Crude")
    os.makedirs(out, exist_ok=True)
    for book in ("Refinery.xlsx", "Submodels.xlsx", "Blending.xlsx", "Cases.xlsx"):
        shutil.copyfile(os.path.join(refinery, book), os.path.join(out, book))
    write_book(os.path.join(out, "Crude.xlsx"),
               crude_tables(read_sheet(os.path.join(refinery, "Submodels.xlsx"), "SCDU")))
    with open(os.path.join(out, "QuorModel.qorx"), "w", encoding="utf-8", newline="") as f:
        f.write(model_file(os.path.join(refinery, "QuorModel.qorx")))


if __name__ == "__main__":
    main()
