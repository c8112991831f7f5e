#!/usr/bin/python3
"""Writes error-values.xlsx with openpyxl: a sheet "BUY" of a purchase table
whose COST of ANS is the cached error value #DIV/0! (type "e"), as a workbook
that calculated =1/0 keeps it. Run it in this folder."""
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'BUY'
for row in (['ROWNAMES', 'TEXT', 'COST', 'MIN', 'MAX'],
            ['NSF', 'North Sea Forties', 22.5, 0, 80],
            ['ANS', 'Alaska North Slope', '#DIV/0!', 0, 100]):
    sheet.append(row)
cell = sheet['C3']
cell.data_type = 'e'
book.save('error-values.xlsx')
