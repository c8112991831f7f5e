#!/usr/bin/env python3
"""quor validate on a copy of examples/Refinery with the model documentor on,
in both forms: every cell the .htm and the .lst show equals the cell of the
table's workbook, read here from the .xlsx package itself.

Usage: documentor_check.py QUOR WORKDIR
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from example_inputs import copy_inputs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NS = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
      'r': 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def sheets_of(path):
    """{sheet name: {(row, column): value}} of an .xlsx, zero-based places."""
    with zipfile.ZipFile(path) as z:
        shared = []
        if 'xl/sharedStrings.xml' in z.namelist():
            for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', NS):
                shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % NS['m'])))
        rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))}
        out = {}
        for s in ET.fromstring(z.read('xl/workbook.xml')).find('m:sheets', NS):
            target = rels[s.get('{%s}id' % NS['r'])]
            target = target.lstrip('/') if target.startswith('/') else 'xl/' + target
            cells = {}
            for c in ET.fromstring(z.read(target)).iter('{%s}c' % NS['m']):
                m = re.match(r'([A-Z]+)(\d+)', c.get('r'))
                column = 0
                for ch in m.group(1):
                    column = column * 26 + ord(ch) - 64
                v = c.find('m:v', NS)
                kind = c.get('t')
                if kind == 's':
                    value = shared[int(v.text)]
                elif kind == 'inlineStr':
                    value = ''.join(t.text or '' for t in c.iter('{%s}t' % NS['m']))
                elif kind == 'str':
                    value = v.text or ''
                elif v is not None:
                    value = float(v.text)
                else:
                    continue
                cells[(int(m.group(2)) - 1, column - 1)] = value
            out[s.get('name')] = cells
        return out


def same(shown, value):
    if isinstance(value, float):
        try:
            return abs(float(shown.replace(',', '')) - value) <= 1e-6 * max(1.0, abs(value))
        except ValueError:
            return False
    return shown == value.strip()


class Documentor(html.parser.HTMLParser):
    """The rows of every table page: {table: [row of cell texts]}."""

    def __init__(self):
        super().__init__()
        self.tables, self.table, self.row, self.cell = {}, None, None, None
        self.text = ''

    def handle_starttag(self, tag, attrs):
        if tag == 'tr' and dict(attrs).get('valign') == 'top':
            self.row = []
        elif tag == 'td' and self.row is not None:
            self.cell = ''

    def handle_endtag(self, tag):
        if tag == 'td' and self.cell is not None:
            self.row.append(self.cell.replace('\xa0', ' ').strip())
            self.cell = None
        elif tag == 'tr' and self.row is not None:
            self.tables.setdefault(self.table, []).append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        m = re.search(r'TABLE: (\S+)', data)
        if m:
            self.table = m.group(1)


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    model = os.path.join(work, 'Refinery')
    copy_inputs(os.path.join(ROOT, 'examples', 'Refinery'), model)
    path = os.path.join(model, 'QuorModel.qorx')
    text = open(path, encoding='utf-8').read()
    settings = ''.join('<Setting><Name>%s</Name><Value>1</Value></Setting>' % n
                       for n in ('ModelDocumentorOn', 'LstDocumentorOn', 'HtmDocumentorOn'))
    open(path, 'w', encoding='utf-8').write(text.replace('<Settings>', '<Settings>' + settings, 1))
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, 'settings'))
    r = subprocess.run([quor, 'validate', model], capture_output=True, text=True, timeout=600, env=env)
    check(r.returncode == 0, 'quor validate failed: %s %s' % (r.stdout, r.stderr))

    tables = {}
    for t in ET.parse(path).getroot().iter('Table'):
        file = t.findtext('File')
        if t.findtext('Enabled') == '1' and file and '[' in file:
            book, sheet = file[:-1].split('[')
            tables[t.findtext('Name')] = (os.path.join(model, book), sheet)
    books = {}
    htm = os.path.join(model, 'ModelDocumentorReport.htm')
    lst = os.path.join(model, 'ModelDocumentorReport.lst')
    check(os.path.exists(htm) and os.path.exists(lst), 'the documentor files are missing')
    if failures:
        return report()
    # The shared title page and page navigation of the program's HTML reports
    # carry a <custom> element and headings around paragraphs, which xmllint
    # names; any other complaint is the documentor's own.
    r = subprocess.run(['xmllint', '--html', '--noout', htm], capture_output=True, text=True)
    errors = [line for line in r.stderr.splitlines() if 'parser error' in line and not re.search(
        r'Tag custom invalid|Unexpected end tag : h[13]', line)]
    check(not errors, 'xmllint: ' + '\n'.join(errors[:5]))
    parser = Documentor()
    parser.feed(open(htm, encoding='cp1252').read())
    listing = open(lst, encoding='cp1252').read()
    checked = listed = 0
    for name, (book, sheet) in tables.items():
        if book not in books:
            books[book] = sheets_of(book)
        cells = books[book].get(sheet)
        if not cells:
            continue
        shown = parser.tables.get(name, [])
        rows = sorted({r for r, _ in cells})
        wanted = [[cells.get((r, c)) for c in range(max(col for _, col in cells) + 1)] for r in rows
                  if any(isinstance(cells.get((r, c)), float) or (cells.get((r, c)) or '').strip()
                         for c in range(max(col for _, col in cells) + 1))]
        # Every non-blank row appears, its cells in order (the HTML shows
        # each column group with the row names; these tables fit one group).
        check(len(shown) >= len(wanted), 'table %s: %d rows shown, %d in the workbook' % (name, len(shown), len(wanted)))
        for row, want in zip(shown, wanted):
            for text, value in zip(row, want):
                if value is None:
                    check(text == '', 'table %s: %r shown for an empty cell' % (name, text))
                else:
                    check(same(text, value), 'table %s: %r shown, %r in the workbook' % (name, text, value))
                    checked += 1
        # The text form: each row is a line of that table's page, its cells
        # in order (columns stand two blanks apart at least), rows in order.
        start = listing.find('TABLE: %s\n' % name)
        check(start >= 0, 'table %s missing from the listing' % name)
        end = listing.find('TABLE: ', start + 7)
        lines = listing[start:end if end > 0 else len(listing)].split('\n')
        at = 0
        for want in wanted:
            filled = [v for v in want if isinstance(v, float) or (v or '').strip()]
            first = filled[0] if filled else None
            if not isinstance(first, str) or first.startswith('*'):
                continue
            cells_shown = None
            for i in range(at, len(lines)):
                line_cells = re.split(r'\s{2,}', lines[i].strip())
                if line_cells[0] == first.strip():
                    cells_shown, at = line_cells, i + 1
                    break
            check(cells_shown is not None, 'table %s: row %s missing from the listing' % (name, first))
            if cells_shown is None:
                continue
            check(len(cells_shown) == len(filled), 'table %s row %s: %d cells listed, %d in the workbook'
                  % (name, first, len(cells_shown), len(filled)))
            for text, value in zip(cells_shown, filled):
                check(same(text, value), 'table %s row %s: %r listed, %r in the workbook' % (name, first, text, value))
                listed += 1
    check(checked > 100, 'only %d cells were compared' % checked)
    check(listed > 100, 'only %d listed cells were compared' % listed)
    check(listing.startswith('\f ') and 'PAGE 1' in listing.split('\n')[0], 'the listing has no title page')
    check('\f ' in listing[1:] and 'PAGE 2' in listing, 'the first table page is not page 2')
    return report()


def report():
    for f in failures:
        print('FAIL', f)
    print('%d checks failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
