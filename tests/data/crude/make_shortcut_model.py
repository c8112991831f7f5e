#!/usr/bin/env python3
"""Writes the model folders shortcut, shortcut-sulphur and shortcut-t95 next
to this script (README.md states them): an atmospheric and a vacuum column in
shortcut form, the second with a sulphur limit on the kerosene cut, the third
with a limit on the kerosene's 95 % point, with the workbook writer of
examples/make_crude_example.py.

    make_shortcut_model.py                      the three folders here
    make_shortcut_model.py FOLDER DIESEL_PRICE  shortcut-sulphur at FOLDER with
                                                another diesel price
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leaves examples/ as it is
sys.path.insert(0, here)
from make_crude_model import write_model  # noqa: E402

FVT = [80, 110, 140, 170, 200, 230, 260, 290, 320, 370, 450, 560]
VBAL = {
    "AAA": [0.05, 0.07, 0.08, 0.09, 0.09, 0.09, 0.10, 0.10, 0.09, 0.09, 0.08, 0.07],
    "BBB": [0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10, 0.12, 0.14, 0.20],
}
SUL = {"AAA": 0.01, "BBB": 0.05}  # sulphur per micro-cut number
SPG = {"AAA": 0.70, "BBB": 0.74}  # gravity of the first micro-cut, +0.02 a micro-cut


def microcut():
    rows = [["ROWNAMES", "TEXT", "AAA", "BBB"]]
    names = ["M%02d" % (i + 1) for i in range(len(FVT))]
    for i, n in enumerate(names):
        rows.append(["IFVT" + n, "Final vapour temperature", FVT[i], FVT[i]])
    for i, n in enumerate(names):
        rows.append(["VBAL" + n, "Volume fraction", VBAL["AAA"][i], VBAL["BBB"][i]])
    for i, n in enumerate(names):
        rows.append(["WBAL" + n, "Weight fraction", round(VBAL["AAA"][i] * (SPG["AAA"] + 0.02 * i), 6),
                     round(VBAL["BBB"][i] * (SPG["BBB"] + 0.02 * i), 6)])
    for i, n in enumerate(names):
        rows.append(["ISUL" + n, "Sulphur", round(SUL["AAA"] * (i + 1), 6), round(SUL["BBB"] * (i + 1), 6)])
    return rows


CUTS = ["ROWNAMES", "TEXT", "SITOP", "SIBTM", "ECPINT", "ECPMIN", "ECPEST", "ECPMAX"]
KEROSENE_SULPHUR = 0.213  # shortcut-sulphur's upper limit of the kerosene cut's sulphur
LIGHT_CRUDE_MAX = 40  # and its most of the light crude AAA


KEROSENE_T95 = 380  # below the 391.78 the run of shortcut reaches


def tables(diesel_price=86, kerosene_sulphur=None, light_crude_max=60, kerosene_t95=None):
    """The model's tables; a kerosene sulphur limit adds the column SULMAX to
    NCRDCUTS, a limit on the kerosene's 95 % point the column T95MAX."""
    cuts = [CUTS,
            ["AT1NAP", "Naphtha", None, None, None, None, None, None],
            ["AT1KER", "Kerosene", 4, 3, 300, 120, 150, 180],
            ["AT1DSL", "Diesel", 4, 3, 300, 200, 230, 260],
            ["AT1RES", "Residue", 4, 3, 300, 310, 340, 370],
            ["VT1VGO", "Vacuum gasoil", None, None, None, None, None, None],
            ["VT1VRS", "Vacuum residue", 5, 4, 300, 400, 430, 470]]
    for column, limit in (("SULMAX", kerosene_sulphur), ("T95MAX", kerosene_t95)):
        if limit is not None:
            cuts = [row + [(column if i == 0 else (limit if row[0] == "AT1KER" else None))]
                    for i, row in enumerate(cuts)]
    result = []
    for name, kind, rows in TABLES:
        if name == "SELL":
            rows = [[r[0], r[1], diesel_price] if r[0] == "DSL" else r for r in rows]
        elif name == "BUY":
            rows = [[r[0], r[1], r[2], light_crude_max] if r[0] == "AAA" else r for r in rows]
        elif name == "NCRDCUTS":
            rows = cuts
        result.append((name, kind, rows))
    return result


TABLES = [
    ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "MAX"], ["AAA", "Light crude", 70, 60], ["BBB", "Heavy crude", 60, 60]]),
    ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE"],
                 ["NAP", "Naphtha", 72], ["KER", "Kerosene", 90], ["DSL", "Diesel", 86],
                 ["VGO", "Vacuum gasoil", 68], ["VRS", "Vacuum residue", 45]]),
    ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX"], ["CAT1", "Atmospheric column", 100], ["CVT1", "Vacuum column", 40]]),
    ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SAT1", "Atmospheric column"], ["SVT1", "Vacuum column"]]),
    ("MICROCUT", 14, microcut()),
    ("ATMDISTL", 14, [["ROWNAMES", "TEXT", "AT1"],
                      ["ATMTWR", "Atmospheric tower", 1], ["ESTAAA", "Light crude", 50], ["ESTBBB", "Heavy crude", 50]]),
    ("VACDISTL", 14, [["ROWNAMES", "TEXT", "VT1"], ["VACTWR", "Vacuum tower", 1], ["ESTRES", "Residue", 35]]),
    ("NCRDCUTS", 14, [CUTS,
                      ["AT1NAP", "Naphtha", None, None, None, None, None, None],
                      ["AT1KER", "Kerosene", 4, 3, 300, 120, 150, 180],
                      ["AT1DSL", "Diesel", 4, 3, 300, 200, 230, 260],
                      ["AT1RES", "Residue", 4, 3, 300, 310, 340, 370],
                      ["VT1VGO", "Vacuum gasoil", None, None, None, None, None, None],
                      ["VT1VRS", "Vacuum residue", 5, 4, 300, 400, 430, 470]]),
    ("NCUTPOOL", 14, [["ROWNAMES", "TEXT", "NAP", "KER", "DSL", "VGO", "VRS"],
                      ["AT1NAP", "", 1, None, None, None, None], ["AT1KER", "", None, 1, None, None, None],
                      ["AT1DSL", "", None, None, 1, None, None], ["VT1VGO", "", None, None, None, 1, None],
                      ["VT1VRS", "", None, None, None, None, 1]]),
]


# The shortcut tables reach the engine with the nonlinear solve and shortcut
# distillation on.
SETTINGS = """    <Setting>
      <Name>UseQlavOn</Name>
      <Value>1</Value>
    </Setting>
    <Setting>
      <Name>VENK_ShortcutDistlOn</Name>
      <Value>1</Value>
    </Setting>
  </Settings>"""


OPTIONS = "LINEARINITSOLVE 0\n"  # QLAV_Options_STD.dat: README.md says why


def write(folder, model_tables):
    write_model(folder, model_tables, 0)
    path = os.path.join(here, folder, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text.replace("  </Settings>", SETTINGS, 1))
    with open(os.path.join(here, folder, "QLAV_Options_STD.dat"), "w", newline="") as f:
        f.write(OPTIONS)


def main():
    if len(sys.argv) == 3:
        write(os.path.abspath(sys.argv[1]), tables(float(sys.argv[2]), KEROSENE_SULPHUR, LIGHT_CRUDE_MAX))
        return
    write("shortcut", tables())
    write("shortcut-sulphur", tables(kerosene_sulphur=KEROSENE_SULPHUR, light_crude_max=LIGHT_CRUDE_MAX))
    write("shortcut-t95", tables(kerosene_t95=KEROSENE_T95))


if __name__ == "__main__":
    main()
