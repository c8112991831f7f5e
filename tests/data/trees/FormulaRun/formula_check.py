"""Checks property formulas against a run's stored stream qualities.

eval EXPRESSION NAME VALUE
    prints the expression's value with NAME set to VALUE.
derived RESULTS_DB Y X EXPRESSION
    for every stream quality X that the run derived (origin 5), prints
    "case|period|stream|stored Y|derived X|EXPRESSION at X" and, last,
    "rows N duplicates D" (D: X stored more than once for one stream).
"""
import math
import sqlite3
import sys


def evaluate(expression, name, value):
    return eval(expression, {"__builtins__": {}}, {name: value, "sqrt": math.sqrt})


if sys.argv[1] == "eval":
    print(repr(evaluate(sys.argv[2], sys.argv[3], float(sys.argv[4]))))
    sys.exit(0)

_, _, database, y_tag, x_tag, expression = sys.argv
db = sqlite3.connect(database)
ids = dict(db.execute("SELECT Tag, QualityID FROM PrQuality"))
rows = db.execute(
    "SELECT x.CaseID, x.PeriodID, x.StreamID, y.Value, x.Value FROM PrStreamQuality x "
    "JOIN PrStreamQuality y ON y.SolutionID = x.SolutionID AND y.CaseID = x.CaseID "
    "AND y.PeriodID = x.PeriodID AND y.NodeID = x.NodeID AND y.StreamID = x.StreamID "
    "AND y.QualityID = ? WHERE x.QualityID = ? AND x.OriginID = 5",
    (ids[y_tag], ids[x_tag])).fetchall()
for case, period, stream, y, x in rows:
    print(f"{case}|{period}|{stream}|{y!r}|{x!r}|{evaluate(expression, x_tag, x)!r}")
duplicates = db.execute(
    "SELECT COUNT(*) FROM (SELECT 1 FROM PrStreamQuality WHERE QualityID = ? "
    "GROUP BY SolutionID, CaseID, PeriodID, NodeID, StreamID HAVING COUNT(*) > 1)",
    (ids[x_tag],)).fetchone()[0]
print(f"rows {len(rows)} duplicates {duplicates}")
