#!/usr/bin/env python3
"""Checks the schedule tables a run of the scheduling example left in its
results database against the plan the same run stored and against the
case's flow file, read here on its own. Prints one line per finding and
exits 1 when there is any.

Usage: check_example.py MODEL_FOLDER
"""
import datetime
import os
import sqlite3
import sys

DRIVER_ORDER = ["SXTNKINV", "SXDEBUG", "SXRQREC", "SXRQRECT", "SXRECPTS", "SXLINKS",
                "SXSKDYLD", "SXSKDYQL", "SXSKDOPS", "SXUNITFD", "SXUNITOP", "SXTKXFER"]
# The receipts of the example's RECEIVE table, worked by hand: 3600 at 1200 a
# day from day 29 (2 days in January, 1 in February) and 2880 from noon of
# day 58 (half a day in February, 1.9 days in March).
RECEIPT_SHARES = {1: {"1": 2400.0, "2": 1200.0}, 2: {"2": 600.0, "3": 2280.0}}
SCHEDULED_UNITS = ("SCDU", "SRFM")

findings = []


def near(a, b, rel=1e-6, floor=1e-3):
    return abs(a - b) <= max(floor, rel * max(abs(a), abs(b)))


def expect(ok, text):
    if not ok:
        findings.append(text)


def instant(date):
    return datetime.datetime.strptime(date, "%Y-%m-%d %H:%M:%S")


def flow_file_links(path):
    """The LINKS lines of a flow file in the periodic form: tags of 8
    characters (from 1-8, to 10-17, stream 19-26, rates 28-40 and 42-54)
    whose stream ends in the period code."""
    links = []
    section = None
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("*"):
                continue
            if line[:1].isalpha() and line.split()[0] in ("LINKS", "UTLINKS", "SUBMODS", "STREAMS", "TANKS",
                                                         "ENDATA", "PROPERTIES", "PROWS"):
                section = line.split()[0]
                continue
            if section != "LINKS":
                continue
            stream = line[18:26].strip()
            period = stream[-1]

            def node(tag):
                tag = tag.strip()
                if tag.startswith("TNK"):
                    return "T" + tag[3:]
                return tag[:-1] if tag.endswith(period) else tag

            links.append((period, node(line[0:8])[:4], node(line[9:17])[:4], stream[:-1],
                          float(line[27:40]), float(line[41:54])))
    return links


def main(folder):
    db = sqlite3.connect(os.path.join(folder, "Results.Mdb"))
    q = lambda sql, *a: db.execute(sql, a).fetchall()

    tables = [r[0] for r in q("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'SX%' ORDER BY rowid")]
    expect(tables == DRIVER_ORDER, "SX tables %s, not in the driver's order %s" % (tables, DRIVER_ORDER))
    case = q('SELECT MAX("CASE") FROM SXTNKINV')[0][0]
    expect(case is not None, "SXTNKINV holds no rows")
    if case is None:
        return
    periods = {tag: (instant(start), instant(stop), days)
               for tag, start, stop, days in q("SELECT Tag, StartDateTime, StopDateTime, Days FROM PrPeriod "
                                               "WHERE CaseID=? AND PeriodID>=0", case)}

    def period_of(date):
        t = instant(date)
        for tag, (start, stop, _) in periods.items():
            if start <= t < stop:
                return tag
        return None

    # Tank levels at each period end against the plan's closing stock.
    closing = q("SELECT p.Tag, s.Tag, i.Closing FROM PrInventory i JOIN PrPeriod p ON p.CaseID=i.CaseID AND "
                "p.PeriodID=i.PeriodID JOIN PrStream s ON s.CaseID=i.CaseID AND s.StreamID=i.StreamID "
                "WHERE i.CaseID=?", case)
    expect(len(closing) == 6, "PrInventory of case %d: %d rows, not 6" % (case, len(closing)))
    for period, tank, close in closing:
        end = periods[period][1].strftime("%Y-%m-%d %H:%M:%S")
        level = q('SELECT Inventory FROM SXTNKINV WHERE "CASE"=? AND Tank=? AND Date=?', case, tank, end)
        expect(len(level) == 1 and near(level[0][0], close),
               "tank %s at the end of period %s: %s, the plan closes at %g" % (tank, period, level, close))
    # A break point inside a day: the diesel lifting from 18:00 on 5 February.
    expect(q("SELECT COUNT(*) FROM SXTNKINV WHERE Tank='DSL' AND Date='2025-02-05 18:00:00' AND Time='18:00:00'")[0][0]
           == 1, "no SXTNKINV point of the diesel tank at 18:00:00 on 2025-02-05")

    # One purchase of the crude and one sale of the diesel a period, though
    # the receipts and shipments give them period rows of their own.
    for table, tag in (("PrPurchase", "ANS"), ("PrSale", "DSL")):
        rows = q("SELECT p.Tag, COUNT(*) FROM %s u JOIN PrPeriod p ON p.CaseID=u.CaseID AND p.PeriodID=u.PeriodID "
                 "JOIN PrStream s ON s.CaseID=u.CaseID AND s.StreamID=u.StreamID WHERE u.CaseID=? AND s.Tag=? "
                 "GROUP BY 1" % table, case, tag)
        expect(sorted(rows) == [(p, 1) for p in sorted(periods)],
               "%s rows of %s per period: %s, one in each of %s" % (table, tag, sorted(rows), sorted(periods)))
    # The crude tank's inflows are the plan's crude purchases.
    purchases = {tag: activity * periods[tag][2] for tag, activity in
                 q("SELECT p.Tag, u.Activity FROM PrPurchase u JOIN PrPeriod p ON p.CaseID=u.CaseID AND "
                   "p.PeriodID=u.PeriodID JOIN PrStream s ON s.CaseID=u.CaseID AND s.StreamID=u.StreamID "
                   "WHERE u.CaseID=? AND s.Tag='ANS'", case)}
    inflows = {}
    for start, amount in q('SELECT StartDate, Amount FROM SXDEBUG WHERE "CASE"=? AND Tank=\'ANS\'', case):
        inflows[period_of(start)] = inflows.get(period_of(start), 0.0) + amount
    for tag, bought in purchases.items():
        expect(near(inflows.get(tag, 0.0), bought),
               "SXDEBUG of tank ANS in period %s: %g, the plan buys %g" % (tag, inflows.get(tag, 0.0), bought))

    # Receipts: each cargo's time share per period, and per period all
    # tanks together take the plan's purchase.
    allocated = {}
    for receipt, period, amount in q('SELECT SXRqRecID, PERIOD, SUM(Allocated) FROM SXRECPTS WHERE "CASE"=? '
                                     "GROUP BY 1, 2", case):
        if amount > 0:
            allocated.setdefault(receipt, {})[period] = amount
    for receipt, shares in RECEIPT_SHARES.items():
        got = allocated.get(receipt, {})
        expect(set(got) == set(shares) and all(near(got[p], a) for p, a in shares.items()),
               "receipt %d per period: %s, worked by hand %s" % (receipt, got, shares))
    for tag, bought in purchases.items():
        total = sum(r.get(tag, 0.0) for r in allocated.values())
        expect(near(total, bought), "SXRECPTS in period %s: %g, the plan buys %g" % (tag, total, bought))

    # Links of the flow file, day by day, sum to the link's rate over its
    # period; those of the scheduled units' tanks come from their batches.
    stored = {(p, a, b, s): (f, t) for p, a, b, s, f, t in
              q('SELECT PERIOD, NodeFrom, NodeTo, STRMID, SUM(AmountFrom), SUM(AmountTo) FROM SXLINKS '
                'WHERE "CASE"=? GROUP BY 1, 2, 3, 4', case)}
    links = flow_file_links(os.path.join(folder, "Resul%03d.flo" % case))
    expect(len(links) > 20, "the flow file of case %d holds %d links" % (case, len(links)))
    for period, a, b, stream, rate_from, rate_to in links:
        if (a in SCHEDULED_UNITS and b.startswith("T")) or (b in SCHEDULED_UNITS and a.startswith("T")):
            continue
        days = int(periods[period][2])
        got = stored.get((period, a, b, stream))
        expect(got is not None and near(got[0], rate_from * days, 1e-5) and near(got[1], rate_to * days, 1e-5),
               "SXLINKS %s->%s %s in period %s: %s, the flow file %g and %g over %d days"
               % (a, b, stream, period, got, rate_from, rate_to, days))

    # Unit operations: per unit and period the batches' hours are the
    # plan's mode hours, and their amounts the unit's throughput.
    hours = {(u, p): h for u, p, h in q('SELECT Code, Period, SUM(Hours) FROM SXSKDOPS WHERE "CASE"=? '
                                        "GROUP BY 1, 2", case)}
    throughput = {(u, p): activity * periods[p][2] for u, p, activity in
                  q("SELECT 'S' || c.Tag, p.Tag, l.Activity FROM PrCapacityLimit l JOIN PrCapacity c "
                    "ON c.CaseID=l.CaseID AND c.CapacityID=l.CapacityID JOIN PrPeriod p ON p.CaseID=l.CaseID AND "
                    "p.PeriodID=l.PeriodID WHERE l.CaseID=? AND c.Tag IN ('CDU', 'RFM')", case)}
    batches = {}
    for unit, period, start, stop, amount in q('SELECT Unit, PERIOD, StartDate, StopDate, Amount FROM SXUNITOP '
                                               'WHERE "CASE"=?', case):
        h, a = batches.get((unit, period), (0.0, 0.0))
        batches[(unit, period)] = (h + (instant(stop) - instant(start)).total_seconds() / 3600.0, a + amount)
    expect(set(batches) == set(throughput), "SXUNITOP units and periods %s, the plan's %s"
           % (sorted(batches), sorted(throughput)))
    for key, (h, a) in batches.items():
        expect(near(h, hours.get(key, 0.0)), "SXUNITOP %s hours %g, SXSKDOPS %g" % (key, h, hours.get(key, 0.0)))
        expect(near(a, throughput.get(key, 0.0), 1e-5),
               "SXUNITOP %s amount %g, the plan's throughput %g" % (key, a, throughput.get(key, 0.0)))


if __name__ == "__main__":
    main(sys.argv[1])
    for line in findings:
        print(line)
    sys.exit(1 if findings else 0)
