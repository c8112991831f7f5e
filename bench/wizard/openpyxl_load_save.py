#!/usr/bin/python3
# The peer figure of bench_wizard: openpyxl's load and save of the same
# workbook (python3 openpyxl_load_save.py WORKBOOK), wall time printed.
import sys, time, openpyxl

start = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1])
wb.save(sys.argv[1] + '.openpyxl.xlsx')
print('openpyxl load+save: %.2f s' % (time.perf_counter() - start))
