#!/usr/bin/python3
"""Writes the damaged copies of the Refinery example's workbooks that the
console tests run: each is the example's workbook with one cell's XML
changed, as a hand edit or another program could leave it. Run it in this
folder."""
import os
import zipfile

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', '..',
                       'examples', 'Refinery')
SHEET = 'xl/worksheets/sheet1.xml'

FIXTURES = [
    # CASE 2 gives the COST of HCR as NaN.
    ('Cases-nan.xlsx', 'Cases.xlsx', '<v>76</v>', '<v>NaN</v>'),
    # CASE 2 gives the COST of HCR as 1e35, beyond the range of the tables.
    ('Cases-big.xlsx', 'Cases.xlsx', '<v>76</v>', '<v>1e35</v>'),
    # CASE 2 changes the COST of XYZ, a stream the BUY table does not hold.
    ('Cases-nostream.xlsx', 'Cases.xlsx', '<t>HCR</t>', '<t>XYZ</t>'),
    # BUY: the MIN of HCR (200) above its MAX (100).
    ('Refinery-minmax.xlsx', 'Refinery.xlsx', '<v>20</v>', '<v>200</v>'),
    # BUY: the row of HCR without its row name.
    ('Refinery-nokey.xlsx', 'Refinery.xlsx', '<t>HCR</t>', '<t></t>'),
]

for name, book, old, new in FIXTURES:
    with zipfile.ZipFile(os.path.join(EXAMPLE, book)) as source, \
            zipfile.ZipFile(name, 'w', zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == SHEET:
                text = data.decode('utf-8')
                assert old in text, (name, old)
                data = text.replace(old, new, 1).encode('utf-8')
            target.writestr(item, data)
