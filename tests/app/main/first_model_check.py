#!/usr/bin/env python3
"""Follows the manual's page "From an example to a model of your own"
(docs/help/html/FirstOwnModel.htm) as a planner would: the Refinery example's
own files copied into a folder of the planner's, the price and the crude of
the page's tables written into the workbooks with openpyxl, the model run
with quor, and what the page says the run prints and the listing holds
looked for. The edits are read from the page itself, so the page and this
check cannot drift apart.

  first_model_check.py QUOR WORK
Exit status 0 when every step does what the page says.
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
PAGE = os.path.join(ROOT, "docs", "help", "html", "FirstOwnModel.htm")
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import example_inputs  # noqa: E402

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
    return condition


class PageTables(html.parser.HTMLParser):
    """The page's tables by id (rows of cell texts) and its code texts."""

    def __init__(self):
        super().__init__()
        self.tables, self.codes = {}, []
        self._table = self._row = self._cell = self._code = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self._table = self.tables.setdefault(dict(attrs).get("id", ""), [])
        elif tag == "tr" and self._table is not None:
            self._row = []
            self._table.append(self._row)
        elif tag in ("td", "th") and self._row is not None:
            self._cell = ""
        elif tag == "code":
            self._code = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self._row.append(self._cell.strip())
            self._cell = None
        elif tag == "tr":
            self._row = None
        elif tag == "table":
            self._table = None
        elif tag == "code" and self._code is not None:
            self.codes.append(self._code)
            self._code = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._code is not None:
            self._code += data


def number(text):
    if text == "":
        return None
    value = float(text)
    return int(value) if value.is_integer() else value


def records(table):
    head = table[0]
    return [dict(zip(head, row)) for row in table[1:]]


def row_of(sheet, name):
    for r in range(2, sheet.max_row + 1):
        if sheet.cell(r, 1).value == name:
            return r
    return None


def column_of(sheet, name):
    for c in range(1, sheet.max_column + 1):
        if sheet.cell(1, c).value == name:
            return c
    return None


def main():
    import openpyxl
    quor, work = (os.path.abspath(p) for p in sys.argv[1:3])
    page = PageTables()
    with open(PAGE, encoding="utf-8") as f:
        page.feed(f.read())
    for wanted in ("price-edit", "buy-row", "scdu-column"):
        if not check(wanted in page.tables, "the page has no table %s" % wanted):
            return report()

    # 1. The example's own files in a folder of the planner's.
    shutil.rmtree(work, ignore_errors=True)
    models = os.path.join(work, "models")
    folder = example_inputs.copy_inputs(os.path.join(ROOT, "examples", "Refinery"),
                                        os.path.join(models, "MyRefinery"))
    check(os.path.exists(os.path.join(folder, "QuorModel.qorx")), "the copy has no model file")

    # 2. The price.
    for edit in records(page.tables["price-edit"]):
        path = os.path.join(folder, edit["Workbook"])
        book = openpyxl.load_workbook(path)
        sheet = book[edit["Sheet"]]
        r, c = row_of(sheet, edit["Row"]), column_of(sheet, edit["Column"])
        if not check(r and c, "no cell %(Row)s %(Column)s in %(Sheet)s" % edit):
            return report()
        check(sheet.cell(r, c).value == number(edit["Was"]),
              "%s %s was %r, not %s as the page says" % (edit["Row"], edit["Column"], sheet.cell(r, c).value,
                                                        edit["Was"]))
        sheet.cell(r, c).value = number(edit["Now"])
        book.save(path)

    # 3. The crude: a row of BUY, a column (and its feed row) of SCDU.
    path = os.path.join(folder, "Refinery.xlsx")
    book = openpyxl.load_workbook(path)
    buy = book["BUY"]
    for row in records(page.tables["buy-row"]):
        r = buy.max_row + 1
        for name, text in row.items():
            buy.cell(r, column_of(buy, name)).value = text if name in ("ROWNAMES", "TEXT") else number(text)
    book.save(path)
    path = os.path.join(folder, "Submodels.xlsx")
    book = openpyxl.load_workbook(path)
    scdu = book["SCDU"]
    head = page.tables["scdu-column"][0]
    crude = head[2]
    column = scdu.max_column + 1
    scdu.cell(1, column).value = crude
    yields = 0.0
    for row in records(page.tables["scdu-column"]):
        r = row_of(scdu, row["ROWNAMES"])
        if r is None:
            # A new row (the crude's feed): below the feed rows there are.
            r = max(i for i in range(2, scdu.max_row + 1) if str(scdu.cell(i, 1).value).startswith("VBAL")
                    and scdu.cell(i, 1).value[4:] in ("LCR", "HCR")) + 1
            scdu.insert_rows(r)
            scdu.cell(r, 1).value, scdu.cell(r, 2).value = row["ROWNAMES"], row["TEXT"]
        scdu.cell(r, column).value = number(row[crude])
        if row["ROWNAMES"].startswith("VBAL") and row["ROWNAMES"] != "VBAL" + crude:
            yields += number(row[crude])
    book.save(path)
    check(abs(yields + 1) < 1e-9, "the page's yields of %s add up to %g, not 1" % (crude, -yields))

    # 4. The run.
    run = subprocess.run([quor, "run", folder], capture_output=True, text=True, cwd=work, timeout=600)
    output = run.stdout + run.stderr
    check(run.returncode == 0, "the run ended with status %d:\n%s" % (run.returncode, output))
    check("6 cases solved" in output, "the run did not end with '6 cases solved':\n%s" % output)
    check(os.path.exists(os.path.join(models, "QRLOG11.Mdb")), "no run-log database in the folder above the model")

    # 5. The reports: the page's purchase lines in case 1 of the summary listing.
    with open(os.path.join(folder, "SummarySolution.lst"), encoding="latin-1") as f:
        listing = f.read()
    case1 = listing.split("Case 2")[0]
    purchases = [code for code in page.codes if code.startswith(crude + " ")]
    check(purchases, "the page shows no purchase line of %s" % crude)
    for code in purchases:
        pattern = r"\s+".join(re.escape(part) for part in code.split())
        check(re.search(pattern, case1), "case 1 of the summary listing has no line %r:\n%s" % (code, case1))
    price = next(e for e in records(page.tables["price-edit"]))
    lcr = re.search(r"^\s*%s\s+\S+\s+(\S+)" % re.escape(price["Row"]), case1, re.M)
    check(lcr and float(lcr.group(1)) == float(price["Now"]), "case 1 does not buy %s at %s" % (price["Row"],
                                                                                              price["Now"]))
    check(os.path.exists(os.path.join(folder, "SummarySolution000001.htm")), "no SummarySolution000001.htm")
    return report()


def report():
    if failures:
        print("\n".join(failures))
        return 1
    print("the first model of the manual: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
