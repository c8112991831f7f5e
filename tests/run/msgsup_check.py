#!/usr/bin/python3
"""The warnings of a run of examples/PoolingAO (the engine's and the run's)
each end with their message code ("[WZPR]"), the same in every run; a copy
whose MSGSUP table lists some of the codes leaves those warnings out of the
run log and the console, and counts them: a code without a text leaves out
each of its warnings, one with a text those whose text begins with it, and a
code whose text no warning begins with leaves it in.

Usage: msgsup_check.py QUOR WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys
import warnings
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from example_inputs import copy_inputs  # noqa: E402
import openpyxl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WARNING = re.compile(r'^(?:\*+ )?Warning: (.*) \[(W[A-Z0-9]{3})\]$')
failures = []
warnings.simplefilter('ignore')


def check(ok, what):
    if not ok:
        failures.append(what)


def run(quor, work, model):
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, 'settings'))
    return subprocess.run([quor, 'run', model], capture_output=True, text=True, timeout=600, env=env)


def logged_warnings(model):
    """(code, text) of each warning line of the run log, in order."""
    found = []
    with open(os.path.join(model, 'ExecutionLog.lst'), encoding='cp1252') as f:
        for line in f:
            m = WARNING.match(line.rstrip('\r\n'))
            if m:
                found.append((m.group(2), m.group(1)))
    return found


def add_msgsup(model, rows):
    book = openpyxl.load_workbook(os.path.join(model, 'Pooling.xlsx'))
    sheet = book.create_sheet('MSGSUP')
    sheet.append(['ROWNAMES', 'TEXT'])
    for row in rows:
        sheet.append(list(row))
    book.save(os.path.join(model, 'Pooling.xlsx'))
    path = os.path.join(model, 'QuorModel.qorx')
    text = open(path, encoding='utf-8').read()
    text = text.replace('  </Tables>', '    <Table>\n      <Name>MSGSUP</Name>\n      <File>Pooling.xlsx[MSGSUP]</File>\n'
                        '      <Enabled>1</Enabled>\n      <TableType>5</TableType>\n    </Table>\n  </Tables>', 1)
    open(path, 'w', encoding='utf-8').write(text)


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    first = copy_inputs(os.path.join(ROOT, 'examples', 'PoolingAO'), os.path.join(work, 'First', 'PoolingAO'))
    run(quor, work, first)
    before = logged_warnings(first)
    codes = sorted({c for c, _ in before})
    check(len(codes) >= 3, 'the run has too few kinds of warnings: %s' % before)
    if len(codes) < 3:
        for f in failures:
            print('FAIL:', f)
        return 1
    # Every warning line has a code, and a kind of text keeps its code.
    check(not any(l.startswith('Warning: ') and not l.endswith(']') for l in
                  open(os.path.join(first, 'ExecutionLog.lst'), encoding='cp1252').read().splitlines()),
          'a warning without its code')
    again = copy_inputs(os.path.join(ROOT, 'examples', 'PoolingAO'), os.path.join(work, 'Again', 'PoolingAO'))
    run(quor, work, again)
    check(logged_warnings(again) == before, 'the codes of a second run differ')

    whole, by_text, kept = codes[0], codes[1], codes[2]
    text = next(t for c, t in before if c == by_text)
    model = copy_inputs(os.path.join(ROOT, 'examples', 'PoolingAO'), os.path.join(work, 'Suppressed', 'PoolingAO'))
    add_msgsup(model, [(whole + '.', None), (by_text, '@' + text[:12]), (kept, 'no warning begins with this')])
    r = run(quor, work, model)
    after = logged_warnings(model)
    left_out = [w for w in before if w[0] in (whole, by_text)]
    check(after == [w for w in before if w not in left_out], 'the warnings left %s, expected %s' % (after, before))
    log = open(os.path.join(model, 'ExecutionLog.lst'), encoding='cp1252').read()
    check('%d warning%s left out of this log' % (len(left_out), '' if len(left_out) == 1 else 's') in log,
          'the run log does not count the warnings left out')
    check('%d warning%s suppressed (MSGSUP)' % (len(left_out), '' if len(left_out) == 1 else 's') in r.stdout,
          'the console does not count them: ' + r.stdout)
    for code in (whole, by_text):
        check('[%s]' % code not in r.stdout, 'the console shows %s: %s' % (code, r.stdout))
    for f in failures:
        print('FAIL:', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
