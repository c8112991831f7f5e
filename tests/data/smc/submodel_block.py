#!/usr/bin/env python3
"""Prints the block of submodel sheets as the submodel calculator should show
it: one line "row|text|column|value" per coefficient, the column qualified by
its submodel (submodel name then column tag), and "row|text|RHS|0.0" for every row (its right-hand
side entry). Usage: submodel_block.py WORKBOOK SHEET..."""
import sys
import warnings

warnings.simplefilter("ignore")
import openpyxl  # noqa: E402

book = openpyxl.load_workbook(sys.argv[1], data_only=True)
for sheet in sys.argv[2:]:
    rows = list(book[sheet].iter_rows(values_only=True))
    header = rows[0]
    for row in rows[1:]:
        name = row[0]
        if name is None or str(name).startswith("*"):
            continue
        text = row[1] or ""
        # Every row of a submodel table has an "RHS" entry of 0.
        print(f"{name}|{text}|RHS|0.0")
        for tag, value in zip(header[2:], row[2:]):
            if tag is None or value is None or str(tag).startswith("*"):
                continue
            column = "RHS" if str(tag) == "RHS" else sheet + str(tag)
            print(f"{name}|{text}|{column}|{float(value)!r}")
