#!/usr/bin/env python3
"""Writes a workbook with one sheet, COMBINE, for the structure generation of
the scheduling example: a model with an enabled COMBINE table may have its
schedule structure generated. The sheet is a bare .xlsx package (inline
texts, numbers), as the program's workbook reader reads it.
Usage: make_combine.py <workbook path>
"""
import sys
import zipfile
from xml.sax.saxutils import escape

ROWS = [["ROWNAMES", "TEXT", "GROUP"], ["SCDU", "Crude unit", 1], ["SRFM", "Reformer", 1]]
NS = "http://schemas.openxmlformats.org/"


def sheet_xml(rows):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="%sspreadsheetml/2006/main"><sheetData>' % NS]
    for r, row in enumerate(rows, start=1):
        out.append('<row r="%d">' % r)
        for c, value in enumerate(row):
            ref = "%s%d" % (chr(65 + c), r)
            if isinstance(value, str):
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value)))
            else:
                out.append('<c r="%s"><v>%r</v></c>' % (ref, value))
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def main(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Types xmlns="%spackage/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>' % NS)
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % (NS, NS))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<workbook xmlns="%sspreadsheetml/2006/main" xmlns:r="%sofficeDocument/2006/relationships">'
                   '<sheets><sheet name="COMBINE" sheetId="1" r:id="rId1"/></sheets></workbook>' % (NS, NS))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/worksheet" '
                   'Target="worksheets/sheet1.xml"/></Relationships>' % (NS, NS))
        z.writestr("xl/worksheets/sheet1.xml", sheet_xml(ROWS))


if __name__ == "__main__":
    main(sys.argv[1])
