#!/usr/bin/env python3
"""Runs of examples/Periodic and examples/Global write their reports with a
table per period and per plant; every figure of those tables is checked
against the results database read directly over its tables.

Usage: plant_period_reports_check.py QUOR WORKDIR
"""
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_reports_check import ROOT, ReportTables, check, close, finish, number, run_quor, workbook_rows  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from example_inputs import copy_inputs  # noqa: E402


def tables_of(path):
    parser = ReportTables()
    parser.feed(open(path, encoding='cp1252').read())
    return parser.sections, parser.headings


def run_example(quor, work, name, *companions):
    for folder in (name,) + companions:
        copy_inputs(os.path.join(ROOT, 'examples', folder), os.path.join(work, folder))
    model = os.path.join(work, name)
    r = run_quor(quor, work, 'run', model)
    check(r.returncode == 0, 'quor run %s failed: %s %s' % (name, r.stdout, r.stderr))
    for f in os.listdir(model):
        if f.endswith('.htm') or f.endswith('.html'):
            r = subprocess.run(['xmllint', '--html', '--noout', os.path.join(model, f)], capture_output=True, text=True)
            check(r.returncode == 0 and r.stderr == '', 'xmllint --html %s: %s' % (f, r.stderr))
    return model, sqlite3.connect(os.path.join(model, 'Results.Mdb'))


def compare(what, shown, stored, columns, keys=(0,)):
    """shown: report rows; stored: rows of key cells then figures; columns:
    where each figure stands in a shown row; keys: where the key cells do."""
    table = {tuple(r[k] for k in keys): r for r in shown}
    check(len(table) == len(shown) == len(stored), '%s: %d rows shown, %d stored' % (what, len(shown), len(stored)))
    for row in stored:
        key, figures = tuple(row[:len(keys)]), row[len(keys):]
        found = table.get(key)
        check(found is not None, '%s: %s not shown' % (what, key))
        for value, column in zip(figures, columns):
            if found is not None:
                check(close(number(found[column]), value), '%s %s: %s shown, %s stored'
                      % (what, key, found[column], value))


def check_periodic(quor, work):
    model, db = run_example(quor, work, 'Periodic')
    periods = list(db.execute("SELECT PeriodID, 'Period ' || Tag || ' ' || Description FROM PrPeriod "
                              'WHERE CaseID = 1 AND PeriodID >= 0 ORDER BY PeriodID'))
    check(len(periods) == 3, 'three periods stored')
    down, _ = tables_of(os.path.join(model, 'FullSolution000001.htm'))
    across, headings = tables_of(os.path.join(model, 'Across000001.htm'))
    queries = {
        'Material Purchases': ('SELECT s.ReportTag, p.Activity, p.Cost, p.MarginalValue FROM PrPurchase p JOIN '
                               'PrStream s ON s.CaseID = p.CaseID AND s.NodeID = p.NodeID AND s.StreamID = p.StreamID '
                               'WHERE p.CaseID = 1 AND p.PeriodID = ?', (3, 4, 7)),
        'Material Sales': ('SELECT s.ReportTag, p.Activity, p.Price, p.MarginalValue FROM PrSale p JOIN PrStream s ON '
                           's.CaseID = p.CaseID AND s.NodeID = p.NodeID AND s.StreamID = p.StreamID '
                           'WHERE p.CaseID = 1 AND p.PeriodID = ?', (4, 5, 8)),
        'Capacity Utilization': ('SELECT c.Tag, l.Activity, l.MaxValue, l.MarginalValue FROM PrCapacityLimit l JOIN '
                                 'PrCapacity c ON c.CaseID = l.CaseID AND c.ModelID = l.ModelID AND '
                                 'c.CapacityID = l.CapacityID WHERE l.CaseID = 1 AND l.PeriodID = ?', (2, 4, 5)),
        # Without the zero lines of a multi-plant run.
        'Economic Summary': ('SELECT t.Description, e.Activity FROM PrEconomicSummary e JOIN PrEconomicSummaryType t '
                             'ON t.EconomicSummaryTypeID = e.EconomicSummaryTypeID WHERE e.CaseID = 1 AND '
                             'e.PeriodID = ? AND NOT (e.EconomicSummaryTypeID IN (1, 2, 3, 4, 5, 6, 15, 16) AND '
                             'e.Activity = 0)', (1,)),
        'Inventories': ('SELECT s.ReportTag, i.Opening, i.Closing, i.Target, i.MarginalValue FROM PrInventory i JOIN '
                        'PrStream s ON s.CaseID = i.CaseID AND s.NodeID = i.NodeID AND s.StreamID = i.StreamID '
                        'WHERE i.CaseID = 1 AND i.PeriodID = ?', (2, 3, 4, 7)),
        'Materials Out of Balance': ('SELECT s.ReportTag, b.Activity, b.Slack FROM PrMaterialBalance b JOIN PrStream s '
                                     'ON s.CaseID = b.CaseID AND s.NodeID = b.ModelID AND s.StreamID = b.StreamID '
                                     'WHERE b.CaseID = 1 AND b.PeriodID = ? AND b.OutofBalanceFlag <> 0', (2, 3)),
    }
    for title, (sql, columns) in queries.items():
        for period, label in periods:
            stored = list(db.execute(sql, (period,)))
            check(title != 'Inventories' or stored, 'no inventories stored for %s' % label)
            compare('%s, %s (down)' % (title, label), down.get('%s: %s' % (title, label), []), stored, columns)
        # Across the page: the first figure (closing stock for inventories) of each period side by side.
        shown = across.get(title, [])
        heads = headings.get(title, [])
        check(heads[-3:] == [label for _, label in periods], '%s across: headings %s' % (title, heads))
        figure = 2 if title == 'Inventories' else 1
        for period, label in periods:
            at = len(heads) - len(periods) + [p for p, _ in periods].index(period)
            stored = {r[0]: r[figure] for r in db.execute(sql, (period,))}
            for row in shown:
                if row[0] in stored:
                    check(close(number(row[at]), stored[row[0]]), '%s across %s %s: %s shown, %s stored'
                          % (title, label, row[0], row[at], stored[row[0]]))
            check(set(stored) <= {r[0] for r in shown}, '%s across %s: items missing' % (title, label))
    check(not any(t.startswith('Inventories') for t in tables_of(os.path.join(
        work, 'Periodic', 'PrimalDual000001.htm'))[0]), 'inventories in the primal report')


def check_global(quor, work):
    model, db = run_example(quor, work, 'Global', 'NorthPlant', 'SouthPlant')
    nodes = dict(db.execute("SELECT ModelID, CASE WHEN ModelTypeID IN (2, 3) THEN 'Global model ' ELSE 'Plant ' END "
                            '|| ModelName FROM PrModel'))
    nodes.update(db.execute("SELECT DepotID, 'Depot ' || Tag FROM PrDepot"))
    check(len(nodes) == 4, 'two plants, the global model and a depot stored')
    db.execute('CREATE TEMP TABLE Nodes (NodeID INTEGER, Label TEXT)')
    db.executemany('INSERT INTO Nodes VALUES (?, ?)', nodes.items())
    check(not any(f.startswith('Down') for f in os.listdir(model)), 'a periodic report for a model without periods')
    cases = [r[0] for r in db.execute('SELECT CaseID FROM PrCase ORDER BY CaseID')]
    for case in cases:
        full, _ = tables_of(os.path.join(model, 'FullSolution%06d.htm' % case))
        workbook = workbook_rows(os.path.join(model, 'SummarySolution%06d.xlsx' % case))
        titles = [r[0] for _, r in sorted(workbook.items()) if len(r) == 1 and isinstance(r.get(0), str)]
        # A plant's own sales go to the dummy market ".", shown as an empty cell.
        sales = ("SELECT s.ReportTag, CASE WHEN m.Tag = '.' THEN '' ELSE m.Tag END, p.Activity, p.Price, "
                 'p.MarginalValue FROM PrSale p JOIN PrStream s ON '
                 's.CaseID = p.CaseID AND s.NodeID = p.NodeID AND s.StreamID = p.StreamID JOIN PrMarket m ON '
                 'm.CaseID = p.CaseID AND m.MarketID = p.MarketID WHERE p.CaseID = ? AND p.NodeID = ?')
        queries = {
            # title: (query, where the key cells and the figures stand in the report)
            'Material Purchases': ('SELECT s.ReportTag, s.Description, p.Activity, p.Cost FROM PrPurchase p JOIN '
                                   'PrStream s ON s.CaseID = p.CaseID AND s.NodeID = p.NodeID AND '
                                   's.StreamID = p.StreamID WHERE p.CaseID = ? AND p.NodeID = ?', (0, 1), (3, 4)),
            'Material Sales': (sales, (0, 2), (4, 5, 8)),
            'Depot Sales': (sales, (0, 2), (3, 4, 7)),
            'Capacity Utilization': ('SELECT c.Tag, l.Activity, l.MaxValue, l.MarginalValue FROM PrCapacityLimit l '
                                     'JOIN PrCapacity c ON c.CaseID = l.CaseID AND c.ModelID = l.ModelID AND '
                                     'c.CapacityID = l.CapacityID WHERE l.CaseID = ? AND l.ModelID = ?', (0,),
                                     (2, 4, 5)),
            'Economic Summary': ('SELECT t.Description, e.Activity FROM PrEconomicSummary e JOIN '
                                 'PrEconomicSummaryType t ON t.EconomicSummaryTypeID = e.EconomicSummaryTypeID '
                                 'WHERE e.CaseID = ? AND e.ModelID = ?', (0,), (1,)),
            'Transfers': ('SELECT s.ReportTag, f.Label, o.Label, d.Tag, t.Activity, t.Cost, t.MarginalValue FROM '
                          'PrTransfer t JOIN PrStream s ON s.CaseID = t.CaseID AND s.NodeID = t.ModelID AND '
                          's.StreamID = t.StreamID JOIN Nodes f ON f.NodeID = t.NodeFrom JOIN Nodes o ON '
                          'o.NodeID = t.NodeTo JOIN PrMode d ON d.CaseID = t.CaseID AND d.ModeID = t.ModeID '
                          'WHERE t.CaseID = ? AND t.ModelID = ?', (0, 2, 3, 4), (5, 6, 7)),
        }
        for title, (sql, keys, columns) in queries.items():
            for node, label in nodes.items():
                # A depot's sales have a section of their own; its economic
                # figures are the global model's totals, shown there.
                depot = label.startswith('Depot')
                if (title == 'Depot Sales') != depot and title != 'Economic Summary' or \
                        depot and title == 'Economic Summary':
                    continue
                stored = list(db.execute(sql, (case, node)))
                name = '%s: %s' % (title, label)
                compare('case %d %s' % (case, name), full.get(name, []), stored, columns, keys)
                if title in ('Material Purchases', 'Material Sales') and stored:
                    check(name in titles, 'case %d summary workbook: no table %s' % (case, name))
        check(any(t.startswith('Depot Sales') for t in full), 'case %d: no depot sales' % case)


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    check_periodic(quor, work)
    check_global(quor, work)
    return finish()


if __name__ == '__main__':
    sys.exit(main())
