#!/usr/bin/env python3
"""Turns a copy of examples/Scheduling into a case whose diesel tank
overflows inside February: the first diesel lifting (500 from 18:00 on day
35) moves to 00:00 on day 57, two days before February ends, so the diesel
the plan makes for it fills the tank above PINV's maximum of 400 before it
loads. The run keeps each pass's schedule (SaveShdFilesDuringSXRecursionOn)
with the built-in build (UseQuorSxDllOn 0), as SX-Pass-NNN.shd.

Run by the test QuorSchedulingOverflow at test time (needs openpyxl):
  /usr/bin/python3 make_overflow_case.py MODEL_FOLDER
"""
import os
import sys

import openpyxl

START = 45658  # the schedule start, 1 January 2025, as a spreadsheet day
LIFTING_DAY = 57


def main():
    folder = sys.argv[1]
    book = os.path.join(folder, "Scheduling.xlsx")
    wb = openpyxl.load_workbook(book)
    ws = wb["SHIP"]
    head = [c.value for c in ws[1]]
    moved = 0
    for row in ws.iter_rows(min_row=2):
        cells = dict(zip(head, row))
        if cells["Code"].value == "DSL" and cells["Date"].value == START + 35.75:
            cells["Date"].value = START + LIFTING_DAY
            moved += 1
    if moved != 1:
        sys.exit("no first diesel lifting on day 35 in %s" % book)
    wb.save(book)

    path = os.path.join(folder, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        model = f.read()
    at = model.find("  </Settings>")
    if at < 0:
        sys.exit("no settings in %s" % path)
    added = "".join("    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % s
                    for s in (("UseQuorSxDllOn", "0"), ("SaveShdFilesDuringSXRecursionOn", "1")))
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(model[:at] + added + model[at:])


if __name__ == "__main__":
    main()
