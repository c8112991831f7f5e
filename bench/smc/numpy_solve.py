#!/usr/bin/env python3
"""Times numpy.linalg.solve on the 500-unknown block of bench_smc's Calc500
(the same matrix and right-hand side), fastest of the rounds, in ms."""
import time

import numpy

n = 500
a = numpy.empty((n, n))
for r in range(n):
    for c in range(n):
        a[r, c] = n if c == r else 1.0 / (1 + ((r * 31 + c * 17) % 97))
b = numpy.ones(n)
best = None
for _ in range(20):
    start = time.perf_counter()
    numpy.linalg.solve(a, b)
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(f"numpy.linalg.solve n={n}: {best * 1000:.3f} ms")
