"""Lists every cell, column width and sheet that differs between the .xlsx
workbooks of two model folders, one line each: BOOK!SHEET!CELL old -> new.
Formulas compare as their text, so a formula replaced by its value shows."""
import pathlib
import sys

import openpyxl


def cells(ws):
    return {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}


def widths(ws):
    return {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}


def main(before, after):
    for path in sorted(pathlib.Path(before).glob("*.xlsx")):
        old = openpyxl.load_workbook(path)
        new = openpyxl.load_workbook(pathlib.Path(after) / path.name)
        if old.sheetnames != new.sheetnames:
            print(f"{path.name} sheets {old.sheetnames} -> {new.sheetnames}")
            continue
        for name in old.sheetnames:
            for what, read in (("", cells), ("width ", widths)):
                a, b = read(old[name]), read(new[name])
                for key in sorted(set(a) | set(b)):
                    if a.get(key) != b.get(key):
                        print(f"{path.name}!{name}!{what}{key} {a.get(key)!r} -> {b.get(key)!r}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
