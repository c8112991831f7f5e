#!/usr/bin/python3
# Writes the wizard's fixture workbooks as flat OpenDocument sheets and has
# LibreOffice save them as .xlsx (python3 make-fixtures.py [name...], soffice
# on PATH; without names every workbook).
# Formula cells carry their computed value, so the workbook's cached results
# are right whether or not LibreOffice recalculates on loading.
import os, subprocess, sys, tempfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

def cell(v):
    if v is None:
        return '<table:table-cell/>'
    if isinstance(v, tuple):  # (formula, value)
        f, x = v
        return ('<table:table-cell table:formula="of:=%s" office:value-type="float" office:value="%s">'
                '<text:p>%s</text:p></table:table-cell>' % (escape(f), x, x))
    if isinstance(v, (int, float)):
        return ('<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p>'
                '</table:table-cell>' % (v, v))
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)

def sheet(name, rows):
    out = ['<table:table table:name="%s">' % name]
    for r in rows:
        out.append('<table:table-row>' + ''.join(cell(v) for v in r) + '</table:table-row>')
    out.append('</table:table>')
    return '\n'.join(out)

def document(sheets):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:body><office:spreadsheet>\n' + '\n'.join(sheet(n, r) for n, r in sheets) +
            '\n</office:spreadsheet></office:body></office:document>\n')

# A periodic model's supply and demand tables: two periods coded 1 and 2.
SUPPLY = [
    ('PERIODS', [
        ['ROWNAMES', 'TEXT', 'LEN', 'PVF'],
        ['1', 'January', 31, None],
        ['2', 'February', ('[.C2]-3', 28), 0.9],
    ]),
    ('BUY', [
        ['ROWNAMES', 'TEXT', 'COST', 'MIN', 'MIN1', 'MIN2', 'PRICE', 'COST2', 'text'],
        ['HCR', 'Heavy crude', 76, 1, 2, 3, 99, ('[.C2]+1', 77), 5],
        ['*LCR', 'commented out', 80, None, None, None, None, None, None],
        ['URC', 'Urals', 60, None, None, None, None, None, None],
        ['LCR', None, ('[.C2]*2', 152), None, None, 4, None, None, None],
    ]),
    ('SELL', [
        ['ROWNAMES', 'TEXT', 'PRICE', 'COST', 'VPRICE1', 'MAX'],
        ['PGS', 'Premium gasoline', 120, 7, 118, 50],
        [None, 'no name', 1, None, None, None],
        ['PGS', 'second PGS', None, None, None, None],
    ]),
    ('DEMAND', [
        ['ROWNAMES', 'TEXT', 'PRICE'],
        ['D1', 'demand one', 10],
    ]),
    ('DEMALLOC', [
        ['ROWNAMES', 'COST'],
        ['A1', 1],
    ]),
    ('UTILBUY', [
        ['ROWNAMES'],
        ['KWH'],
    ]),
    ('SUBMODS', [
        ['ROWNAMES', 'TEXT', 'REPORT', 'COMBINE'],
        ['SCD1', 'Crude unit', None, 2.7],
        ['SCD2', 'Reformer', 0.5, -2.7],
        ['SCD3', 'Cracker', 0, None],
    ]),
    ('BLENDS', [
        ['ROWNAMES', 'TEXT', 'SPEC', 'FORM'],
        ['PGS', 'Premium', 1, None],
        ['RGS', 'Regular', 1, 'x'],
    ]),
]

# The recursion, crude, blending and stream tables.
TABLES = [
    ('PGUESS', [
        ['ROWNAMES', 'TEXT', 'SUL', 'API'],
        ['PCD1', 'first pool', 1.5, ('[.C2]*2', 3)],
        [None, None, 0.5, None],
    ]),
    ('SCALE', [
        ['ROWNAMES', 'TEXT', 'SCALE', 'ATOL', 'RTOL'],
        ['SUL', 'sulphur', 1, 0.01, None],
        ['API', 'gravity', None, ('[.D2]*2', 0.02), 0.5],
    ]),
    ('PINV', [
        ['ROWNAMES', 'TEXT', 'MIN', 'MAX', 'OPEN'],
        ['NAP', 'Naphtha tank', 1, 100, ('[.C2]*10', 10)],
    ]),
    ('CRDCUTS', [
        ['ROWNAMES', 'TEXT', 'TYPE1', 'TYPE', 'CD1', 'CD2'],
        ['N1A', 'Naphtha', 'x', 'y', 1, 2],
        ['G1A', 'Gas oil', 'x', 'y', 0, -1],
    ]),
    ('CRDCUTSATM', [
        ['ROWNAMES', 'TEXT', 'TYPE', 'ATM'],
        ['N1A', 'Naphtha', 'y', 1],
    ]),
    ('CRDCUTSMIXED', [
        ['ROWNAMES', 'TEXT', 'Type', 'CD1'],
        ['N1A', 'Naphtha', 'y', 1],
    ]),
    ('CRDPOOLS', [
        ['ROWNAMES', 'TEXT', 'CD3'],
        ['K1A', 'Kerosene', 2],
    ]),
    ('CRDDISTL', [
        ['ROWNAMES', 'TEXT', 'CD1'],
        ['ESTNAP', 'naphtha one', 1],
        ['ESTNAP', 'naphtha two', 2],
        ['EST', 'short', 1],
        ['ESTABCDE', 'long', 1],
        ['ESTX', 'no values', None],
    ]),
    ('ASSAYLIB', [
        ['ROWNAMES', 'TEXT'],
        ['ASSAY1', 'Arab light'],
    ]),
    ('ASSAY1', [
        ['ROWNAMES', 'TEXT', 'ARL', 'KUW'],
        ['CCAPCD1', 'Crude unit 1', 1, 1],
        ['YLDNAP', 'naphtha yield', 0.2, 0.25],
    ]),
    ('BLNTARG', [
        ['ROWNAMES', 'TEXT', 'UALL', 'DALL', 'PGS', 'UPGS', 'DPGS', 'XPGS', 'LONGNAME'],
        ['NRON', 'Octane target', 5, None, 92, 1, ('[.E2]/46', 2), 4, 5],
    ]),
    ('BLENDS', [
        ['ROWNAMES', 'TEXT', 'SPEC', 'FORM'],
        ['PGS', 'Premium', 1, None],
        ['RGS', 'Regular', None, 1],
    ]),
    ('SELL', [
        ['ROWNAMES', 'TEXT', 'PRICE', 'MIN'],
        ['PGS', 'Premium gasoline', 120, 5],
        ['RGS', 'Regular gasoline', 110, None],
    ]),
    ('BLNPROP', [
        ['ROWNAMES', 'TEXT', 'RON', 'SUL'],
        ['NAP', 'Naphtha', 70, 0.01],
        ['REF', 'Reformate', ('[.C2]+30', 100), None],
    ]),
    ('BLNMIX', [
        ['ROWNAMES', 'TEXT', 'PGS', 'RGS'],
        ['NAP', 'Naphtha', 1, 1],
        ['REF', 'Reformate', 1, None],
    ]),
    ('BLNSPEC', [
        ['ROWNAMES', 'TEXT', 'PGS', 'RGS'],
        ['NRON', 'Octane minimum', 95, 91],
        ['XSUL', 'Sulphur maximum', 0.01, 0.05],
    ]),
    ('SCD1', [
        ['ROWNAMES', 'TEXT', 'CD1'],
        ['RBALABC', 'skipped: crude unit', 1],
    ]),
    ('SFCC', [
        ['ROWNAMES', 'TEXT', 'A', 'B'],
        ['RBALABC', 'first ABC', 1, None],
        ['RBALAB', 'six characters', 1, None],
        ['RXYZABC', 'a property', 1, None],
        ['WBALNAP', 'naphtha', 1, None],
        ['UBALSTM', 'steam', 3, 4],
        ['CCAPFCC', 'FCC capacity', 1, None],
    ]),
    ('SREF', [
        ['ROWNAMES', 'TEXT', 'C'],
        ['RBALABC', None, 2],
        ['WBALNAP', 'second naphtha', 1],
    ]),
    ('CAPS', [
        ['ROWNAMES', 'MIN', 'MAX'],
        ['CCAPCD1', 0, 100],
    ]),
    ('ROWS', [
        ['ROWNAMES', 'TEXT', 'X'],
        ['RBALNAP', 'naphtha row', None],
        ['CCAPCD1', 'crude unit row', None],
        ['EBALNAP', 'passed over', None],
    ]),
    # A text outside Windows-1252.
    ('SELLINTL', [
        ['ROWNAMES', 'TEXT', 'PRICE'],
        ['PGS', 'Benzin \u03a9mega', 120],
    ]),
    # A global model and the tables of its local models.
    ('MARKETS', [
        ['ROWNAMES', 'TEXT'],
        ['M1', 'Market one'],
    ]),
    ('MODELS', [
        ['ROWNAMES', 'TEXT'],
        ['A', 'LOCALA'],
        ['B', 'LOCALB'],
        ['C', 'LOCALC'],
    ]),
    ('GROUPS', [
        ['ROWNAMES', 'TEXT'],
        ['G0', 'global group'],
    ]),
    ('LGROUPS', [
        ['ROWNAMES', 'TEXT'],
        ['G1', 'group one'],
    ]),
    ('LBUY', [
        ['ROWNAMES', 'TEXT', 'COST', 'MIN'],
        ['ANS', 'Alaska north slope', 10, 1],
    ]),
    ('LSELL', [
        ['ROWNAMES', 'TEXT', 'PRICE', 'VOL'],
        ['PGS', 'Premium gasoline', 100, ('[.C2]/50', 2)],
    ]),
]

# The crude tables of a refinery with two crude units and two assay tables:
# Kuwait is in both, each unit runs crudes of both.
CRUDES = [
    ('CRDCUTS', [
        ['ROWNAMES', 'TEXT', 'TYPE', 'CD1', 'CD2'],
        ['N1A', 'Naphtha', 'y', 1, 1],
        ['G1A', 'Gas oil', 'y', 2, 2],
    ]),
    ('CRDDISTL', [
        ['ROWNAMES', 'TEXT', 'CD1', 'CD2'],
        ['ESTARL', 'Arab light', 1, None],
        ['ESTKUW', 'Kuwait', 1, 1],
        ['ESTBRN', 'Brent', None, 1],
    ]),
    ('ASSAYLIB', [
        ['ROWNAMES', 'TEXT'],
        ['ASSAY1', 'Middle East crudes'],
        ['ASSAY2', 'North Sea crudes'],
    ]),
    ('ASSAY1', [
        ['ROWNAMES', 'TEXT', 'ARL', 'KUW', 'ARH'],
        ['YLDN1A', 'Naphtha yield', 0.2, 0.25, 0.15],
        ['YLDG1A', 'Gas oil yield', 0.3, 0.3, 0.35],
    ]),
    ('ASSAY2', [
        ['ROWNAMES', 'TEXT', 'BRN', 'KUW', 'NSS'],
        ['YLDN1A', 'Naphtha yield', 0.28, 0.25, 0.3],
        ['YLDG1A', 'Gas oil yield', 0.32, 0.3, 0.31],
    ]),
]

WORKBOOKS = {'SupplyDemand': SUPPLY, 'Tables': TABLES, 'Crudes': CRUDES}

def main():
    names = sys.argv[1:] or list(WORKBOOKS)
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            fods = os.path.join(tmp, name + '.fods')
            with open(fods, 'w', encoding='utf-8') as f:
                f.write(document(WORKBOOKS[name]))
            subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                            '--convert-to', 'xlsx', '--outdir', HERE, fods], check=True)
    return 0

if __name__ == '__main__':
    sys.exit(main())
