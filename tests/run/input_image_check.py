#!/usr/bin/python3
"""A run of a copy of examples/Blending with SaveInputToSpreadsheetsOn writes
the input image: QuorInputImage.xlsx for the tables read before the cases and
QuorInputImage-00N.xlsx for each case, a sheet for every table of the model
(read back with python3-openpyxl). Each sheet holds what the engine read: the
source sheet's row names, column names and numbers (as single-precision
values), its texts as far as the engine takes them; a case's sheet holds the
case's change. Without the setting no image is written.

Usage: input_image_check.py QUOR WORKDIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import warnings
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from example_inputs import copy_inputs  # noqa: E402
from model_settings import set_model_settings  # noqa: E402
import openpyxl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []
warnings.simplefilter('ignore')
# The cell each case of the example changes: table, row, column, value.
CASE_CHANGES = {
    'QuorInputImage-002.xlsx': ('RATIO', 'SELLDSL', 'DF', 3),
    'QuorInputImage-003.xlsx': ('BLNSPEC', 'XRVI', 'GSL', 15),
    'QuorInputImage-004.xlsx': ('BLNTARG', 'RFT', 'UGSL', 5),
    'QuorInputImage-005.xlsx': ('SELL', 'MOG', 'MAX', 15),
    'QuorInputImage-006.xlsx': ('BLNSPEC', 'NRON', 'MOG', 92),
    'QuorInputImage-007.xlsx': ('PBONUS', 'NC4PGS', 'RON', 4),
    'QuorInputImage-008.xlsx': ('BUY', 'ANS', 'MAX', 20),
}


def check(ok, what):
    if not ok:
        failures.append(what)


def single(value):
    return struct.unpack('f', struct.pack('f', value))[0]


def table_rows(ws):
    """{row name: (text, {column: number})} of a keyed sheet, with its
    column names; comment and empty rows left out."""
    rows = list(ws.iter_rows(values_only=True))
    heading = [str(v) if v is not None else None for v in rows[0]]
    text_at = heading.index('TEXT') if 'TEXT' in heading else None
    table = {}
    for row in rows[1:]:
        name = row[0]
        if name is None or str(name).strip() == '' or str(name).startswith('*'):
            continue
        numbers = {heading[c]: row[c] for c in range(1, len(row))
                   if c != text_at and heading[c] and isinstance(row[c], (int, float))}
        table[str(name).strip()] = (row[text_at] if text_at is not None else None, numbers)
    return [h for h in heading[1:] if h and h != 'TEXT'], table


def run(quor, work, model):
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, 'settings'))
    return subprocess.run([quor, 'run', model], capture_output=True, text=True, timeout=600, env=env)


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = copy_inputs(os.path.join(ROOT, 'examples', 'Blending'), os.path.join(work, 'Blending'))
    r = run(quor, work, model)
    check(r.returncode == 0, 'the run without the image failed: %s %s' % (r.stdout, r.stderr))
    check(not [f for f in os.listdir(model) if f.startswith('QuorInputImage')], 'an image without the setting')

    set_model_settings(os.path.join(model, 'QuorModel.qorx'), [('SaveInputToSpreadsheetsOn', 1)])
    r = run(quor, work, model)
    check(r.returncode == 0, 'the run with the image failed: %s %s' % (r.stdout, r.stderr))
    qorx = open(os.path.join(model, 'QuorModel.qorx'), encoding='utf-8').read()
    sources = dict(re.findall(r'<Name>(\w+)</Name>\s*<File>Blending\.xlsx\[(\w+)\]</File>', qorx))
    source = openpyxl.load_workbook(os.path.join(model, 'Blending.xlsx'))
    images = ['QuorInputImage.xlsx'] + ['QuorInputImage-%03d.xlsx' % c for c in range(1, 9)]
    for image in images:
        path = os.path.join(model, image)
        if not os.path.exists(path):
            check(False, '%s was not written' % image)
            continue
        book = openpyxl.load_workbook(path)
        check(set(book.sheetnames) == set(sources), '%s has the sheets %s, the model the tables %s'
              % (image, sorted(book.sheetnames), sorted(sources)))
        for table in sorted(set(book.sheetnames) & set(sources)):
            columns, shown = table_rows(book[table])
            want_columns, want = table_rows(source[sources[table]])
            check(columns == want_columns, '%s %s: columns %s, the source %s' % (image, table, columns, want_columns))
            check(list(shown) == list(want), '%s %s: rows %s, the source %s' % (image, table, list(shown), list(want)))
            for name, (text, numbers) in want.items():
                if name not in shown:
                    continue
                got_text, got = shown[name]
                if text:
                    check(got_text and str(text).startswith(str(got_text)),
                          '%s %s %s: text %r for %r' % (image, table, name, got_text, text))
                expected = {c: single(v) for c, v in numbers.items()}
                # The case's change (Cases.xlsx) is the one difference its image holds.
                change = CASE_CHANGES.get(image)
                if change and change[:2] == (table, name):
                    expected[change[2]] = single(change[3])
                check({c: single(v) for c, v in got.items()} == expected,
                      '%s %s %s: %s for %s' % (image, table, name, got, expected))
    for f in failures:
        print('FAIL:', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
