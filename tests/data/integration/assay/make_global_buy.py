#!/usr/bin/env python3
"""Writes the model folders `global-buy/Global`, `global-buy/NorthPlant` and
`global-buy/SouthPlant` next to this script: examples/Global with its two
plants as they are, and NorthPlant given a BUY table of its own in a workbook
Buy.xlsx (written with the workbook writer of examples/make_crude_example.py),
so that returned crudes have a purchase table in a plant of a global model."""
import os
import shutil
import sys

here = os.path.dirname(os.path.abspath(__file__))
examples = os.path.join(here, "..", "..", "..", "..", "examples")
sys.dont_write_bytecode = True  # leaves examples/ as it is
sys.path.insert(0, examples)
from make_crude_example import write_book  # noqa: E402

BUY = [["ROWNAMES", "TEXT", "COST", "MIN", "MAX"],
       ["ANS", "Alaska North Slope", 60.0, 1, 170]]

ENTRY = """    <Table>
      <Name>BUY</Name>
      <File>Buy.xlsx[BUY]</File>
      <Enabled>1</Enabled>
      <TableType>8</TableType>
    </Table>
"""


def main():
    out = os.path.join(here, "global-buy")
    shutil.rmtree(out, ignore_errors=True)
    for name in ("Global", "NorthPlant", "SouthPlant"):
        os.makedirs(os.path.join(out, name))
        for f in sorted(os.listdir(os.path.join(examples, name))):
            if f.endswith((".xlsx", ".qorx")):
                shutil.copyfile(os.path.join(examples, name, f), os.path.join(out, name, f))
    north = os.path.join(out, "NorthPlant")
    write_book(os.path.join(north, "Buy.xlsx"), [("BUY", BUY)])
    path = os.path.join(north, "QuorModel.qorx")
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    assert "  </Tables>" in text
    text = text.replace("  </Tables>", ENTRY + "  </Tables>", 1)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
