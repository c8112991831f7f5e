#!/usr/bin/env python3
"""Every report of the report catalogue, written by a run that fills the
tables they read: a copy of examples/Refinery with every report of its
selection on and the ranging and TRANCOL settings on. Each report of each
case is written, and the range reports show the rows of PrRangeRHS and
PrRangeCost. Then a report that cannot be written leaves the others written
and the run ends with status 7 naming it; a report whose results table the
database refuses (`quor report`) does the same for that report alone.

Usage: catalogue_reports_check.py QUOR WORKDIR
"""
import os
import re
import shutil
import sqlite3
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from example_inputs import copy_inputs  # noqa: E402
from run_reports_check import ReportTables, run_quor, number, close  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []

# The files each report of a standard model's selection writes for a case:
# the base name and the endings. A report added to the catalogue is missing
# here and fails the check until it is added.
REPORT_FILES = {
    'PrimalReport': ('PrimalDual', ('.htm', '_menu.htm', '_frame.html')),
    'DownReport': ('FullSolution', ('.htm', '_menu.htm', '_frame.html')),
    'AcrossReport': ('Across', ('.htm', '_menu.htm', '_frame.html')),
    'SummarySolutionReport': ('SummarySolution', ('.htm', '_menu.htm', '_frame.html')),
    'RangeReport': ('Range', ('.htm', '_menu.htm', '_frame.html')),
    'TrancolReport': ('Trancol', ('.htm', '_menu.htm', '_frame.html')),
    'PrimalTextReport': ('PrimalDual', ('.txt',)),
    'DownTextReport': ('FullSolution', ('.txt',)),
    'AcrossTextReport': ('Across', ('.txt',)),
    'SummarySolutionTextReport': ('SummarySolution', ('.txt',)),
    'RangeTextReport': ('Range', ('.txt',)),
    'TrancolTextReport': ('Trancol', ('.txt',)),
    'PrimalExcelSheet': ('PrimalDual', ('.xlsx',)),
    'TrancolExcelSheet': ('Trancol', ('.xlsx',)),
    'SummarySolutionExcelSheet': ('SummarySolution', ('.xlsx',)),
    'BlendMapExcelSheet': ('BLMAP', ('.xlsx',)),
    'PropertyMapExcelSheet': ('PRMAP', ('.xlsx',)),
    'StreamDispositionMapExcelSheet': ('SDMAP', ('.xlsx',)),
    'StreamDispositionSumExcelSheet': ('SDSUM', ('.xlsx',)),
    'UtilityDispositionMapExcelSheet': ('UTMAP', ('.xlsx',)),
    'ProcessParameterExcelSheet': ('PROWS', ('.xlsx',)),
    'FlowMapExcelSheet': ('FLOWMAP', ('.xlsx',)),
}
# Written by the run's flowsheet step, not by the reporting component.
OTHER_COMPONENTS = {'FlowsheetDataFile'}


def check(ok, what):
    if not ok:
        failures.append(what)


def set_settings(model, settings):
    path = os.path.join(model, 'QuorModel.qorx')
    text = open(path, encoding='utf-8').read()
    added = ''.join('    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n' % s
                    for s in settings)
    open(path, 'w', encoding='utf-8').write(text.replace('  </Settings>', added + '  </Settings>'))


def select_every_report(model):
    """Puts the default selection the last run wrote into the model file with
    every report on; the report elements it holds."""
    selection = open(os.path.join(model, 'QuorReports.xml'), encoding='utf-8').read()
    config = re.search(r'<ReportConfiguration[^>]*>.*?</ReportConfiguration>', selection, re.S).group(0)
    config = re.sub(r'<ReportConfiguration[^>]*>', '<ReportConfiguration>', config, count=1)
    config = config.replace('ReportOn="0"', 'ReportOn="1"')
    path = os.path.join(model, 'QuorModel.qorx')
    text = open(path, encoding='utf-8').read()
    open(path, 'w', encoding='utf-8').write(text.replace('</QuorConfiguration>',
                                                         config + '\n</QuorConfiguration>'))
    return re.findall(r'<QuorReporting\.(\w+) ReportOn=', config)


def expected_files(elements, cases):
    files = set()
    for element in elements:
        if element in OTHER_COMPONENTS:
            continue
        base, endings = REPORT_FILES[element]
        for case in cases:
            files.update('%s%06d%s' % (base, case, e) for e in endings)
    return files


def check_range_tables(model, db, cases):
    """The range report of each case shows every row of the case's range tables."""
    for case in cases:
        path = os.path.join(model, 'Range%06d.htm' % case)
        if not os.path.exists(path):
            check(False, 'Range%06d.htm was not written' % case)
            continue
        report = ReportTables()
        report.feed(open(path, encoding='cp1252').read())
        for title, sql in (('Limit Ranging', 'SELECT Name, Activity, LoRHS, HiRHS, Pi, LoRange, HiRange '
                                             'FROM PrRangeRHS WHERE CaseID = ? ORDER BY Name'),
                           ('Cost Ranging', 'SELECT Name, Activity, Cost, LoBound, HiBound, DJ, LoCost, HiCost '
                                            'FROM PrRangeCost WHERE CaseID = ? ORDER BY Name')):
            rows = list(db.execute(sql, (case,)))
            shown = report.sections.get(title, [])
            check(len(rows) > 0, 'case %d has no rows in the table of %s' % (case, title))
            check(len(shown) == len(rows), 'case %d %s shows %d rows of %d' % (case, title, len(shown), len(rows)))
            for row, cells in zip(rows, shown):
                check(cells[0] == row[0].strip(), 'case %d %s: %s shown for %s' % (case, title, cells[0], row[0]))
                for value, cell in zip(row[1:], cells[1:]):
                    if abs(value) >= 1e20:
                        continue  # shown as infinite
                    check(close(number(cell), value), 'case %d %s %s: %s for %r' % (case, title, row[0], cell, value))
        path = os.path.join(model, 'Range%06d.txt' % case)
        text = open(path, encoding='cp1252').read() if os.path.exists(path) else ''
        check('Limit Ranging' in text and 'Cost Ranging' in text, 'Range%06d.txt lacks a section' % case)


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = copy_inputs(os.path.join(ROOT, 'examples', 'Refinery'), os.path.join(work, 'Refinery'))
    r = run_quor(quor, work, 'run', model)
    if r.returncode != 0:
        print('the first run failed: %s %s' % (r.stdout, r.stderr))
        return 1
    elements = select_every_report(model)
    unknown = [e for e in elements if e not in REPORT_FILES and e not in OTHER_COMPONENTS]
    check(not unknown, 'reports of the catalogue this check does not know: %s (add the files each writes to '
          'REPORT_FILES)' % unknown)
    set_settings(model, [('RangeReportOn', 1), ('TranColReportOn', 1)])
    r = run_quor(quor, work, 'run', model)
    check(r.returncode == 0, 'the run with every report failed (%d): %s %s' % (r.returncode, r.stdout, r.stderr))
    check('Report Failed' not in r.stdout + r.stderr, 'a report failed: ' + r.stdout)
    db = sqlite3.connect(os.path.join(model, 'Results.Mdb'))
    cases = [c for (c,) in db.execute('SELECT CaseID FROM PrCase ORDER BY CaseID')]
    check(len(cases) == 6, 'cases stored: %s' % cases)
    wanted = expected_files([e for e in elements if e in REPORT_FILES], cases)
    present = set(os.listdir(model))
    check(wanted <= present, 'report files not written: %s' % sorted(wanted - present))
    check_range_tables(model, db, cases)
    db.close()

    # A report that cannot be written (its file's place is taken by a
    # folder): the others are written and the run says which one failed.
    blocked = os.path.join(model, 'Range000002.htm')
    os.remove(blocked)
    os.mkdir(blocked)
    for name in wanted - {'Range000002.htm'}:
        os.remove(os.path.join(model, name))
    r = run_quor(quor, work, 'run', model)
    check(r.returncode == 7, 'a run with a report not written ended with %d' % r.returncode)
    check('Range000002.htm' in r.stderr, 'the failed report is not named: ' + r.stderr)
    present = set(os.listdir(model))
    check(wanted - {'Range000002.htm', 'Range000002_menu.htm', 'Range000002_frame.html'} <= present,
          'reports missing beside the failed one: %s' % sorted(wanted - present))
    log = open(os.path.join(model, 'ExecutionLog.lst'), encoding='cp1252').read()
    check('Range000002.htm' in log, 'the run log does not name the failed report')
    os.rmdir(blocked)

    # A results table the database refuses: the reports showing it fail,
    # each named, and every other report is written.
    db = sqlite3.connect(os.path.join(model, 'Results.Mdb'))
    db.execute('DROP TABLE PrRangeCost')
    db.commit()
    db.close()
    for name in wanted & set(os.listdir(model)):
        os.remove(os.path.join(model, name))
    r = run_quor(quor, work, 'report', model)
    check(r.returncode != 0, 'quor report with a report not written succeeded')
    check('"Range" (RangeReport) of case 1' in r.stderr and 'PrRangeCost' in r.stderr,
          'the refused report is not named: ' + r.stderr)
    range_files = {f for f in wanted if f.startswith('Range')}
    present = set(os.listdir(model))
    check(not (range_files & present), 'range reports written without their table: %s' % sorted(range_files & present))
    check(wanted - range_files <= present, 'reports missing beside the range reports: %s'
          % sorted(wanted - range_files - present))

    for f in failures:
        print('FAIL:', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
