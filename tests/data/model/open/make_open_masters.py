#!/usr/bin/env python3
"""Writes the master workbook (xlsx, with openpyxl) of the model-opening
fixtures; make-open-fixtures.sh has Gnumeric write Fixtures.xlsx from it.
Argument: the folder to write to.

CRDALLOC  1.0 allocates; 0.5, 2 and empty cells do not; A1 in two units
VPOOL     "B:" alone is a pool, longer B:/S: names and SELL are not, P1 twice
CRDCUTS   rows A (TYPE 1), B (TYPE 2), C (TYPE 1); numbers 3, 3, 5 and 4.9;
          a cut Z with 0, 37 and nothing; a TYPEX column
SERVERS   SIM1 of type 1 and SIM2 of type 2 with program sim.exe; a row
          whose second column is empty
NOTYPE    a SERVERS table without the Type column
RFORMAT   RATE and TOTAL only; PAS with an empty RATE and TOTAL 0; GLOBAL
CAPS      a row name of 21 characters
MODELS    REPORT empty, 0 and 2
"""
import os
import sys

import openpyxl


def main(folder):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)

    def sheet(title, rows):
        ws = wb.create_sheet(title)
        for row in rows:
            ws.append(row)

    sheet("CRDALLOC", [["ROWNAMES", "TEXT", "CDU1", "CDU2"],
                       ["A1", "crude a1", 1.0, 1],
                       ["A2", "crude a2", 0.5, 2],
                       ["A3", "crude a3", None, 1]])
    sheet("VPOOL", [["ROWNAMES", "TEXT"], ["B:", "two characters"], ["B:X", "blend"], ["S:Y", "sale"],
                    ["SELL", "sell"], ["P1", "pool"], ["P1", "again"], ["P2", "pool two"]])
    sheet("CRDCUTS", [["ROWNAMES", "TEXT", "TYPE", "TYPEX", "CDU1", "CDU2"],
                      ["A", "cut a", 1, 7, 3, 3],
                      ["B", "cut b", 2, 7, 5, 4.9],
                      ["Z", "no numbers", 1, 7, 0, 37],
                      ["C", "cut c", 1, 7, 5, None]])
    sheet("SERVERS", [["Server", "ServerProgram", "Type", "ModelFile"],
                      ["SIM1", "sim.exe", 1, "sim1.mdl"],
                      ["SIM2", "sim.exe", 2, None],
                      ["SIM3", None, 2, "skipped.mdl"]])
    sheet("NOTYPE", [["Server", "ServerProgram", "ModelFile"], ["SIM1", "sim.exe", "m"]])
    sheet("RFORMAT", [["ROWNAMES", "RATE", "TOTAL"], ["PAS", None, 0], ["UTL", 1, None], ["GLOBAL", 1, 1]])
    sheet("CAPS", [["ROWNAMES", "TEXT", "MAX"], ["SHORT", "fine", 1], ["ABCDEFGHIJKLMNOPQRSTU", "too long", 2]])
    sheet("MODELS", [["ROWNAMES", "TEXT", "REPORT"], ["A", "PlantA", None], ["B", "PlantB", 0],
                     ["C", "PlantC", 2]])
    wb.save(os.path.join(folder, "Fixtures.xlsx"))


if __name__ == "__main__":
    main(sys.argv[1])
