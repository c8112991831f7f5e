#!/usr/bin/env python3
"""Writes a model folder whose crude unit is in shortcut form with two
columns, 20 crudes and 200 micro-cuts (the size of the crude model
benchmark's goal), with the workbook writer of tests/data/crude:

- crudes C01..C20, each bought at 60 + k/2 a unit, at most 10 each; the
  atmospheric column AT1 (at most 150) cuts NAP, KER, DSL, RES; the vacuum
  column VT1 (at most 70) runs the residue and cuts VGO and VRS;
- micro-cuts A00..A99, B00..B99 (names of three characters) with final
  vapour temperatures 4, 8, ..., 800 and
  volume fractions of a bell over the slate whose centre moves with the
  crude; weight fractions the volume fraction times a gravity rising along
  the slate; sulphur rising with the temperature and the crude.

  make_scd_case.py FOLDER
`quor run FOLDER` then solves the case; its first LP's matrix is the run
folder's MPSPROB.MPS, which bench_scd times against the crude model's build
and generation (bench/README.md).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "data", "crude"))
import make_shortcut_model as shortcut  # noqa: E402
from make_crude_model import write_model  # noqa: E402

CRUDES = ["C%02d" % (k + 1) for k in range(20)]
MICROCUTS = 200


def microcut():
    header = ["ROWNAMES", "TEXT"] + CRUDES
    names = ["%s%02d" % ("AB"[i // 100], i % 100) for i in range(MICROCUTS)]
    fvt = [4.0 * (i + 1) for i in range(MICROCUTS)]
    vbal, wbal, sul = {}, {}, {}
    for k, crude in enumerate(CRUDES):
        centre = 0.25 + 0.5 * k / (len(CRUDES) - 1)
        v = [math.exp(-((((i + 0.5) / MICROCUTS) - centre) / 0.25) ** 2) + 0.02 for i in range(MICROCUTS)]
        total = sum(v)
        vbal[crude] = [round(x / total, 8) for x in v]
        wbal[crude] = [round(vbal[crude][i] * (0.65 + 0.35 * (i + 0.5) / MICROCUTS), 8) for i in range(MICROCUTS)]
        sul[crude] = [round(0.01 + (0.5 + 0.1 * k) * ((i + 0.5) / MICROCUTS) ** 2, 6) for i in range(MICROCUTS)]
    rows = [header]
    rows += [["IFVT" + n, "Final vapour temperature"] + [fvt[i]] * len(CRUDES) for i, n in enumerate(names)]
    rows += [["VBAL" + n, "Volume fraction"] + [vbal[c][i] for c in CRUDES] for i, n in enumerate(names)]
    rows += [["WBAL" + n, "Weight fraction"] + [wbal[c][i] for c in CRUDES] for i, n in enumerate(names)]
    rows += [["ISUL" + n, "Sulphur"] + [sul[c][i] for c in CRUDES] for i, n in enumerate(names)]
    return rows


def tables():
    cuts = shortcut.CUTS
    return [
        ("BUY", 8, [["ROWNAMES", "TEXT", "COST", "MAX"]] +
         [[c, "Crude " + c, 60 + 0.5 * k, 10] for k, c in enumerate(CRUDES)]),
        ("SELL", 8, [["ROWNAMES", "TEXT", "PRICE"],
                     ["NAP", "Naphtha", 72], ["KER", "Kerosene", 90], ["DSL", "Diesel", 86],
                     ["VGO", "Vacuum gasoil", 68], ["VRS", "Vacuum residue", 45]]),
        ("CAPS", 9, [["ROWNAMES", "TEXT", "MAX"], ["CAT1", "Atmospheric column", 150],
                     ["CVT1", "Vacuum column", 70]]),
        ("SUBMODS", 9, [["ROWNAMES", "TEXT"], ["SAT1", "Atmospheric column"], ["SVT1", "Vacuum column"]]),
        ("MICROCUT", 14, microcut()),
        ("ATMDISTL", 14, [["ROWNAMES", "TEXT", "AT1"], ["ATMTWR", "Atmospheric tower", 1]] +
         [["EST" + c, "Crude " + c, 5] for c in CRUDES]),
        ("VACDISTL", 14, [["ROWNAMES", "TEXT", "VT1"], ["VACTWR", "Vacuum tower", 1], ["ESTRES", "Residue", 40]]),
        ("NCRDCUTS", 14, [cuts,
                          ["AT1NAP", "Naphtha", None, None, None, None, None, None],
                          ["AT1KER", "Kerosene", 4, 3, 300, 120, 150, 180],
                          ["AT1DSL", "Diesel", 4, 3, 300, 200, 230, 260],
                          ["AT1RES", "Residue", 4, 3, 300, 310, 340, 370],
                          ["VT1VGO", "Vacuum gasoil", None, None, None, None, None, None],
                          ["VT1VRS", "Vacuum residue", 5, 4, 300, 480, 520, 560]]),
        ("NCUTPOOL", 14, [["ROWNAMES", "TEXT", "NAP", "KER", "DSL", "VGO", "VRS"],
                          ["AT1NAP", "", 1, None, None, None, None], ["AT1KER", "", None, 1, None, None, None],
                          ["AT1DSL", "", None, None, 1, None, None], ["VT1VGO", "", None, None, None, 1, None],
                          ["VT1VRS", "", None, None, None, None, 1]]),
    ]


def main():
    folder = os.path.abspath(sys.argv[1])
    write_model(folder, tables(), 0)
    path = os.path.join(folder, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text.replace("  </Settings>", shortcut.SETTINGS, 1))
    with open(os.path.join(folder, "QLAV_Options_STD.dat"), "w", newline="") as f:
        f.write(shortcut.OPTIONS)


if __name__ == "__main__":
    main()
