#!/usr/bin/env python3
"""The same cells as bench_integration_assay_write with openpyxl: open the
workbook the benchmark made, write 2,000 rows for 300 crudes, save.
Prints the fastest of three runs in milliseconds."""
import sys
import tempfile
import time
from pathlib import Path

try:
    import openpyxl
except ImportError:
    sys.exit("openpyxl is not installed")

path = Path(tempfile.gettempdir()) / "quor-bench-assays.xlsx"
if not path.exists():
    sys.exit(f"{path} is missing: run bench_integration_assay_write first")
best = None
for _ in range(3):
    start = time.perf_counter()
    book = openpyxl.load_workbook(path)
    sheet = book["ASSAYS"]
    for c in range(300):
        for r in range(2000):
            sheet.cell(row=2 + r, column=3 + c, value=0.001 * (r + 1) + c)
    book.save(path)
    elapsed = (time.perf_counter() - start) * 1000
    best = elapsed if best is None else min(best, elapsed)
print(f"openpyxl: {best:.0f} ms")
