#!/usr/bin/env python3
"""Writes the periodic engine test models under models/ and the optima of
their MathProg twin (periodic.mod) that glpsol finds:

  periodic - the small refinery of the standard model planned over three
             periods (README.md states it): per-period crude costs and
             limits, a crude unit capacity lower in the second period, a
             gasoline price higher there, light naphtha's octane given for
             the second period in a BLNPROP row of its own, and diesel and
             crude carried from period to period in table PINV. The twin's
             data is written from the same statement for the base and for
             each case; the optima go to periodic-expected.txt.
  periodic-pool - the classic pooling model of make_pooling_models.py in
             two periods of 10 and 20 days at present-value factors 1 and
             0.5, alike in everything else: each period recurses its own
             pool to what the standard model reaches; in periodic-pool-held
             the second period does not recurse (PERIODS RECURSE 0).
  periodic-mip - the periodic refinery with its crude bought in whole units
             in period 2 alone (PERIODS MIP); optima in periodic-mip-expected.txt.
  periodic-span - the periodic refinery with its gasoline of periods 1 and 2
             specified over both together (PBLNPER, PBLNMIX, PBLNSPEC).
  periodic-rowsorg - two submodel coefficients given for period 2 alone.
  periodic-recipe - the gasoline's light naphtha share held over periods 1
             and 2 (PSPAN), at the default penalty and (periodic-recipe-cheap)
             at one that pays to break it; periodic-recipe-errors with
             faults of table PSPAN.
  periodic-errors - the same tables with a fault of each kind in the
             periods, their columns and rows; periodic-inventory-errors with
             faults of the inventories, periodic-repeated-period with a
             period code given twice.
Runs with the system's python3 (openpyxl) and glpsol."""
import copy
import os

from make_engine_models import HERE, MODELS, glpsol_lines, write_model
import make_pooling_models

PERIODIC_TABLES = [
    ("PERIODS", 9, [["ROWNAMES", "TEXT", "LEN", "PVF"],
                    ["1", "January", 31, 1.0],
                    ["2", "February", 28, 0.99],
                    ["3", "March", 31, 0.98]]),
    ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "COST2", "COST3", "MIN", "MAX", "MAX3"],
                ["ANS", "Alaska North Slope", 40, 42, 41, None, 100, 90]]),
    ("UTILBUY", 8, [["ROWNAMES", "TEXT", "COST"],
                    ["POW", "Power", 0.05]]),
    ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE", "PRICE2", "MIN", "MAX"],
                 ["GSL", "Gasoline", 90, 95, None, None],
                 ["DSL", "Diesel", 80, None, None, None],
                 ["FOL", "Fuel oil", 50, None, None, None]]),
    ("CAPS", 9, [["ROWNAMES", "TEXT", "MIN", "MAX", "MAX2"],
                 ["CCDU", "Crude unit", None, 80, 60],
                 ["CRFM", "Reformer", None, 15, None]]),
    ("SUBMODS", 9, [["ROWNAMES", "TEXT"],
                    ["SCDU", "Crude distillation"],
                    ["SRFM", "Reformer"]]),
    ("SCDU", 7, [["ROWNAMES", "TEXT", "ANS"],
                 ["VBALANS", "feed", 1],
                 ["VBALLNA", "light naphtha", -0.3],
                 ["VBALHNA", "heavy naphtha", -0.2],
                 ["VBALDSL", "distillate", -0.3],
                 ["VBALRES", "residue", -0.2],
                 ["CCAPCDU", "capacity", 1],
                 ["UBALPOW", "power", 0.1],
                 ["OBJFN", "operating cost", -0.5]]),
    ("SRFM", 7, [["ROWNAMES", "TEXT", "HNA"],
                 ["VBALHNA", "feed", 1],
                 ["VBALRFT", "reformate", -0.85],
                 ["CCAPRFM", "capacity", 1],
                 ["UBALPOW", "power", 2],
                 ["OBJFN", "operating cost", -1]]),
    ("BLENDS", 3, [["ROWNAMES", "TEXT", "SPEC"],
                   ["GSL", "Gasoline", 1],
                   ["FOL", "Fuel oil", None]]),
    ("BLNMIX", 3, [["ROWNAMES", "TEXT", "GSL", "FOL"],
                   ["LNA", "light naphtha", 1, None],
                   ["RFT", "reformate", 1, None],
                   ["RES", "residue", None, 0.8],
                   ["DSL", "distillate", None, 0.2]]),
    ("BLNSPEC", 3, [["ROWNAMES", "TEXT", "GSL"],
                    ["NRON", "minimum octane", 90],
                    ["XSUL", "maximum sulphur (weight)", 0.015]]),
    ("BLNPROP", 3, [["ROWNAMES", "TEXT", "SPG", "RON", "SUL"],
                    ["LNA", "light naphtha", 0.66, 70, 0.02],
                    ["LNA2", "light naphtha in February", None, 72, None],
                    ["RFT", "reformate", 0.78, 98, 0.001],
                    ["RES", "residue", 0.95, None, 3.5],
                    ["DSL", "distillate", 0.85, None, 0.3]]),
    ("SCALE", 3, [["ROWNAMES", "SCALE"],
                  ["RON", 0.1]]),
    ("PINV", 9, [["ROWNAMES", "TEXT", "OPEN", "MIN", "MAX", "TARG", "TARG3", "PCOST", "HCOST"],
                 ["DSL", "Diesel tank", 100, 50, 400, 120, 100, 5, 0.2],
                 ["ANS", "Crude tank", None, None, 500, None, None, None, 0.1]]),
]

SETTINGS = [("ModelType", 1), ("VOLBASIS", 1), ("VTW", 0.1587)]

# The twin's data by period, from the statement.
PERIOD_DATA = {
    "len": [31, 28, 31],
    "pvf": [1.0, 0.99, 0.98],
    "cost": [40, 42, 41],
    "max_ans": [100, 100, 90],
    "cap_cdu": [80, 60, 80],
    "price_gsl": [90, 95, 90],
    "ron_ln": [70, 72, 70],
    "targ_dsl": [120, 120, 100],
}

# One change of each kind: (name, table, row, column, value, twin parameter,
# period (1-based), value).
CASES = [
    ("price", "SELL", "GSL", "PRICE2", 100, "price_gsl", 2, 100),
    ("target", "PINV", "DSL", "TARG3", 150, "targ_dsl", 3, 150),
    ("capacity", "CAPS", "CCDU", "MAX2", 70, "cap_cdu", 2, 70),
]


def twin_data(data):
    names = list(data)
    text = "data;\nparam n := %d;\n" % len(data["len"])
    text += "param: " + " ".join(names) + " :=\n"
    for p in range(len(data["len"])):
        text += "  %d " % (p + 1) + " ".join(str(data[k][p]) for k in names) + "\n"
    text += ";\nparam sul := LN 0.02 RFT 0.001;\nparam spg := LN 0.66 RFT 0.78;\nend;\n"
    return text


def periodic_model():
    write_model(os.path.join(MODELS, "periodic"), PERIODIC_TABLES, SETTINGS)
    model = os.path.join(HERE, "periodic.mod")
    with open(os.path.join(HERE, "periodic-expected.txt"), "w", newline="\n") as f:
        f.write("# The periodic refinery (periodic) per case: periodic.mod solved by glpsol\n"
                "# with the data of the statement, written by make_periodic_models.py.\n"
                "# A case line: name, table, row, column, value of the change (- for the\n"
                "# base), the twin's parameter and its value in the period changed; then\n"
                "# the optimum and the activities of the generated matrix's columns.\n")
        for name, table, row, column, value, param, period, pvalue in \
                [("base", "-", "-", "-", "-", "-", 0, "-")] + CASES:
            data = copy.deepcopy(PERIOD_DATA)
            if param != "-":
                data[param][period - 1] = pvalue
            f.write("case %s %s %s %s %s %s %s\n" % (name, table, row, column, value, param, pvalue))
            for line in glpsol_lines(model, [], twin_data(data)):
                f.write(line + "\n")


def periodic_duals():
    """The marginal values of the base case's diesel balance per period
    (periodic-duals-expected.txt): a unit of diesel more in a period, worth
    that much to the plan."""
    text = twin_data(copy.deepcopy(PERIOD_DATA)).replace("end;\n", "param show_duals := 1;\nend;\n")
    with open(os.path.join(HERE, "periodic-duals-expected.txt"), "w", newline="\n") as f:
        f.write("# The periodic refinery's base case with the marginal value of its diesel\n"
                "# balance per period (DUALDSL): periodic.mod solved by glpsol, written by\n"
                "# make_periodic_models.py.\n"
                "case base - - - - - -\n")
        for line in glpsol_lines(os.path.join(HERE, "periodic.mod"), [], text):
            f.write(line + "\n")


def periodic_with_errors():
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    periods = tables["PERIODS"][1]
    periods.append(["4", "April", 0, 0.97])             # LEN not above 0
    tables["BUY"][1][0].append("MIN9")                  # a column for an unknown period
    tables["BUY"][1][1].append(5)
    tables["BLNPROP"][1].append(["RFT7", "no such period", None, 99, None])
    tables["PBLNPER"] = [9, [["ROWNAMES", "TEXT", "1", "9"], ["G19", "a span into no period", 1, 1]]]
    tables["PBLNMIX"] = [3, [["ROWNAMES", "TEXT", "G19"], ["GSL", "Gasoline", 1]]]
    tables["PBLNSPEC"] = [3, [["ROWNAMES", "TEXT", "G19", "G77"], ["NRON", "octane", 92, 91]]]
    write_model(os.path.join(MODELS, "periodic-errors"), [(n, k, r) for n, (k, r) in tables.items()], SETTINGS)
    # A period code given twice.
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    tables["PERIODS"][1].append(["2", "February again", 28, 0.99])
    write_model(os.path.join(MODELS, "periodic-repeated-period"), [(n, k, r) for n, (k, r) in tables.items()],
                SETTINGS)
    # Faults of the inventories, found once the periods are known.
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    pinv = tables["PINV"][1]
    pinv.append(["XYZ", "no such stream", 0, None, 10, None, None, None, None])
    pinv.append(["GSL", "target above the maximum", 0, None, 10, 20, None, None, None])
    tables["GROUPS"] = [5, [["ROWNAMES", "TEXT", "DSL", "LNA"], ["STK", "light naphtha has no tank", 1, 1]]]
    pinv.append(["STK", "a group of a stream without inventory", None, None, 450, None, None, None, None])
    write_model(os.path.join(MODELS, "periodic-inventory-errors"), [(n, k, r) for n, (k, r) in tables.items()],
                SETTINGS)


def periodic_mip_model():
    """The periodic refinery with its crude bought in whole units (a PRIORITY
    cell) in period 2 alone: PERIODS MIP is 0 in periods 1 and 3."""
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    periods = tables["PERIODS"][1]
    periods[0].append("MIP")
    for row, mip in zip(periods[1:], [0, 1, 0]):
        row.append(mip)
    buy = tables["BUY"][1]
    buy[0].append("PRIORITY")
    buy[1].append(1)
    write_model(os.path.join(MODELS, "periodic-mip"), [(n, k, r) for n, (k, r) in tables.items()], SETTINGS)
    data = copy.deepcopy(PERIOD_DATA)
    data["whole"] = [0, 1, 0]
    with open(os.path.join(HERE, "periodic-mip-expected.txt"), "w", newline="\n") as f:
        f.write("# The periodic refinery with whole crude units in period 2 (periodic-mip):\n"
                "# periodic.mod solved by glpsol, written by make_periodic_models.py.\n"
                "case base - - - - - -\n")
        for line in glpsol_lines(os.path.join(HERE, "periodic.mod"), [], twin_data(data)):
            f.write(line + "\n")


def periodic_pool_model():
    periods = ("PERIODS", 9, [["ROWNAMES", "TEXT", "LEN", "PVF"], ["1", "first", 10, 1.0], ["2", "second", 20, 0.5]])
    settings = [("ModelType", 1) if s[0] == "ModelType" else s for s in make_pooling_models.SETTINGS]
    write_model(os.path.join(MODELS, "periodic-pool"), [periods] + make_pooling_models.classic(), settings)
    # The second period does not recurse (PERIODS RECURSE 0): its pool keeps
    # the estimates it starts from.
    held = ("PERIODS", 9, [["ROWNAMES", "TEXT", "LEN", "PVF", "RECURSE"], ["1", "first", 10, 1.0, 1],
                           ["2", "second", 20, 0.5, 0]])
    write_model(os.path.join(MODELS, "periodic-pool-held"), [held] + make_pooling_models.classic(), settings)


def periodic_group_model():
    """The periodic refinery with its two tanks in one product group STK: the
    diesel and crude in stock together at most 450 at every period's end,
    with a closing target of 300 (200 in period 3) and 3 for each unit
    below it."""
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    tables["GROUPS"] = [5, [["ROWNAMES", "TEXT", "DSL", "ANS"], ["STK", "Tank farm", 1, 1]]]
    tables["PINV"][1].append(["STK", "Tank farm", None, None, 450, 300, 200, 3, None])
    write_model(os.path.join(MODELS, "periodic-group"), [(n, k, r) for n, (k, r) in tables.items()], SETTINGS)
    data = copy.deepcopy(PERIOD_DATA)
    data.update({"grp_max": [450] * 3, "grp_targ": [300, 300, 200], "grp_pcost": [3] * 3})
    text = twin_data(data).replace("end;\n", "param grouped := 1;\nend;\n")
    with open(os.path.join(HERE, "periodic-group-expected.txt"), "w", newline="\n") as f:
        f.write("# The periodic refinery with its tanks in one group (periodic-group):\n"
                "# periodic.mod solved by glpsol, written by make_periodic_models.py.\n"
                "case base - - - - - -\n")
        for line in glpsol_lines(os.path.join(HERE, "periodic.mod"), [], text):
            f.write(line + "\n")


def periodic_span_model():
    """The periodic refinery with the gasoline of periods 1 and 2 specified
    over both together: the span G12 (PBLNPER) of the one member GSL
    (PBLNMIX) with an octane of at least 92 (PBLNSPEC), each period's own
    minimum 90 still held."""
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    tables["PBLNPER"] = [9, [["ROWNAMES", "TEXT", "1", "2", "3"], ["G12", "Gasoline of the winter", 1, 1, None]]]
    tables["PBLNMIX"] = [3, [["ROWNAMES", "TEXT", "G12"], ["GSL", "Gasoline", 1]]]
    tables["PBLNSPEC"] = [3, [["ROWNAMES", "TEXT", "G12"], ["NRON", "minimum octane over the span", 92]]]
    write_model(os.path.join(MODELS, "periodic-span"), [(n, k, r) for n, (k, r) in tables.items()], SETTINGS)
    data = copy.deepcopy(PERIOD_DATA)
    text = twin_data(data).replace("end;\n", "param in_span := 1 1 2 1;\nparam span_ron := 92;\nend;\n")
    with open(os.path.join(HERE, "periodic-span-expected.txt"), "w", newline="\n") as f:
        f.write("# The periodic refinery with a gasoline specified over periods 1 and 2\n"
                "# (periodic-span): periodic.mod solved by glpsol, written by\n"
                "# make_periodic_models.py.\n"
                "case base - - - - - -\n")
        for line in glpsol_lines(os.path.join(HERE, "periodic.mod"), [], text):
            f.write(line + "\n")


def periodic_recipe_model():
    """The periodic refinery with its gasoline blended at 15 a day in period 1
    and 14 in period 2 (BOUNDS) and light naphtha's share of it one value
    over both (PSPAN row LNAGSL): at the recursion's default penalty
    (XPENALTY 100) the share holds; in periodic-recipe-cheap, at 0.01 a unit,
    period 2 takes more light naphtha than the share and pays for it."""
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    tables["BOUNDS"] = [5, [["ROWNAMES", "TEXT", "FIX1", "FIX2"], ["BVBLGSL", "Gasoline blended", 15, 14]]]
    tables["PSPAN"] = [9, [["ROWNAMES", "TEXT", "1", "2", "3"],
                           ["LNAGSL", "Light naphtha in gasoline, winter", 1, 1, None]]]
    data = copy.deepcopy(PERIOD_DATA)
    data["gsl_fix"] = [15, 14, -1]
    data["in_recipe"] = [1, 1, 0]
    for name, penalty in (("periodic-recipe", 100), ("periodic-recipe-cheap", 0.01)):
        settings = SETTINGS + [("XDR_PeriodSpanningBlendRecipePenalty", penalty)]
        write_model(os.path.join(MODELS, name), [(n, k, r) for n, (k, r) in tables.items()], settings)
        text = twin_data(data).replace("end;\n", "param xpen := %s;\nend;\n" % penalty)
        with open(os.path.join(HERE, name + "-expected.txt"), "w", newline="\n") as f:
            f.write("# The periodic refinery with light naphtha's share of gasoline held over\n"
                    "# periods 1 and 2 (%s): periodic.mod solved by glpsol, written by\n"
                    "# make_periodic_models.py.\n"
                    "case base - - - - - -\n" % name)
            for line in glpsol_lines(os.path.join(HERE, "periodic.mod"), [], text):
                f.write(line + "\n")
    # A column of no period, a formula blend, a row of eight characters and
    # two spans of one pair sharing period 2.
    tables["PSPAN"] = [9, [["ROWNAMES", "TEXT", "1", "2", "3", "9"],
                           ["LNAGSLa", "winter", 1, 1, None, None],
                           ["LNAGSLb", "spring", None, 1, 1, None],
                           ["LNAFOL", "a formula blend", 1, 1, None, None],
                           ["LNAGSLAB", "too long", 1, 1, None, 1]]]
    write_model(os.path.join(MODELS, "periodic-recipe-errors"), [(n, k, r) for n, (k, r) in tables.items()],
                SETTINGS)


def periodic_rowsorg_model():
    """The periodic refinery with two coefficients of its submodels given
    for period 2 alone in ROWS: light naphtha's yield of the crude unit
    (-0.32) and a report row of the reformer (95, typed 98)."""
    tables = {name: [kind, copy.deepcopy(rows)] for name, kind, rows in PERIODIC_TABLES}
    tables["SRFM"][1].append(["PRONRFT", "reported octane", 98])
    tables["ROWS"] = [7, [["ROWNAMES", "TEXT", "SCDUANS", "SRFMHNA"],
                          ["VBALLNA2", "February's naphtha yield", -0.32, None],
                          ["PRONRFT2", "February's reported octane", None, 95]]]
    write_model(os.path.join(MODELS, "periodic-rowsorg"), [(n, k, r) for n, (k, r) in tables.items()], SETTINGS)


if __name__ == "__main__":
    periodic_model()
    periodic_duals()
    periodic_with_errors()
    periodic_pool_model()
    periodic_mip_model()
    periodic_group_model()
    periodic_span_model()
    periodic_rowsorg_model()
    periodic_recipe_model()
