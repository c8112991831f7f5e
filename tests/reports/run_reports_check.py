#!/usr/bin/env python3
"""A run of examples/Refinery writes the default reports of each case; every
figure they show is checked against the results database read directly over
its tables (not through the report queries), and the solution against the
glpsol figures of tests/data/refinery/expected.txt.

Usage: run_reports_check.py QUOR WORKDIR
"""
import html.parser
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from example_inputs import copy_inputs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


class ReportTables(html.parser.HTMLParser):
    """The tables of a report by section title: lists of rows of cell texts,
    heading rows left out, a table continued on later pages joined up."""

    def __init__(self):
        super().__init__()
        self.sections = {}
        self.title = None
        self.in_title = False
        self.row = None
        self.cell = None
        self.heading = False
        self.headings = {}

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'p' and a.get('class') == 'ml':
            self.in_title = True
            self.title = ''
        elif tag == 'table':
            self.in_title = False
        elif tag == 'tr' and self.title:
            self.row, self.heading = [], False
        elif tag == 'td' and self.row is not None:
            self.cell = ''
            if (a.get('class') or '').endswith('h'):
                self.heading = True

    def handle_endtag(self, tag):
        if tag == 'td' and self.cell is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        elif tag == 'tr' and self.row is not None:
            if self.heading:
                self.headings[self.title] = self.row
            elif self.row and any(self.row):
                self.sections.setdefault(self.title, []).append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.in_title:
            self.title += data.strip()
        elif self.cell is not None:
            self.cell += data


def number(text):
    text = text.replace(',', '').replace('\xa0', '').strip()
    return None if text == '' else float(text)


def close(shown, value, decimals=4):
    if value is None:
        return shown is None
    return shown is not None and abs(shown - value) <= 0.5 * 10 ** -decimals + 1e-9 * abs(value)


def rel_close(a, b, tolerance=1e-6):
    return abs(a - b) <= tolerance * max(1.0, abs(b))


def workbook_rows(path):
    """The cells of the first sheet of an .xlsx as {row: {column: value}}."""
    with zipfile.ZipFile(path) as z:
        ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
        shared = []
        if 'xl/sharedStrings.xml' in z.namelist():
            for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
                shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
        sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
        rows = {}
        for c in sheet.iter('{%s}c' % ns['m']):
            ref = c.get('r')
            m = re.match(r'([A-Z]+)(\d+)', ref)
            column = 0
            for ch in m.group(1):
                column = column * 26 + ord(ch) - 64
            v = c.find('m:v', ns)
            kind = c.get('t')
            if kind == 's':
                value = shared[int(v.text)]
            elif kind == 'inlineStr':
                value = ''.join(t.text or '' for t in c.iter('{%s}t' % ns['m']))
            elif v is not None:
                value = float(v.text)
            else:
                continue
            rows.setdefault(int(m.group(2)), {})[column - 1] = value
        return rows


def expected_figures():
    cases, case = {}, None
    for line in open(os.path.join(ROOT, 'tests/data/refinery/expected.txt')):
        parts = line.split()
        if not parts or parts[0].startswith('#'):
            continue
        if parts[0] == 'case':
            case = cases.setdefault(int(parts[1]), {})
        elif parts[0] in ('objective',):
            case['objective'] = float(parts[1])
        elif parts[0] in ('purchase', 'sale'):
            case[parts[1]] = float(parts[2])
    return cases


DATES = re.compile(r'\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}|\d{4}-\d\d-\d\d \d\d:\d\d')


def report_files(model):
    return sorted(f for f in os.listdir(model)
                  if re.search(r'\d{6}(\.htm|_menu\.htm|_frame\.html|\.txt|\.xlsx)$', f))


def report_contents(model, name):
    path = os.path.join(model, name)
    if name.endswith('.xlsx'):
        return workbook_rows(path)
    return DATES.sub('<date>', open(path, 'rb').read().decode('cp1252'))


def run_quor(quor, work, *args, timeout=600):
    """Runs the program with a settings folder of the test's own, so tests
    running at the same time cannot change each other's settings."""
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, 'settings'))
    return subprocess.run([quor] + list(args), capture_output=True, text=True, timeout=timeout, env=env)


def check_report_command(quor, work, model):
    """quor report writes the same reports again from the stored results,
    leaving the matrix alone; without stored results it says so and writes
    nothing."""
    files = report_files(model)
    before = {f: report_contents(model, f) for f in files}
    matrix = os.path.join(model, 'MPSPROB.MPS')
    matrix_state = (os.stat(matrix).st_mtime_ns, open(matrix, 'rb').read())
    for f in files:
        os.remove(os.path.join(model, f))
    r = run_quor(quor, work, 'report', model, timeout=300)
    check(r.returncode == 0, 'quor report failed: %s %s' % (r.stdout, r.stderr))
    check(report_files(model) == files, 'quor report wrote %s' % report_files(model))
    for f in files:
        if os.path.exists(os.path.join(model, f)):
            check(report_contents(model, f) == before[f], 'quor report wrote %s otherwise' % f)
    check((os.stat(matrix).st_mtime_ns, open(matrix, 'rb').read()) == matrix_state, 'the matrix was touched')

    # A workbook open in another program is not written: it is not listed
    # as written and the command says that reports are missing.
    workbook = next(f for f in files if f.endswith('.xlsx'))
    lock = os.path.join(model, '~$' + workbook)
    open(lock, 'w').close()
    os.remove(os.path.join(model, workbook))
    r = run_quor(quor, work, 'report', model, timeout=300)
    os.remove(lock)
    check(r.returncode != 0, 'quor report succeeded with a workbook not written')
    check(workbook not in r.stdout, 'an unwritten workbook listed: ' + r.stdout)
    check(not os.path.exists(os.path.join(model, workbook)), '%s written although open elsewhere' % workbook)

    fresh = os.path.join(work, 'Fresh')
    copy_inputs(os.path.join(ROOT, 'examples', 'Refinery'), fresh)
    r = run_quor(quor, work, 'report', fresh, timeout=300)
    check(r.returncode != 0, 'quor report without results succeeded')
    check('The solution data was not written to the database' in r.stderr, 'no 2694 message: ' + r.stderr)
    check(report_files(fresh) == [], 'reports written without results')


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = os.path.join(work, 'Refinery')
    copy_inputs(os.path.join(ROOT, 'examples', 'Refinery'), model)
    run = run_quor(quor, work, 'run', model)
    check(run.returncode == 0, 'quor run failed: %s %s' % (run.stdout, run.stderr))
    db = sqlite3.connect(os.path.join(model, 'Results.Mdb'))
    expected = expected_figures()
    cases = [r[0] for r in db.execute('SELECT CaseID FROM PrCase ORDER BY CaseID')]
    check(len(cases) == 6, 'six cases stored')

    # Every page and companion file is well-formed HTML; the selection file is XML.
    pages = [f for f in os.listdir(model) if f.endswith('.htm') or f.endswith('.html')]
    for f in pages:
        r = subprocess.run(['xmllint', '--html', '--noout', os.path.join(model, f)], capture_output=True, text=True)
        check(r.returncode == 0 and r.stderr == '', 'xmllint --html %s: %s' % (f, r.stderr))
    r = subprocess.run(['xmllint', '--noout', os.path.join(model, 'QuorReports.xml')], capture_output=True, text=True)
    check(r.returncode == 0, 'xmllint QuorReports.xml: ' + r.stderr)

    for case in cases:
        tag = '%06d' % case
        for base in ('PrimalDual', 'SummarySolution', 'FullSolution', 'Across'):
            for suffix in ('.htm', '_menu.htm', '_frame.html'):
                check(os.path.exists(os.path.join(model, base + tag + suffix)), 'missing %s%s%s' % (base, tag, suffix))
        summary = ReportTables()
        summary.feed(open(os.path.join(model, 'SummarySolution%s.htm' % tag), encoding='cp1252').read())
        s = summary.sections
        key = (case,)

        def rows_of(sql):
            return list(db.execute(sql, key))

        purchases = rows_of('SELECT t.ReportTag, p.Activity, p.Cost, p.MinValue, p.MaxValue, p.MarginalValue '
                            'FROM PrPurchase p JOIN PrStream t ON t.SolutionID = p.SolutionID AND '
                            't.CaseID = p.CaseID AND t.NodeID = p.NodeID AND t.StreamID = p.StreamID '
                            'WHERE p.CaseID = ?')
        sales = rows_of('SELECT t.ReportTag, p.Activity, p.Price, p.MinValue, p.MaxValue, p.MarginalValue '
                        'FROM PrSale p JOIN PrStream t ON t.SolutionID = p.SolutionID AND '
                        't.CaseID = p.CaseID AND t.NodeID = p.NodeID AND t.StreamID = p.StreamID '
                        'WHERE p.CaseID = ?')
        for title, rows, shown_columns in (('Material Purchases', purchases, (3, 4, 5, 6, 7)),
                                           ('Material Sales', sales, (4, 5, 6, 7, 8))):
            table = {r[0]: r for r in s.get(title, [])}
            check(len(table) == len(rows), 'case %d %s: %d rows shown, %d stored' % (case, title, len(table), len(rows)))
            for row in rows:
                shown = table.get(row[0])
                check(shown is not None, 'case %d %s: %s not shown' % (case, title, row[0]))
                if shown:
                    for value, column in zip(row[1:], shown_columns):
                        check(close(number(shown[column]), value),
                              'case %d %s %s: %s shown, %s stored' % (case, title, row[0], shown[column], value))
        # A standard model sells to the dummy market only: its Market cells stay empty.
        check(all(r[2] == '' for r in s.get('Material Sales', [])),
              'case %d Material Sales: markets shown %s' % (case, sorted({r[2] for r in s.get('Material Sales', [])})))
        capacities = rows_of('SELECT c.Tag, l.Activity, l.MinValue, l.MaxValue, l.MarginalValue FROM PrCapacityLimit l '
                             'JOIN PrCapacity c ON c.SolutionID = l.SolutionID AND c.CaseID = l.CaseID AND '
                             'c.ModelID = l.ModelID AND c.CapacityID = l.CapacityID WHERE l.CaseID = ?')
        table = {r[0]: r for r in s.get('Capacity Utilization', [])}
        check(len(table) == len(capacities) > 0, 'case %d capacities shown' % case)
        for row in capacities:
            shown = table.get(row[0], [''] * 6)
            for value, column in zip(row[1:], (2, 3, 4, 5)):
                check(close(number(shown[column]), value), 'case %d capacity %s: %s shown, %s stored'
                      % (case, row[0], shown[column], value))
        qualities = rows_of('SELECT s.ReportTag, q.ReportTag, b.Value, b.MinValue, b.MaxValue, b.MarginalValue '
                            'FROM PrBlendQuality b JOIN PrStream s ON s.SolutionID = b.SolutionID AND '
                            's.CaseID = b.CaseID AND s.NodeID = b.NodeID AND s.StreamID = b.BlendID '
                            'JOIN PrQuality q ON q.SolutionID = b.SolutionID AND q.CaseID = b.CaseID AND '
                            'q.ModelID = b.NodeID AND q.QualityID = b.QualityID WHERE b.CaseID = ?')
        table = {(r[0], r[1]): r for r in s.get('Blend Qualities', [])}
        check(len(table) == len(qualities) > 0, 'case %d blend qualities shown' % case)
        for row in qualities:
            shown = table.get(row[:2], [''] * 7)
            for value, column in zip(row[2:], (3, 4, 5, 6)):
                check(close(number(shown[column]), value), 'case %d quality %s: %s shown, %s stored'
                      % (case, row[:2], shown[column], value))
            # The blend meets its limits.
            if row[3] is not None:
                check(row[2] >= row[3] - 1e-6, 'case %d %s below its minimum' % (case, row[:2]))
            if row[4] is not None:
                check(row[2] <= row[4] + 1e-6, 'case %d %s above its maximum' % (case, row[:2]))
        # A model of one plant shows no zero multi-plant lines (totals over
        # plants, transfers, a plant's share of transfer costs); the lines
        # add up to the case's objective.
        economics = rows_of('SELECT t.Description, e.Activity, e.EconomicSummaryTypeID FROM PrEconomicSummary e '
                            'JOIN PrEconomicSummaryType t ON t.EconomicSummaryTypeID = e.EconomicSummaryTypeID '
                            'WHERE e.CaseID = ?')
        plant_lines = (1, 2, 3, 4, 5, 6, 15, 16)
        shown_lines = [(item, value) for item, value, kind in economics if kind not in plant_lines or value != 0]
        table = {r[0]: r for r in s.get('Economic Summary', [])}
        check(len(table) == len(shown_lines) > 0, 'case %d economic summary shown: %s' % (case, sorted(table)))
        for item, value in shown_lines:
            check(close(number(table.get(item, ['', ''])[1]), value), 'case %d economic summary %s' % (case, item))
        stored_objective = db.execute('SELECT ObjectiveFunction FROM PrCase WHERE CaseID = ?', key).fetchone()[0]
        total = sum(value for _, value, _ in economics)
        check(abs(total - stored_objective) < 1e-6 * max(1.0, abs(stored_objective)),
              'case %d economic summary adds to %r, objective %r' % (case, total, stored_objective))
        # The across-the-page report of a model of one period says it holds the full solution's figures.
        across = open(os.path.join(model, 'Across%s.htm' % tag), encoding='cp1252').read()
        check('across the page holds the figures of the Full Solution report' in across,
              'case %d: the across report does not say it shows the full solution' % case)

        # The primal workbook holds every column's activity at full precision;
        # purchases, sales and the objective equal the glpsol solution.
        rows = workbook_rows(os.path.join(model, 'PrimalDual%s.xlsx' % tag))
        objective = [r for r in rows.values() if r.get(0) == 'Objective function'][0][1]
        stored = dict(db.execute('SELECT ColumnName, Activity FROM PrPrimalColumn WHERE CaseID = ?', key))
        shown = {r[0]: r[2] for r in rows.values() if r.get(0) in stored and 2 in r}
        check(len(shown) == len(stored), 'case %d: %d columns in the workbook, %d stored' % (case, len(shown), len(stored)))
        for name, value in stored.items():
            check(name in shown and abs(shown[name] - value) <= 1e-9, 'case %d column %s: %s in the workbook, %s stored' % (case, name, shown.get(name), value))
        figures = expected[case]
        check(rel_close(objective, figures['objective']), 'case %d objective %s, glpsol %s' % (case, objective, figures['objective']))
        for name, value in figures.items():
            if name != 'objective':
                check(name in shown and rel_close(shown[name], value), 'case %d %s: %s, glpsol %s'
                      % (case, name, shown.get(name), value))

    check_report_command(quor, work, model)
    return finish()


def finish():
    """Prints the failed checks; the exit status."""
    for f in failures:
        print('FAIL', f)
    print('%d checks failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
