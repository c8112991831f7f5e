#!/usr/bin/env python3
"""A generated pooling model: examples/Pooling's tables grown to POOLS pools
(one submodel each, three crudes apiece out of CRUDES) blended with a
straight-run component into PRODUCTS products, each with a sulphur maximum
and a viscosity index minimum, so that every pool's qualities are recursed
and every product's blend is bilinear in them. The data come from a fixed
seed: the same arguments give the same model.

Written into TARGET: Pooling.xlsx (openpyxl) and QuorModel.qorx (the
example's, its tables the same), with a CASE table of CASES cases (case k
sells the first product at 14 + 0.25 k) and the nonlinear matrix generator's
settings of examples/PoolingAO and PROCESSORS solver processes; PROCESSORS 0
gives the serial road (the matrix generator off: each case's LP start and
its solve in turn).

  make-pooling-model.py TARGET [POOLS PRODUCTS CRUDES CASES PROCESSORS]
"""
import os
import random
import shutil
import sys

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "matrixgen"))
import pooling_ao  # noqa: E402
import venk_run_check  # noqa: E402


def sheet(book, name, header, rows):
    ws = book.create_sheet(name)
    ws.append(header)
    for row in rows:
        ws.append(row)


def write_workbook(path, pools, products, crudes):
    rnd = random.Random(98)
    crude = ["C%02d" % k for k in range(1, crudes + 1)]
    sul = {c: round(rnd.uniform(0.6, 3.6), 2) for c in crude}
    vis = {c: round(rnd.uniform(36, 64), 1) for c in crude}
    cost = {c: round(8 + 3 * (3.6 - sul[c]) + 0.1 * (vis[c] - 36), 2) for c in crude}
    pool = ["P%02d" % k for k in range(1, pools + 1)]
    feeds = {p: [crude[(3 * k + j) % crudes] for j in range(3)] for k, p in enumerate(pool)}
    product = ["G%02d" % k for k in range(1, products + 1)]
    book = openpyxl.Workbook()
    book.remove(book.active)
    sheet(book, "BUY", ["ROWNAMES", "TEXT", "COST"],
          [[c, "Crude %s" % c, cost[c]] for c in crude] + [["MSC", "Straight-run component", 10]])
    sheet(book, "SELL", ["ROWNAMES", "TEXT", "PRICE", "MAX"],
          [[g, "Product %s" % g, round(rnd.uniform(11, 17), 2), round(rnd.uniform(60, 200))] for g in product])
    sheet(book, "SUBMODS", ["ROWNAMES", "TEXT"], [["S" + p, "Pool %s" % p] for p in pool])
    for p in pool:
        cols = feeds[p] + [p]
        rows = [["VBAL" + c, "%s in" % c] + [1 if x == c else None for x in cols] for c in feeds[p]]
        rows.append(["VBAL" + p, "Pool out"] + [-1] * 3 + [None])
        rows.append(["RBAL" + p, "Pool balance"] + [-1] * 3 + [1])
        rows.append(["RSUL" + p, "Pool sulphur"] + [-999] * 3 + [999])
        rows.append(["RVIS" + p, "Pool viscosity index"] + [-999] * 3 + [999])
        sheet(book, "S" + p, ["ROWNAMES", "TEXT"] + cols, rows)
    sheet(book, "BLENDS", ["ROWNAMES", "TEXT", "SPEC"], [[g, "Product %s" % g, 1] for g in product])
    sheet(book, "BLNMIX", ["ROWNAMES", "TEXT"] + product,
          [[p, "Pool %s" % p] + [1] * products for p in pool] + [["MSC", "Straight run"] + [1] * products])
    sheet(book, "BLNSPEC", ["ROWNAMES", "TEXT"] + product,
          [["XSUL", "Sulphur, maximum"] + [round(rnd.uniform(1.3, 2.6), 2) for _ in product],
           ["NVIS", "Viscosity index, minimum"] + [round(rnd.uniform(42, 54), 1) for _ in product]])
    sheet(book, "BLNPROP", ["ROWNAMES", "TEXT", "SUL", "VIS"],
          [[c, "Crude %s" % c, sul[c], vis[c]] for c in crude] + [["MSC", "Straight run", 2, 50]])
    sheet(book, "WSPECS", ["ROWNAMES", "TEXT"], [["BTU", "Blended by weight"]])
    sheet(book, "PGUESS", ["ROWNAMES", "TEXT", "SUL", "VIS"],
          [[p, "Pool %s" % p, round(sum(sul[c] for c in feeds[p]) / 3, 2),
            round(sum(vis[c] for c in feeds[p]) / 3, 1)] for p in pool])
    sheet(book, "PDIST", ["ROWNAMES", "TEXT"] + pool,
          [[g, "Product %s" % g] + [round(1.0 / products, 6)] * pools for g in product])
    sheet(book, "RECRANGE", ["ROWNAMES", "TEXT", "SUL", "VIS"],
          [["MIN", "Lowest", 0.5, 35], ["MAX", "Highest", 3.7, 65]])
    book.save(path)
    return product


def make(target, pools=24, products=12, crudes=30, cases=8, processors=0):
    """Writes the model folder TARGET (made anew); returns it."""
    shutil.rmtree(target, ignore_errors=True)
    inputs = target + ".inputs"
    shutil.rmtree(inputs, ignore_errors=True)
    os.makedirs(inputs)
    product = write_workbook(os.path.join(inputs, "Pooling.xlsx"), pools, products, crudes)
    # The example's model file, its one pool submodel's table replaced by one a pool.
    with open(os.path.join(ROOT, "examples", "Pooling", "QuorModel.qorx"), encoding="utf-8") as f:
        text = f.read()
    entry = ("    <Table>\n      <Name>SPOL</Name>\n      <File>Pooling.xlsx[SPOL]</File>\n"
             "      <Enabled>1</Enabled>\n      <TableType>7</TableType>\n    </Table>\n")
    assert entry in text
    text = text.replace(entry, "".join(entry.replace("SPOL", "SP%02d" % k) for k in range(1, pools + 1)))
    with open(os.path.join(inputs, "QuorModel.qorx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    rows = []
    for k in range(1, cases + 1):
        rows += [["CASE %d" % k, "First product at %.2f" % (14 + 0.25 * k)], ["TABLE", "SELL"],
                 ["ROWNAMES", "PRICE"], [product[0], 14 + 0.25 * k]]
    # PROCESSORS 0: the serial road, each case's LP start and solve in turn.
    settings = venk_run_check.SLP_SETTINGS + (("UseVenkMGOn", 0),)
    if processors > 0:
        settings = pooling_ao.SETTINGS + (("VENK_CaseStackNumberOfProcessors", processors),
                                          ("VENK_CaseStackProcessorListIndex", -1))
    venk_run_check.copy_model(inputs, target, rows, settings)
    shutil.rmtree(inputs)
    return target


if __name__ == "__main__":
    args = [int(a) for a in sys.argv[2:]]
    make(os.path.abspath(sys.argv[1]), *args)
