#!/usr/bin/env python3
"""Columns of the simplex tableau, B^-1 a, from an MPS file and a basis file.

Usage: trancol_oracle.py MODEL.mps BASIS.bas

The MPS file is read in fixed or free form (ROWS, COLUMNS, RHS; the first N
row is the objective and, like the other N rows, no row of the problem).
The basis file uses the MPS basis records: XU/XL name a basic column and a
non-basic row, UL/LL a non-basic column; columns not named are non-basic,
rows not named basic. The slack of row i is the column +e_i.

Prints one line per basic variable and non-basic variable:
    BASIC NONBASIC VALUE
"""
import sys

import numpy as np


def read_mps(path):
    rows, types, cols, entries = [], {}, [], {}
    section, objective = None, None
    for line in open(path):
        if not line.strip() or line.startswith("*"):
            continue
        if not line[0].isspace():
            section = line.split()[0]
            continue
        f = line.split()
        if section == "ROWS":
            t, name = f[0], f[1]
            if t == "N":
                objective = objective or name
                continue
            types[name] = t
            rows.append(name)
        elif section == "COLUMNS":
            if "MARKER" in f:
                continue
            col = f[0]
            if col not in entries:
                cols.append(col)
                entries[col] = {}
            for k in range(1, len(f) - 1, 2):
                entries[col][f[k]] = float(f[k + 1])
    index = {r: i for i, r in enumerate(rows)}
    a = np.zeros((len(rows), len(cols)))
    for j, c in enumerate(cols):
        for r, v in entries[c].items():
            if r in index:
                a[index[r], j] = v
    return rows, cols, a


def read_basis(path, rows, cols):
    basic_cols, nonbasic_rows = set(), set()
    for line in open(path):
        f = line.split()
        if not f or f[0] in ("NAME", "ENDATA"):
            continue
        if f[0] in ("XU", "XL"):
            basic_cols.add(f[1])
            nonbasic_rows.add(f[2])
    basics = [("C", c) for c in cols if c in basic_cols] + [("R", r) for r in rows if r not in nonbasic_rows]
    return basics


def main():
    rows, cols, a = read_mps(sys.argv[1])
    basics = read_basis(sys.argv[2], rows, cols)
    m = len(rows)
    col_index = {c: j for j, c in enumerate(cols)}
    row_index = {r: i for i, r in enumerate(rows)}

    def column(kind, name):
        if kind == "C":
            return a[:, col_index[name]]
        e = np.zeros(m)
        e[row_index[name]] = 1.0
        return e

    b = np.column_stack([column(k, n) for k, n in basics])
    binv = np.linalg.inv(b)
    basic_names = {n for _, n in basics}
    nonbasics = [("C", c) for c in cols if c not in basic_names] + [("R", r) for r in rows if r not in basic_names]
    for kind, name in nonbasics:
        t = binv @ column(kind, name)
        for (bk, bn), v in zip(basics, t):
            print(f"{bn} {name} {v:.12g}")


if __name__ == "__main__":
    main()
