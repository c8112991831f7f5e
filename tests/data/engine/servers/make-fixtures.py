#!/usr/bin/python3
"""Makes the simulation-server fixtures with openpyxl (python3-openpyxl):
SRV.xlsx, the input specification of a user-program server (sheet "Input":
Tag, Text, Value), and TANKS.xlsx, tank tables of a scheduling model (sheets
with Code, Date and Time). Writes next to itself."""
import datetime
import os

import openpyxl

here = os.path.dirname(os.path.abspath(__file__))

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Input"
sheet.append(["Tag", "Text", "Value"])
sheet.append(["FEED1", None, None])
sheet.append(["MAXPASS", None, None])
sheet.append(["MODELTYPE", None, None])
sheet.append(["USER:NOTE", "hello world", 2.5])
sheet.append(["USER:EMPTY", None, None])
sheet.append(["NOVALUE", None, None])
sheet.append(["RBALAAAB", None, None])
sheet.append(["AVERYLONGTAGNAME1234", None, None])
book.save(os.path.join(here, "SRV.xlsx"))

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Tanks"
sheet.append(["Code", "Date", "Time"])
sheet.append(["T1", datetime.datetime(2024, 3, 5), datetime.time(6, 30)])
sheet.append(["T2", datetime.datetime(2024, 3, 6), datetime.time(7, 0)])
sheet = book.create_sheet("NoTime")
sheet.append(["Code", "Date"])
sheet.append(["T1", datetime.datetime(2024, 3, 5, 12, 0)])
sheet = book.create_sheet("EmptyTime")
sheet.append(["Code", "Date", "Time"])
sheet.append(["T1", datetime.datetime(2024, 3, 5), None])
sheet = book.create_sheet("NoDate")
sheet.append(["Code", "Volume"])
sheet.append(["T1", 10])
book.save(os.path.join(here, "TANKS.xlsx"))
