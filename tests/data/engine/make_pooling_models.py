#!/usr/bin/python3
"""Makes the pooling models of the recursion tests, in the system's tables
(one workbook each, written as make_engine_models.py writes its models):

  pool-classic  - crudes HSA (3 % sulphur, 6/bbl) and LSB (1 %, 16/bbl) go
                  into pool POL; MSC (2 %, 10/bbl) is bought straight for
                  the blends; blend GS1 (at most 2.5 %, 9/bbl, at most 100)
                  and GS2 (at most 1.5 %, 15/bbl, at most 200) take POL and
                  MSC: the classic pooling problem (best 400, a local 100).
  pool-chained  - the same crudes through two chained pools: PL1 takes HSA
                  and LSB, PL2 takes PL1 and MSC; GS1 takes PL1 and PL2, GS2
                  takes PL2 and LSB.
  pool-submodel - pool POL (HSA, LSB, and POL bought at 13/bbl with 1.8 %)
                  feeds blend GS1 (at most 2.5 %, 9/bbl, at most 100) and a
                  desulphuriser DES whose feed may carry at most 180 units of
                  sulphur (row LSULDES), selling its product DSL at 14/bbl,
                  capacity 150.
  pool-pcalc    - pool POL (HSA, LSB) feeds blend GS1 and a desulphuriser
                  DES (capacity 60, operating cost 1/bbl) whose product DSL
                  has 0.2 x the pool's sulphur + 0.1 (PCALC, PCALCB); GS1
                  takes POL and MSC, GS2 takes DSL and MSC, with the classic
                  specs.
  pool-upool    - the classic model with its pool listed in UPOOL (members
                  HSA and LSB, sulphur estimate 2.5) instead of a submodel.
  pool-penalty  - the classic model whose sulphur specifications may be
                  broken at 0.5 a unit (SCALE PENALTY).
  pool-vpool    - the classic model with its pool listed in VPOOL (members
                  HSA weighing 1 and LSB weighing 3 in the start estimate,
                  1.5), pooling at 1 a unit (XDR_VirtualPoolingPenalty).
  pool-vpool-excluded - pool-vpool with blend GS2 and the pool's sales
                  excluded from the pool (VPOOL rows BGS2 and SELL).
  pool-proclim  - pool-submodel with the desulphuriser's sulphur limited as
                  a process limit (its feed's sulphur adds to ZSULDES, which
                  PROCLIM limits to at most 180) and GS1 at most 3 % (so
                  that only the process limit holds the pool's sulphur).
  pool-bonus    - the classic model with a bonus of -0.5 on the pool's
                  sulphur in GS2 (PBONUS POLGS2): GS2 takes the pool as if
                  it held 0.5 % less; the pool's sulphur starts at 2.
  pool-caps     - pool-submodel with a desulphuriser capacity of 50 that
                  may be exceeded at 2 a unit (CAPS PENALTY).
  pool-unit-on  - pool-submodel with the desulphuriser on or off (binary
                  column ONDES, MIP BV): on, it costs 300 and takes up to
                  150 (row LDESON: SDESPOL - 150 ONDES <= 0); GS1 is sold
                  at 10 not at all or between 60 and 100 (MIP LBD/UBD of
                  SELLGS1, semi-continuous).
  pool-turndown - pool-submodel whose desulphuriser runs between 90 and
                  150 or not at all (MIP LBD/UBD of SDESPOL, semi-continuous:
                  the pool's flow inside the unit's sulphur limit); the
                  pool's sulphur starts at 3; recursed to a tolerance of 1e-6.
  pool-server   - the classic model with POOLSRV.xlsx, whose sheet Input
                  lists the tags a simulation-interface server asks for.
  pool-errors   - the classic model with one fault of each kind (below).
  pool-weight-sulphur - sulphur blended by weight (no WSPECS: SUL and BTU
                  blend by weight) through a pool kept by volume: crudes
                  HSA (3 %, gravity 0.92, 6/bbl), LSB (1 %, 0.82, 16/bbl)
                  and MSC (2 %, 0.86, 10/bbl) go into pool POL (UPOOL,
                  sulphur estimate 1.2); GS1 (at most 2.5 % by weight,
                  9/bbl, at most 100) and GS2 (at most 1.5 %, 15/bbl, at
                  most 200) take POL, GS1 MSC too. Its twin pool-weight.mod
                  fixes the pool's gravity and sulphur by weight.
  pool-weight-sulphur-weight-pool - pool-weight-sulphur with HSA pooled
                  first: HSA and HSB (2.5 %, gravity 0.95, at most 5 t),
                  bought by weight at their cost a barrel in tons, go into
                  pool WPL kept by weight (sold by weight at most 0 t;
                  UPOOL, sulphur starting at 2.8), which feeds POL (gravity
                  starting at 0.86) with LSB and MSC.
  pool-vpool-weight-sulphur-weight-pool - the same with POL listed in VPOOL
                  (members weighing 1 each; sulphur starting at 1.2 by
                  PGUESS, the gravity at the mean of the feeds' values a
                  barrel),
                  pooling at 1 a unit of each feed: a barrel of LSB or MSC,
                  a ton of WPL.
  pool-vpool-weight-sulphur - the same pool listed in VPOOL (members
                  weighing 1, 3 and 1 in the start estimate), pooling at 1 a
                  unit.
  pool-weight-kept - a model kept by weight (VOLBASIS 0) with a pool kept by
                  weight drawn by volume: crudes HSA (3 %, gravity 0.92,
                  40/t), LSB (1 %, 0.82, 100/t) and MSC (2 %, 0.86, 70/t),
                  bought by weight, go into pool POL (UPOOL, sulphur by
                  weight, estimate 1.2); GS1 (at most 2.5 %, 60/t, at most
                  15 t) takes POL and MSC, GS2 (at most 1.5 %, 100/t, at
                  most 30 t) takes POL; blends are made by volume and a pump
                  carries at most 150 barrels of the pool into them. Its twin
                  pool-weight-kept.mod fixes the pool's specific volume and
                  sulphur.
  pool-weight-kept-mixed - the same with LSB bought and balanced by volume,
                  at its cost a ton in barrels (100 x VTW x 0.82): a member
                  on the other basis than its pool; the twin is the same.
  pool-weight-kept-gravity - pool-weight-kept with the pool's gravity asked
                  for in UPOOL (RSPG, starting at 0.87): the pool recurses
                  its specific volume and shows 1 / it as its gravity.
  pool-weight-kept-volume-pool - pool-weight-kept with LSB pooled first:
                  LSB and LSC (0.5 %, gravity 0.78, 110/t, at most 40
                  barrels), both bought by volume at their cost a ton in
                  barrels, go into pool VPL kept by volume (sold by volume
                  at most 0 barrels; UPOOL, gravity and sulphur by weight
                  starting at 0.8), which feeds POL with HSA and MSC: a pool
                  on the other basis than the pool it feeds.
  pool-vpool-weight-kept-volume-pool - the same with POL listed in VPOOL
                  (members weighing 1 each, sulphur starting at 1.2 by
                  PGUESS), pooling at 1 a unit of each feed: a ton of HSA
                  or MSC, a barrel of VPL.
  pool-weight-kept-octane - pool-weight-kept with an octane blended by
                  volume (HSA 80, LSB 95, MSC 88; the pool recurses it,
                  UPOOL estimate 93) and GS2 at least 92; recursed to a
                  tolerance of 1e-6.
  pool-weight-kept-sale - pool-weight-kept with the pool also sold by
                  volume (12 a barrel, at most 40 barrels; bought by
                  weight at most 0 tons, so that it stays on weight).
  pool-weight-kept-submodel - the same, with the sale made by submodel
                  DES instead (it takes at most 40 barrels of the pool and
                  makes 0.12 t of DSL a barrel, sold at 100 a ton).
  pool-vpool-weight-kept-octane - the same pool listed in VPOOL (members
                  weighing 1, 3 and 1 in the start estimate), pooling at 1 a
                  ton: the pool recurses sulphur by weight and the octane
                  by volume as its product with the specific volume.

  formula-blend - gasoline GSL (50/bbl, at most 100) blended from LTA (RVP
                  8, 40/bbl), HVY (RVP 14, 30/bbl) and ALK (RVP 4, 45/bbl)
                  with its vapour-pressure index RVI at most 17.7828 (RVP
                  10): the components' RVI comes from the model's property
                  formula RVI = RVP^1.25 (valid for RVP 1 to 20).
  formula-pool  - the same, with LTA and HVY pooled first (pool POL
                  recursing RVI): the pool has one consumer, so the optimum
                  is formula-blend's.
  formula-limit - formula-blend with the limit written on the input: RVP at
                  most 10, which the formula turns into RVI at most 17.7828.
  formula-limit-pool - formula-pool with that limit.
  formula-limit-inverse - formula-limit-pool under the decreasing formula
                  RVI = 100/RVP: RVP at most 10 is RVI at least 10.

Sulphur blends by volume here (WSPECS lists only BTU). The problem each model
states is written again, independently, in pooling_oracle.py.

Usage: make_pooling_models.py   (folders under tests/data/engine/models/)
"""
import os

from openpyxl import Workbook

from make_engine_models import MODELS, write_model

SETTINGS = [("ModelType", 0), ("VOLBASIS", 1), ("VTW", 0.1587)]
WSPECS = ("WSPECS", 3, [["ROWNAMES", "TEXT"], ["BTU", "by weight"]])


def pool_table(unit_rows, columns):
    """A submodel table: columns is a list of (vector, {row: value})."""
    rows = [["ROWNAMES", "TEXT"] + [c for c, _ in columns]]
    for r in unit_rows:
        rows.append([r, ""] + [cells.get(r) for _, cells in columns])
    return rows


def classic():
    spol = pool_table(["VBALHSA", "VBALLSB", "VBALPOL", "RBALPOL", "RSULPOL"], [
        ("HSA", {"VBALHSA": 1, "VBALPOL": -1, "RBALPOL": -1, "RSULPOL": -999}),
        ("LSB", {"VBALLSB": 1, "VBALPOL": -1, "RBALPOL": -1, "RSULPOL": -999}),
        ("POL", {"RBALPOL": 1, "RSULPOL": 999})])
    return [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST"], ["HSA", "", 6], ["LSB", "", 16], ["MSC", "", 10]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "", 9, 100], ["GS2", "", 15, 200]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SPOL", "pool"]]),
        ("SPOL", 7, spol),
        ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["GS1", "", 1], ["GS2", "", 1]]),
        ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["POL", "", 1, 1], ["MSC", "", 1, 1]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["XSUL", "", 2.5, 1.5]]),
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["HSA", "", 3], ["LSB", "", 1], ["MSC", "", 2]]),
        WSPECS,
        ("PGUESS", 6, [["ROWNAMES", "TEXT", "SUL"], ["POL", "", 2.5]]),
        ("PDIST", 6, [["ROWNAMES", "TEXT", "POL"], ["GS1", "", 0.5], ["GS2", "", 0.5]]),
    ]


def chained():
    spl1 = pool_table(["VBALHSA", "VBALLSB", "VBALPL1", "RBALPL1", "RSULPL1"], [
        ("HSA", {"VBALHSA": 1, "VBALPL1": -1, "RBALPL1": -1, "RSULPL1": -999}),
        ("LSB", {"VBALLSB": 1, "VBALPL1": -1, "RBALPL1": -1, "RSULPL1": -999}),
        ("PL1", {"RBALPL1": 1, "RSULPL1": 999})])
    spl2 = pool_table(["VBALPL1", "VBALMSC", "VBALPL2", "RBALPL2", "RSULPL2"], [
        ("PL1", {"VBALPL1": 1, "VBALPL2": -1, "RBALPL2": -1, "RSULPL2": -999}),
        ("MSC", {"VBALMSC": 1, "VBALPL2": -1, "RBALPL2": -1, "RSULPL2": -999}),
        ("PL2", {"RBALPL2": 1, "RSULPL2": 999})])
    return [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST"], ["HSA", "", 6], ["LSB", "", 16], ["MSC", "", 10]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "", 9, 100], ["GS2", "", 15, 200]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SPL1", "first pool"], ["SPL2", "second pool"]]),
        ("SPL1", 7, spl1),
        ("SPL2", 7, spl2),
        ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["GS1", "", 1], ["GS2", "", 1]]),
        ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["PL1", "", 1, None], ["PL2", "", 1, 1],
                       ["LSB", "", None, 1]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["XSUL", "", 2.5, 1.5]]),
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["HSA", "", 3], ["LSB", "", 1], ["MSC", "", 2]]),
        WSPECS,
        ("PGUESS", 6, [["ROWNAMES", "TEXT", "SUL"], ["PL1", "", 2.5], ["PL2", "", 999]]),
    ]


def submodel():
    spol = pool_table(["VBALHSA", "VBALLSB", "VBALPOL", "RBALPOL", "RSULPOL"], [
        ("HSA", {"VBALHSA": 1, "VBALPOL": -1, "RBALPOL": -1, "RSULPOL": -999}),
        ("LSB", {"VBALLSB": 1, "VBALPOL": -1, "RBALPOL": -1, "RSULPOL": -999}),
        ("POL", {"RBALPOL": 1, "RSULPOL": 999})])
    sdes = pool_table(["VBALPOL", "VBALDSL", "LSULDES", "CCAPDES"], [
        ("POL", {"VBALPOL": 1, "VBALDSL": -1, "LSULDES": 999, "CCAPDES": 1})])
    return [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST"], ["HSA", "", 6], ["LSB", "", 16], ["POL", "", 13]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "", 9, 100], ["DSL", "", 14, None]]),
        ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX"], ["CDES", "desulphuriser", 150]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SPOL", "pool"], ["SDES", "desulphuriser"]]),
        ("SPOL", 7, spol),
        ("SDES", 7, sdes),
        ("ROWS", 5, [["ROWNAMES", "TEXT", "RHS"], ["LSULDES", "sulphur the unit can take", 180]]),
        ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["GS1", "", 1]]),
        ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GS1"], ["POL", "", 1]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GS1"], ["XSUL", "", 2.5]]),
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL"], ["HSA", "", 3], ["LSB", "", 1], ["POL", "", 1.8]]),
        WSPECS,
        ("PGUESS", 6, [["ROWNAMES", "TEXT", "SUL"], ["POL", "", 2]]),
    ]


def unit_on():
    """pool-submodel with the desulphuriser switched on at a fixed cost and a
    semi-continuous sale of GS1."""
    tables = {name: [kind, rows] for name, kind, rows in submodel()}
    tables["SELL"] = [8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "", 10, 100], ["DSL", "", 14, None]]]
    tables["SDES"] = [7, pool_table(["VBALPOL", "VBALDSL", "LSULDES", "CCAPDES", "LDESON"], [
        ("POL", {"VBALPOL": 1, "VBALDSL": -1, "LSULDES": 999, "CCAPDES": 1, "LDESON": 1})])]
    tables["ROWS"] = [5, [["ROWNAMES", "TEXT", "RHS", "ONDES"], ["OBJFN", "the unit's fixed cost", None, -300],
                          ["LSULDES", "sulphur the unit can take", 180, None],
                          ["LDESON", "the unit takes feed only when on", None, -150]]]
    tables["MIP"] = [5, [["ROWNAMES", "TEXT", "BV", "LBD", "UBD"], ["ONDES", "desulphuriser on", 1, None, None],
                         ["SELLGS1", "GS1 not at all or 60 to 100", None, 60, 100]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def turndown():
    """pool-submodel with a desulphuriser that runs at 90 at least or not at
    all: the pool's flow into it is semi-continuous."""
    tables = {name: [kind, rows] for name, kind, rows in submodel()}
    tables["MIP"] = [5, [["ROWNAMES", "TEXT", "LBD", "UBD"], ["SDESPOL", "desulphuriser off or 90 to 150", 90, 150]]]
    tables["PGUESS"] = [6, [["ROWNAMES", "TEXT", "SUL"], ["POL", "", 3]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def pcalc():
    sdes = pool_table(["VBALPOL", "VBALDSL", "CCAPDES", "OBJFN"], [
        ("POL", {"VBALPOL": 1, "VBALDSL": -1, "CCAPDES": 1, "OBJFN": -1})])
    tables = {name: [kind, rows] for name, kind, rows in classic()}
    tables["CAPS"] = [9, [["ROWNAMES", "TEXT", "MAX"], ["CDES", "desulphuriser", 60]]]
    tables["SUBMODS"][1].append(["SDES", "desulphuriser"])
    tables["SDES"] = [7, sdes]
    tables["BLNMIX"][1] = [["ROWNAMES", "TEXT", "GS1", "GS2"], ["POL", "", 1, None], ["DSL", "", None, 1],
                           ["MSC", "", 1, 1]]
    tables["PCALC"] = [6, [["ROWNAMES", "TEXT", "SUL"], ["DSLPOL", "DSL from POL", 0.2]]]
    tables["PCALCB"] = [6, [["ROWNAMES", "TEXT", "SUL"], ["DSLPOL", "DSL from POL", 0.1]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def upool():
    tables = {name: [kind, rows] for name, kind, rows in classic()}
    del tables["SUBMODS"], tables["SPOL"], tables["PGUESS"]
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["LSB", "", 1], ["RSUL", "", 2.5]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def vpool(exclusions=()):
    tables = {name: [kind, rows] for name, kind, rows in classic()}
    del tables["SUBMODS"], tables["SPOL"], tables["PGUESS"]
    tables["VPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["LSB", "", 3]] +
                       [[row, "", 0] for row in exclusions]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_sulphur():
    tables = {name: [kind, rows] for name, kind, rows in classic()}
    del tables["SUBMODS"], tables["SPOL"], tables["PGUESS"], tables["WSPECS"]
    tables["BLNPROP"] = [3, [["ROWNAMES", "TEXT", "SUL", "SPG"], ["HSA", "", 3, 0.92], ["LSB", "", 1, 0.82],
                             ["MSC", "", 2, 0.86]]]
    tables["BLNMIX"] = [3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["POL", "", 1, 1], ["MSC", "", 1, None]]]
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["LSB", "", 1], ["MSC", "", 1],
                           ["RSUL", "", 1.2]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_sulphur_weight_pool():
    """pool-weight-sulphur with HSA pooled first: HSA and HSB (2.5 %, gravity
    0.95, at most 5 t), bought by weight at their cost a barrel in tons, go
    into pool WPL kept by weight (sold by weight at most 0 t, which keeps it
    on weight; UPOOL, its sulphur starting at 2.8), which feeds pool POL kept
    by volume with LSB and MSC. POL is listed before WPL."""
    tables = {name: [kind, rows] for name, kind, rows in weight_sulphur()}
    vtw = 0.1587
    tables["BUY"] = [8, [["ROWNAMES", "TEXT", "COST", "WGT", "MAX"], ["HSA", "by weight", 3 / (vtw * 0.92), 1, None],
                         ["HSB", "by weight, tons", 5 / (vtw * 0.95), 1, 5], ["LSB", "", 16, None, None],
                         ["MSC", "", 10, None, None]]]
    tables["SELL"] = [8, [["ROWNAMES", "TEXT", "PRICE", "MAX", "WGT"], ["GS1", "", 9, 100, None],
                          ["GS2", "", 15, 200, None], ["WPL", "keeps the pool on weight", 0, 0, 1]]]
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "POL", "WPL"], ["WPL", "", 1, None], ["LSB", "", 1, None],
                           ["MSC", "", 1, None], ["HSA", "", None, 1], ["HSB", "", None, 1],
                           ["RSUL", "", 1.2, 2.8], ["RSPG", "", 0.86, None]]]
    tables["BLNPROP"][1].append(["HSB", "", 2.5, 0.95])
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def vpool_weight_sulphur_weight_pool():
    """pool-weight-sulphur-weight-pool with POL listed in VPOOL (members WPL,
    LSB and MSC, weighing 1 each; PGUESS starts its sulphur at 1.2, its
    gravity has no start estimate), pooling at 1 a unit of each feed (a
    barrel of LSB or MSC, a ton of WPL); WPL stays in UPOOL."""
    tables = {name: [kind, rows] for name, kind, rows in weight_sulphur_weight_pool()}
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "WPL"], ["HSA", "", 1], ["HSB", "", 1], ["RSUL", "", 2.8]]]
    tables["VPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["WPL", "", 1], ["LSB", "", 1], ["MSC", "", 1]]]
    tables["PGUESS"] = [6, [["ROWNAMES", "TEXT", "SUL"], ["POL", "", 1.2]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def vpool_weight_sulphur():
    tables = {name: [kind, rows] for name, kind, rows in weight_sulphur()}
    del tables["UPOOL"]
    tables["VPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["LSB", "", 3], ["MSC", "", 1]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_kept():
    return [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST"], ["HSA", "", 40], ["LSB", "", 100], ["MSC", "", 70]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "", 60, 15], ["GS2", "", 100, 30]]),
        ("UPOOL", 6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["LSB", "", 1], ["MSC", "", 1],
                      ["RSUL", "", 1.2]]),
        ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["GS1", "", 1], ["GS2", "", 1]]),
        ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["POL", "", 1, 1], ["MSC", "", 1, None]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GS1", "GS2"], ["XSUL", "", 2.5, 1.5]]),
        ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SUL", "SPG"], ["HSA", "", 3, 0.92], ["LSB", "", 1, 0.82],
                        ["MSC", "", 2, 0.86]]),
        ("BLNCAP", 3, [["ROWNAMES", "TEXT", "MAX"], ["POL", "pool pump, barrels", 150]]),
    ]


def weight_kept_mixed():
    tables = {name: [kind, rows] for name, kind, rows in weight_kept()}
    tables["BUY"] = [8, [["ROWNAMES", "TEXT", "COST", "VOL"], ["HSA", "", 40, None],
                         ["LSB", "by volume", 100 * 0.1587 * 0.82, 1], ["MSC", "", 70, None]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_kept_volume_pool():
    """pool-weight-kept with LSB pooled first: LSB (1 %, gravity 0.82) and LSC
    (0.5 %, 0.78, at most 40 barrels), bought by volume at 100 and 110 a ton
    in barrels, go into pool VPL kept by volume (sold by volume at most 0
    barrels, which keeps it on volume; UPOOL, its gravity and sulphur by
    weight starting at 0.8), which feeds pool POL kept by weight with HSA and
    MSC. POL is listed before VPL."""
    tables = {name: [kind, rows] for name, kind, rows in weight_kept()}
    vtw = 0.1587
    tables["BUY"] = [8, [["ROWNAMES", "TEXT", "COST", "VOL", "MAX"], ["HSA", "", 40, None, None],
                         ["LSB", "by volume", 100 * vtw * 0.82, 1, None],
                         ["LSC", "by volume, barrels", 110 * vtw * 0.78, 1, 40], ["MSC", "", 70, None, None]]]
    tables["SELL"] = [8, [["ROWNAMES", "TEXT", "PRICE", "MAX", "VOL"], ["GS1", "", 60, 15, None],
                          ["GS2", "", 100, 30, None], ["VPL", "keeps the pool on volume", 0, 0, 1]]]
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "POL", "VPL"], ["HSA", "", 1, None], ["MSC", "", 1, None],
                           ["VPL", "", 1, None], ["LSB", "", None, 1], ["LSC", "", None, 1],
                           ["RSUL", "", 1.2, 0.8], ["RSPG", "", None, 0.8]]]
    tables["BLNPROP"][1].append(["LSC", "", 0.5, 0.78])
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def vpool_weight_kept_volume_pool():
    """pool-weight-kept-volume-pool with POL listed in VPOOL (members HSA, MSC
    and VPL, weighing 1 each; PGUESS starts its sulphur at 1.2, as UPOOL
    does), pooling at 1 a unit of each feed (a ton of HSA or MSC, a barrel of
    VPL); VPL stays in UPOOL."""
    tables = {name: [kind, rows] for name, kind, rows in weight_kept_volume_pool()}
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "VPL"], ["LSB", "", 1], ["LSC", "", 1], ["RSUL", "", 0.8],
                           ["RSPG", "", 0.8]]]
    tables["VPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["MSC", "", 1], ["VPL", "", 1]]]
    tables["PGUESS"] = [6, [["ROWNAMES", "TEXT", "SUL"], ["POL", "", 1.2]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_kept_gravity():
    """pool-weight-kept with the pool's gravity asked for in UPOOL (RSPG, starting
    at 0.87)."""
    tables = {name: [kind, rows] for name, kind, rows in weight_kept()}
    tables["UPOOL"][1].append(["RSPG", "", 0.87])
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_kept_octane():
    tables = {name: [kind, rows] for name, kind, rows in weight_kept()}
    tables["BLNPROP"] = [3, [["ROWNAMES", "TEXT", "SUL", "SPG", "RON"], ["HSA", "", 3, 0.92, 80],
                             ["LSB", "", 1, 0.82, 95], ["MSC", "", 2, 0.86, 88]]]
    tables["UPOOL"][1].append(["RRON", "", 93])
    tables["BLNSPEC"][1].append(["NRON", "", None, 92])
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_kept_sale():
    tables = {name: [kind, rows] for name, kind, rows in weight_kept()}
    # The pool is bought by weight too (at most 0 tons), which keeps it on
    # weight: a stream traded only by volume would be balanced by volume.
    tables["BUY"][1].append(["POL", "keeps the pool on weight", 1000])
    tables["BLNPROP"][1].append(["POL", "the purchase's", 2, 0.87])
    tables["BUY"][1][0].append("MAX")
    for row in tables["BUY"][1][1:]:
        row.append(0 if row[0] == "POL" else None)
    tables["SELL"] = [8, [["ROWNAMES", "TEXT", "PRICE", "MAX", "VOL"], ["GS1", "", 60, 15, None],
                          ["GS2", "", 100, 30, None], ["POL", "by volume", 12, 40, 1]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def weight_kept_submodel():
    """pool-weight-kept-sale with the sale made by a submodel instead: DES
    takes the pool by the barrel (at most 40) and makes 0.12 t of DSL a
    barrel, sold at 100 a ton: 12 a barrel, the same problem."""
    tables = {name: [kind, rows] for name, kind, rows in weight_kept_sale()}
    tables["SELL"][1] = [row[:4] + [None] for row in tables["SELL"][1] if row[0] != "POL"] + [
        ["DSL", "", 100, None, None]]
    tables["SELL"][1][0][4] = "VOL"
    tables["CAPS"] = [9, [["ROWNAMES", "TEXT", "MAX"], ["CDES", "barrels", 40]]]
    tables["SUBMODS"] = [9, [["ROWNAMES", "TEXT"], ["SDES", "takes the pool by volume"]]]
    tables["SDES"] = [7, pool_table(["VBALPOL", "WBALDSL", "CCAPDES"],
                                    [("POL", {"VBALPOL": 1, "WBALDSL": -0.12, "CCAPDES": 1})])]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def vpool_weight_kept_octane():
    tables = {name: [kind, rows] for name, kind, rows in weight_kept_octane()}
    del tables["UPOOL"]
    tables["VPOOL"] = [6, [["ROWNAMES", "TEXT", "POL"], ["HSA", "", 1], ["LSB", "", 3], ["MSC", "", 1]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def proclim():
    tables = {name: [kind, rows] for name, kind, rows in submodel()}
    tables["SELL"] = [8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GS1", "", 10, 100], ["DSL", "", 14, None]]]
    tables["SDES"][1] = pool_table(["VBALPOL", "VBALDSL", "ZSULDES", "CCAPDES"], [
        ("POL", {"VBALPOL": 1, "VBALDSL": -1, "ZSULDES": 999, "CCAPDES": 1})])
    del tables["ROWS"]
    tables["BLNSPEC"][1] = [["ROWNAMES", "TEXT", "GS1"], ["XSUL", "", 3.0]]
    tables["PROCLIM"] = [9, [["ROWNAMES", "TEXT", "MAX"], ["ZSULDES", "sulphur the unit can take", 180]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def bonus():
    tables = {name: [kind, rows] for name, kind, rows in classic()}
    tables["PGUESS"][1] = [["ROWNAMES", "TEXT", "SUL"], ["POL", "", 2]]
    tables["PBONUS"] = [3, [["ROWNAMES", "TEXT", "SUL"], ["POLGS2", "pool in GS2", -0.5]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


FORMULA = """  <Formulas>
    <Formula>
      <PropertyName>RVI</PropertyName>
      <Expression>{expression}</Expression>
      <PropertyInversion>false</PropertyInversion>
      <Comment>vapour-pressure blending index</Comment>
      <Description>RVP index</Description>
      <Ranges>
        <StartingRanges>
          <StartingRange>1</StartingRange>
        </StartingRanges>
        <EndingRanges>
          <EndingRange>20</EndingRange>
        </EndingRanges>
      </Ranges>
      <Suppressed>false</Suppressed>
    </Formula>
  </Formulas>
"""


def formula(pooled, limit=("XRVI", 17.7828)):
    rvp = [["ROWNAMES", "TEXT", "RVP"], ["LTA", "", 8], ["HVY", "", 14], ["ALK", "", 4]]
    tables = [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST"], ["LTA", "", 40], ["HVY", "", 30], ["ALK", "", 45]]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "MAX"], ["GSL", "", 50, 100]]),
        ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"], ["GSL", "", 1]]),
        ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GSL"], [limit[0], "", limit[1]]]),
        ("BLNPROP", 3, rvp),
        WSPECS,
    ]
    if pooled:
        spol = pool_table(["VBALLTA", "VBALHVY", "VBALPOL", "RBALPOL", "RRVIPOL"], [
            ("LTA", {"VBALLTA": 1, "VBALPOL": -1, "RBALPOL": -1, "RRVIPOL": -999}),
            ("HVY", {"VBALHVY": 1, "VBALPOL": -1, "RBALPOL": -1, "RRVIPOL": -999}),
            ("POL", {"RBALPOL": 1, "RRVIPOL": 999})])
        tables += [("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SPOL", "pool"]]), ("SPOL", 7, spol),
                   ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GSL"], ["POL", "", 1], ["ALK", "", 1]]),
                   ("PGUESS", 6, [["ROWNAMES", "TEXT", "RVI"], ["POL", "", 20]])]
    else:
        tables.append(("BLNMIX", 3, [["ROWNAMES", "TEXT", "GSL"], ["LTA", "", 1], ["HVY", "", 1], ["ALK", "", 1]]))
    return tables


def write_formula_model(name, pooled, limit=("XRVI", 17.7828), expression="RVP^1.25"):
    folder = os.path.join(MODELS, name)
    write_model(folder, formula(pooled, limit), SETTINGS)
    path = os.path.join(folder, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("</QuorConfiguration>", FORMULA.format(expression=expression) + "</QuorConfiguration>"))


def caps():
    tables = {name: [kind, rows] for name, kind, rows in submodel()}
    tables["CAPS"] = [9, [["ROWNAMES", "TEXT", "MAX", "PENALTY"], ["CDES", "desulphuriser", 50, 2]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def penalty():
    return classic() + [("SCALE", 3, [["ROWNAMES", "TEXT", "PENALTY"], ["SUL", "", 0.5]])]


def with_errors():
    """The classic model with one fault of each kind the recursion reports:
    a placeholder naming a stream without the quality (SPOL column XYZ), a
    pool without feeds (EMP) holding a placeholder in its balance row, a start
    estimate for a stream that is no pool (PGUESS ZZZ), two pools feeding
    each other without start estimates (CRA, CRB), UPOOL pools without
    members or with a malformed row, a malformed PCALC row, and VPOOL pools
    without members, with a malformed row or already made by a submodel."""
    tables = {name: [kind, rows] for name, kind, rows in classic()}
    spol = tables["SPOL"][1]
    spol[0].append("XYZ")
    for row in spol[1:]:
        row.append({"VBALPOL": -1, "RBALPOL": -1, "RSULPOL": -999}.get(row[0]))
    tables["SEMP"] = [7, pool_table(["RBALEMP", "RSULEMP", "VBALEMP"], [
        ("EMP", {"RBALEMP": 1, "RSULEMP": 999, "VBALEMP": 999})])]
    tables["SCRA"] = [7, pool_table(["VBALCRB", "VBALCRA", "RBALCRA", "RSULCRA"], [
        ("CRB", {"VBALCRB": 1, "VBALCRA": -1, "RBALCRA": -1, "RSULCRA": -999}),
        ("CRA", {"RBALCRA": 1, "RSULCRA": 999})])]
    tables["SCRB"] = [7, pool_table(["VBALCRA", "VBALCRB", "RBALCRB", "RSULCRB"], [
        ("CRA", {"VBALCRA": 1, "VBALCRB": -1, "RBALCRB": -1, "RSULCRB": -999}),
        ("CRB", {"RBALCRB": 1, "RSULCRB": 999})])]
    tables["SUBMODS"][1] += [["SEMP", "empty pool"], ["SCRA", "circular A"], ["SCRB", "circular B"]]
    tables["PGUESS"][1] += [["ZZZ", "", 1], ["CRA", "", 999]]
    # UPOOL: pool UPL without members, pool UP2 with a row that is neither a
    # stream nor a quality; PCALC: a row of five characters.
    tables["UPOOL"] = [6, [["ROWNAMES", "TEXT", "UPL", "UP2"], ["RSUL", "", 2, 2], ["HSA", "", None, 1],
                           ["HSAX", "", None, 1]]]
    tables["PCALC"] = [6, [["ROWNAMES", "TEXT", "SUL"], ["DSLPO", "", 0.2]]]
    # VPOOL: pool VP1 with an exclusion but no member, pool VP2 with a
    # malformed row, and POL, which its submodel already makes.
    tables["VPOOL"] = [6, [["ROWNAMES", "TEXT", "VP1", "VP2", "POL"], ["SELL", "", 0, None, None],
                           ["HSA", "", None, 1, 1], ["HSAXY", "", None, 1, None]]]
    return [(name, kind, rows) for name, (kind, rows) in tables.items()]


def server_workbook(folder):
    wb = Workbook()
    ws = wb.active
    ws.title = "Input"
    for row in [["Tag", "Text", "Value"], ["RSULPOL", None, None], ["SPOLHSA", None, None], ["NOSUCH", None, None]]:
        ws.append(row)
    wb.save(os.path.join(folder, "POOLSRV.xlsx"))


def main():
    for name, tables in (("pool-classic", classic()), ("pool-chained", chained()),
                         ("pool-submodel", submodel()), ("pool-pcalc", pcalc()),
                         ("pool-upool", upool()), ("pool-penalty", penalty()), ("pool-proclim", proclim()),
                         ("pool-bonus", bonus()),
                         ("pool-errors", with_errors()), ("pool-weight-sulphur", weight_sulphur())):
        write_model(os.path.join(MODELS, name), tables, SETTINGS)
    vpool_settings = SETTINGS + [("XDR_VirtualPoolingPenalty", 1)]
    write_model(os.path.join(MODELS, "pool-vpool"), vpool(), vpool_settings)
    write_model(os.path.join(MODELS, "pool-vpool-excluded"), vpool(["BGS2", "SELL"]), vpool_settings)
    write_model(os.path.join(MODELS, "pool-vpool-weight-sulphur"), vpool_weight_sulphur(), vpool_settings)
    write_model(os.path.join(MODELS, "pool-weight-sulphur-weight-pool"), weight_sulphur_weight_pool(),
                SETTINGS + [("ATOL", 1e-8), ("RTOL", 1e-9), ("MAXPASS", 60)])
    write_model(os.path.join(MODELS, "pool-vpool-weight-sulphur-weight-pool"), vpool_weight_sulphur_weight_pool(),
                vpool_settings + [("ATOL", 1e-8), ("RTOL", 1e-9), ("MAXPASS", 60)])
    write_model(os.path.join(MODELS, "pool-caps"), caps(), SETTINGS)
    write_model(os.path.join(MODELS, "pool-unit-on"), unit_on(), SETTINGS)
    write_model(os.path.join(MODELS, "pool-turndown"), turndown(), SETTINGS + [("ATOL", 1e-6), ("RTOL", 1e-8)])
    weight_settings = [("ModelType", 0), ("VOLBASIS", 0), ("VTW", 0.1587)]
    write_model(os.path.join(MODELS, "pool-weight-kept"), weight_kept(), weight_settings)
    write_model(os.path.join(MODELS, "pool-weight-kept-mixed"), weight_kept_mixed(), weight_settings)
    write_model(os.path.join(MODELS, "pool-weight-kept-gravity"), weight_kept_gravity(), weight_settings)
    write_model(os.path.join(MODELS, "pool-weight-kept-volume-pool"), weight_kept_volume_pool(),
                weight_settings + [("ATOL", 1e-6), ("RTOL", 1e-8), ("MAXPASS", 60)])
    write_model(os.path.join(MODELS, "pool-vpool-weight-kept-volume-pool"), vpool_weight_kept_volume_pool(),
                weight_settings + [("ATOL", 1e-6), ("RTOL", 1e-8), ("MAXPASS", 60), ("XDR_VirtualPoolingPenalty", 1)])
    write_model(os.path.join(MODELS, "pool-weight-kept-octane"), weight_kept_octane(),
                weight_settings + [("ATOL", 1e-6), ("RTOL", 1e-8), ("MAXPASS", 60)])
    write_model(os.path.join(MODELS, "pool-weight-kept-sale"), weight_kept_sale(), weight_settings)
    write_model(os.path.join(MODELS, "pool-weight-kept-submodel"), weight_kept_submodel(), weight_settings)
    write_model(os.path.join(MODELS, "pool-vpool-weight-kept-octane"), vpool_weight_kept_octane(),
                weight_settings + [("XDR_VirtualPoolingPenalty", 1)])
    write_formula_model("formula-blend", False)
    write_formula_model("formula-pool", True)
    write_formula_model("formula-limit", False, ("XRVP", 10))
    write_formula_model("formula-limit-pool", True, ("XRVP", 10))
    write_formula_model("formula-limit-inverse", True, ("XRVP", 10), "100/RVP")
    write_model(os.path.join(MODELS, "pool-server"), classic(), SETTINGS)
    server_workbook(os.path.join(MODELS, "pool-server"))


if __name__ == "__main__":
    main()
