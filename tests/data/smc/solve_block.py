#!/usr/bin/env python3
"""Solves the block of solve33.smc (its definition in make_smc_files.py) with
numpy: each row in use is an equation, its coefficients times the activities
equal its RHS entry, the known activities moved to the right-hand side.
Changes come as arguments "ROW COLUMN VALUE" (ROW "ActivityRow" sets an
activity). Prints one line "column value" for each activity.
Usage: solve_block.py [ROW COLUMN VALUE]..."""
import sys

import numpy

import make_smc_files as block

known = dict(block.SOLVE_KNOWN)
rows = [(name, use, dict(entries)) for name, _, use, entries in block.SOLVE_ROWS]
args = sys.argv[1:]
for k in range(0, len(args), 3):
    row, column, value = args[k], args[k + 1], float(args[k + 2])
    if row == "ActivityRow":
        known[column] = value
    else:
        next(entries for name, _, entries in rows if name == row)[column] = value
unknown = block.SOLVE_UNKNOWN
used = [entries for _, use, entries in rows if use]
a = numpy.array([[entries.get(c, 0.0) for c in unknown] for entries in used])
b = numpy.array([entries.get("RHS", 0.0) - sum(v * entries.get(c, 0.0) for c, v in known.items()) for entries in used])
for column, value in list(known.items()) + list(zip(unknown, numpy.linalg.solve(a, b))):
    print(column, repr(float(value)))
