#!/usr/bin/python3
"""Writes the model comparison report of two model folders, without its date line.

    model_comparison_report.py REPOSITORY MODEL1 MODEL2 TOLERANCE e|f

An independent writer of the report from the folders themselves: the model
files through xml.etree, the workbooks through openpyxl, the settings
catalogue from model/settings/ModelSettings.def. It knows the tables the
models of tests/data/analysis/make_compared_models.py hold: a table whose
sheets are the same in both models gives no line; the others are matrix
tables (ROWNAMES, an optional TEXT column, numbers) or keyed tables.
"""

import datetime
import os
import re
import sys
import warnings
import xml.etree.ElementTree as ET

import numpy
import openpyxl

warnings.simplefilter("ignore")

NO_VALUE = 1e30
KEYED = {
    "HOLIDAYS": ["Date"],
    "RECEIVE": ["Date", "Time", "Code"],
    "SHIP": ["Date", "Time", "Code"],
    "SEQUENCE": ["TimeSlice"],
    "SXSKDLNK": ["Code", "Mode"],
    "SKDSLICE": ["Code", "Mode"],
    "SXSKDSRE": ["QuorCode", "HalvikCode", "Mode"],
    "TNK2TNK": ["Line", "TankFrom", "TankTo"],
    "TRNSTIME": ["Unit", "FromMode", "ToMode"],
    "EXPERT": ["IfTable", "Row", "Column", "Relation", "Value", "SetTable", "SetRow", "SetColumn"],
}
NOT_COMPARED = {"ZBL_Products", "ZBL_Tanks", "ZBL_Components", "ZBL_Config", "ZBL_Qualities", "ZBL_Product_Specs",
                "SERVERS", "CASE"}

out = []


def write(text):
    out.append(text)


def differ(a, b, tol):
    big = max(abs(a), abs(b))
    if big == 0:
        return False
    return abs(a - b) / big > tol


def differ_float(a, b, tol):
    a, b = numpy.float32(a), numpy.float32(b)
    big = max(numpy.abs(a), numpy.abs(b))
    if big == 0:
        return False
    return float(numpy.float32(numpy.abs(a - b) / big)) > tol


class Model:
    def __init__(self, folder):
        self.folder = folder
        self.name = os.path.basename(folder.rstrip("/"))
        root = ET.parse(os.path.join(folder, "QuorModel.qorx")).getroot()
        self.tables = {}
        for t in root.find("Tables").findall("Table"):
            if t.findtext("Enabled", "1") != "0":
                self.tables[t.findtext("Name")] = t.findtext("File")
        self.settings = {s.findtext("Name"): s.findtext("Value") for s in root.find("Settings").findall("Setting")}

    def sheet(self, table):
        source = self.tables.get(table)
        if source is None:
            return None
        workbook, sheet = re.match(r"(.*)\[(.*)\]", source).groups()
        wb = openpyxl.load_workbook(os.path.join(self.folder, workbook), data_only=True)
        rows = [list(r) for r in wb[sheet].iter_rows(values_only=True)]
        while rows and all(v is None for v in rows[-1]):
            rows.pop()
        return rows


def heading(state, table):
    if not state["table"]:
        write("-" * 70 + "\nTable: " + table + "\n\n")
        state["table"] = True


def number(value, sci):
    return ("%14.6e" if sci else "%14.6f") % value


def matrix_table(rows):
    """Header, row names, texts and values of a ROWNAMES table; None when a row name repeats."""
    rows = [r for r in rows if any(v is not None for v in r)]
    header = [h for h in rows[0]]
    text_column = header.index("TEXT") if "TEXT" in header else None
    columns = [(i, h) for i, h in enumerate(header) if i > 0 and h is not None and i != text_column]
    names, texts, values = [], [], []
    for r in rows[1:]:
        key = r[0]
        if key is None or str(key).startswith("*"):
            continue
        key = str(key)
        if key in names:
            return None
        names.append(key)
        text = r[text_column] if text_column is not None and text_column < len(r) else None
        texts.append(("" if text is None else str(text))[:24].rstrip())
        values.append([r[i] if i < len(r) and r[i] is not None else NO_VALUE for i, _ in columns])
    return [h for _, h in columns], names, texts, values


def compare_matrix(table, m1, m2, rows1, rows2, tol, sci):
    state = {"table": False, "diff": False}
    reported = []

    def diff_heading():
        heading(state, table)
        if not state["diff"]:
            write("Row       Column    Model1          Model2\n"
                  "--------  --------  --------------  --------------\n")
            state["diff"] = True

    def missing_row(row, in1, in2):
        diff_heading()
        if row in reported:
            return
        write("%-8s            %14s  %14s\n" % (row, "" if in1 else "Missing", "" if in2 else "Missing"))
        reported.append(row)

    t1, t2 = matrix_table(rows1), matrix_table(rows2)
    for t, m in ((t1, m1), (t2, m2)):
        if t is None:
            heading(state, table)
            write("Error reading table: %s - %s Duplicate Rowname\n\n" % (m.name, table))
    if t1 is None or t2 is None:
        return
    columns = list(t1[0]) + [c for c in t2[0] if c not in t1[0]]
    rows = list(t1[1]) + [r for r in t2[1] if r not in t1[1]]

    def cell(v):
        return "" if v == NO_VALUE else number(float(numpy.float32(v)), sci)

    if not columns:
        for row in rows:
            if row not in t1[1] or row not in t2[1]:
                missing_row(row, row in t1[1], row in t2[1])
                continue
            if table in ("ALTTAGS", "VPOOL"):
                a, b = t1[2][t1[1].index(row)], t2[2][t2[1].index(row)]
                if a != b:
                    diff_heading()
                    write("%-8s  %-8s  %14s  %14s\n" % (row, "TEXT", a, b))
        return
    for column in columns:
        if column not in t1[0] or column not in t2[0]:
            diff_heading()
            write("          %-8s  %14s  %14s\n" % (column, "Missing" if column not in t1[0] else "",
                                                    "Missing" if column not in t2[0] else ""))
            continue
        for row in rows:
            if row not in t1[1] or row not in t2[1]:
                missing_row(row, row in t1[1], row in t2[1])
                continue
            a = t1[3][t1[1].index(row)][t1[0].index(column)]
            b = t2[3][t2[1].index(row)][t2[0].index(column)]
            if differ_float(a, b, tol):
                diff_heading()
                write("%-8s  %-8s  %14s  %14s\n" % (row, column, cell(a), cell(b)))


def cell_text(v):
    if v is None:
        return ""
    if isinstance(v, datetime.datetime):
        return v.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(v, datetime.time):
        return "1899-12-31 " + v.strftime("%H:%M:%S")
    return str(v)


def compare_keyed(table, m1, m2, rows1, rows2, tol, sci):
    state = {"table": False}
    keys = KEYED.get(table, [])
    h1, h2 = rows1[0], rows2[0]
    d1 = [dict(zip(h1, r)) for r in rows1[1:]]
    d2 = [dict(zip(h2, r)) for r in rows2[1:]]

    def numeric(header, data, column):
        cells = [d[column] for d in data if d.get(column) is not None]
        return all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in cells)

    lines = False
    for c in h1:
        if c not in h2:
            heading(state, table)
            write("          %-8s  %14s  %14s\n" % (c, "", "Missing"))
            lines = True
    for c in h2:
        if c not in h1:
            heading(state, table)
            write("          %-8s  %14s  %14s\n" % (c, "Missing", ""))
            lines = True
    if lines:
        return

    def key_values(header, data, d):
        values = []
        for k in keys:
            if k not in header:
                values.append((1, NO_VALUE))
            elif numeric(header, data, k):
                values.append((1, NO_VALUE if d[k] is None else float(d[k])))
            else:
                values.append((0, cell_text(d[k])))
        return values

    def match(values, header, data):
        for i, d in enumerate(data):
            ok = True
            for (kind, v), k in zip(values, keys):
                if k not in header:
                    continue
                if kind == 0:
                    ok = cell_text(d[k]) == v
                else:
                    ok = not differ(NO_VALUE if d[k] is None else float(d[k]), v, tol)
                if not ok:
                    break
            if ok:
                return i
        return -1

    def key_text(values):
        return ", ".join("%s: %s" % (k, v if kind == 0 else number(v, sci)) for (kind, v), k in zip(values, keys))

    for d in d1:
        values = key_values(h1, d1, d)
        i = match(values, h2, d2)
        if i < 0:
            heading(state, table)
            write("Model 1: Row with key value(s) [%s] missing\n" % key_text(values))
            continue
        o = d2[i]
        for c in h1:
            if numeric(h1, d1, c) and numeric(h2, d2, c):
                a = NO_VALUE if d[c] is None else float(d[c])
                b = NO_VALUE if o[c] is None else float(o[c])
                if differ(a, b, tol):
                    heading(state, table)
                    shown = lambda v: "Missing" if v == NO_VALUE else number(v, sci)
                    write("[Row: %s] [Column: %s] Model 1: %14s  Model 2: %14s\n" % (key_text(values), c, shown(a),
                                                                                     shown(b)))
            elif all(isinstance(x.get(c), (str, type(None))) for x in d1 + d2):
                a, b = cell_text(d[c]), cell_text(o[c])
                if a != b:
                    heading(state, table)
                    write("[Row: %s] [Column: %s] Model 1: %s  Model 2: %s\n" % (key_text(values), c,
                                                                                 a or "<Missing>", b or "<Missing>"))
    for d in d2:
        values = key_values(h2, d2, d)
        if match(values, h1, d1) < 0:
            heading(state, table)
            write("Model 2: Row with key value(s) [%s] missing\n" % key_text(values))


def catalogue(repository):
    settings = []
    text = open(os.path.join(repository, "model", "settings", "ModelSettings.def")).read()
    for kind, name, default in re.findall(r"^QUOR_SETTING_(STR|INT|DOUBLE|DATE)\((\w+), (.*)\)\s*$", text, re.M):
        settings.append((name, kind, default))
    return settings


def setting_value(kind, text):
    if kind == "STR":
        return text.strip('"') if text.startswith('"') else text
    if kind in ("INT", "DOUBLE"):
        try:
            v = float(text)
        except ValueError:
            v = float(eval(text, {"__builtins__": {}}))  # a default written as arithmetic
        return int(v) if kind == "INT" else v
    return text


def compare_settings(repository, m1, m2, tol, sci):
    write("-" * 84 + "\nModel Settings\n\n")
    heading_written = False
    for name, kind, default in catalogue(repository):
        if name not in m1.settings and name not in m2.settings:
            continue
        a = setting_value(kind, m1.settings.get(name, default)) if name in m1.settings else setting_value(kind, default)
        b = setting_value(kind, m2.settings.get(name, default)) if name in m2.settings else setting_value(kind, default)
        if kind == "STR":
            different = a != b
        elif kind in ("INT", "DOUBLE"):
            different = differ(a, b, tol)
        else:
            different = a != b
        if not different:
            continue
        if not heading_written:
            write("Setting                         Model1                     Model2\n"
                  "------------------------------  -------------------------  -------------------------\n")
            heading_written = True
        if name == "DatabaseOutputConnection":
            continue

        def shown(v):
            if kind == "DOUBLE":
                return " " * 25 if v == NO_VALUE else (("%25.6e" if sci else "%25.6f") % v)
            return str(v)
        write("%-30s  %25s  %25s\n" % (name, shown(a), shown(b)))


def read_cases(model):
    """Cases in number order: number, title, modifies, flags, period, tables {name: (values, texts)}."""
    rows = model.sheet("CASE")
    cases = {}
    current = None
    table = None
    columns = []
    for r in rows or []:
        first = r[0]
        if first is None and all(v is None for v in r):
            continue
        first = str(first) if first is not None else ""
        if first.startswith("*"):
            continue
        if first.startswith("CASE"):
            number = int(first[4:])
            current = {"number": number, "title": str(r[1] or "")[:72], "modifies": -1, "GENERATE": False,
                       "EXPERT": False, "FBR": False, "period": " ", "tables": {}}
            cases[number] = current
            table = None
        elif first in ("GENERATE", "EXPERT", "FBR"):
            current[first] = True
        elif first.startswith("MODIFIES"):
            current["modifies"] = int(first[8:])
        elif first.startswith("TABLE"):
            table = current["tables"].setdefault(str(r[1]), ([], []))
        elif first == "ROWNAMES":
            columns = [c for c in r]
        elif table is not None:
            for i, c in enumerate(columns):
                if i == 0 or c is None or i >= len(r):
                    continue
                if c == "TEXT":
                    if r[i] is not None:
                        table[1].append((first, str(r[i])))
                else:
                    table[0].append((first, c, NO_VALUE if r[i] is None else float(r[i])))
    if not cases:
        return []
    # Placeholders for the numbers below the last case that no case defines.
    top = max(cases)
    return [cases.get(n, {"number": n, "title": "Empty Case", "modifies": -1, "GENERATE": False, "EXPERT": False,
                          "FBR": False, "period": " ", "tables": {}, "empty": True}) for n in range(1, top + 1)]


def compare_cases(m1, m2, tol, sci):
    c1, c2 = read_cases(m1), read_cases(m2)
    if not c1 and not c2:
        return
    write("-" * 84 + "\nTable: CASE\n\n")
    if not c1:
        write("Table not found %s\n\n" % m1.name)
    if not c2:
        write("Table not found %s\n\n" % m2.name)

    def value(v):
        return "EMPTY" if v == NO_VALUE else (("%20.6e" if sci else "%20.6f") % v)

    for a in c1:
        if a.get("empty"):
            continue
        b = next((x for x in c2 if x["number"] == a["number"] and not x.get("empty")), None)
        n = a["number"]
        if b is None:
            write("CASE %d Case not found in Model 2: %s \n\n" % (n, a["title"]))
            continue
        if a["title"] != b["title"] and not any(x["number"] == n and x["title"] == a["title"] for x in c2):
            write("CASE %d Case titles different. Model 1: [%s] Model 2: [%s]\n\n" % (n, a["title"], b["title"]))
        if a["modifies"] != b["modifies"]:
            shown = lambda v: "Missing" if v < 1 else "%d" % v
            write("Case %d keyword MODIFIES value different.  Model 1: [%s]  Model 2: %s\n\n" %
                  (n, shown(a["modifies"]), shown(b["modifies"])))
        for k in ("EXPERT", "GENERATE", "FBR"):
            if a[k] != b[k]:
                write("Case %d keyword %s value different.  Model 1: [%s]  Model 2: %s\n\n" %
                      (n, k, "On" if a[k] else "Missing", "On" if b[k] else "Missing"))
        names = list(a["tables"]) + [t for t in b["tables"] if t not in a["tables"]]
        for t in names:
            if t not in a["tables"]:
                write("CASE %d %s Table not found Model 1:\n\n" % (n, t))
            elif t not in b["tables"]:
                write("CASE %d %s Table not found Model 2:\n\n" % (n, t))
        for t, (values1, texts1) in a["tables"].items():
            if t not in b["tables"]:
                continue
            values2, texts2 = b["tables"][t]
            lines = []
            for row, col, v in values1:
                o = next((x for x in values2 if x[0] == row and x[1] == col), None)
                if o is None:
                    lines.append((row, col, value(v), ""))
                elif differ(v, o[2], tol):
                    lines.append((row, col, value(v), value(o[2])))
            for row, col, v in values2:
                if not any(x[0] == row and x[1] == col for x in values1):
                    lines.append((row, col, "", value(v)))
            for row, text in texts1:
                o = next((x for x in texts2 if x[0] == row), None)
                if o is None:
                    lines.append((row, "TEXT", text, ""))
                elif o[1] != text:
                    lines.append((row, "TEXT", text, o[1]))
            for row, text in texts2:
                if not any(x[0] == row for x in texts1):
                    lines.append((row, "TEXT", "", text))
            if lines:
                write("CASE %d Table: %s\n\n" % (n, t))
                write("Row       Column    Model1          Model2\n"
                      "--------  --------  --------------------  --------------------\n")
                for line in lines:
                    write("%-8s  %-8s  %20s  %20s\n" % line)
                write("\n")
    for b in c2:
        if not any(x["number"] == b["number"] for x in c1):
            write("CASE %d Case not found in Model 1: %s \n\n" % (b["number"], b["title"]))


def main():
    repository, folder1, folder2, tol, form = sys.argv[1:6]
    tol = float(tol)
    sci = form == "e"
    m1, m2 = Model(folder1), Model(folder2)
    write("Model 1: %s\nModel 2: %s\n\n" % (folder1, folder2))
    names = sorted(set(m1.tables) | set(m2.tables))
    for keyed_pass in (False, True):
        for table in names:
            if table in NOT_COMPARED or (table in KEYED) != keyed_pass:
                continue
            rows1, rows2 = m1.sheet(table), m2.sheet(table)
            if rows1 == rows2:
                continue
            state = {"table": False}
            if rows1 is None or rows2 is None:
                heading(state, table)
                write("Table not found %s\n\n" % (m1.name if rows1 is None else m2.name))
                continue
            (compare_keyed if keyed_pass else compare_matrix)(table, m1, m2, rows1, rows2, tol, sci)
    compare_settings(repository, m1, m2, tol, sci)
    compare_cases(m1, m2, tol, sci)
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
