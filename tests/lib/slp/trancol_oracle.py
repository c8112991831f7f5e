#!/usr/bin/env python3
"""Checks a TRANCOL file against numpy: every sensitivity value is the entry
of B^-1 N for the final linearisation of the solve (the coefficients of each
row, one "row column value" line each in the dump) and the file's basis
(the basis entries between the objective and the trailer are all the basic
variables: columns, or a row's slack, the column +e_i).

    trancol_oracle.py TRANCOL-FILE LINEARISATION-DUMP
Exit status 0 when every value agrees within 1e-7 relative, 1 otherwise."""
import struct
import sys

import numpy


def read_trancol(path):
    data = open(path, "rb").read()
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from("<" + fmt, data, at)
        at += struct.calcsize("<" + fmt)
        return values

    def names():
        (count,) = take("i")
        out = []
        for _ in range(count):
            (length,) = take("i")
            text = ""
            if 1 <= length <= 99:
                text = data[at : at + length].decode("latin-1")
                take("%ds" % length)
            out.append(text)
        return out

    (status,) = take("i")
    basis = names()
    nonbasis = names()
    m, l = len(basis), len(nonbasis)
    costs = take("%dd" % (m - 1))
    reduced = take("%dd" % l)
    matrix = numpy.array(take("%dd" % (l * m))).reshape(l, m)
    return status, basis, nonbasis, costs, reduced, matrix


def main():
    status, basis, nonbasis, _, _, matrix = read_trancol(sys.argv[1])
    rows, coefficients = [], {}
    for line in open(sys.argv[2]):
        row, column, value = line.split()
        if row not in rows:
            rows.append(row)
        coefficients[(row, column)] = float(value)
    columns = sorted({c for (_, c) in coefficients})

    def vector(name):
        if name in rows:  # the slack of a row
            v = numpy.zeros(len(rows))
            v[rows.index(name)] = 1.0
            return v
        return numpy.array([coefficients.get((r, name), 0.0) for r in rows])

    basic = basis[1:-1]
    if status != 0 or len(basic) != len(rows):
        print("status %d, %d basic entries for %d rows" % (status, len(basic), len(rows)))
        return 1
    b = numpy.column_stack([vector(n) for n in basic])
    n = numpy.column_stack([vector(n) for n in nonbasis])
    expected = numpy.linalg.solve(b, n)  # rows: basic entries, columns: non-basic ones
    got = matrix[:, 1:-1].T
    worst = numpy.max(numpy.abs(expected - got) / numpy.maximum(1.0, numpy.abs(expected)))
    print("%d basic, %d non-basic entries, worst relative difference %.3g" % (len(basic), len(nonbasis), worst))
    return 0 if worst <= 1e-7 else 1


if __name__ == "__main__":
    sys.exit(main())
