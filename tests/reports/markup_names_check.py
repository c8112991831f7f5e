#!/usr/bin/env python3
"""A model in a folder whose name is markup: its run and its validation write
reports where the name is text, never a tag or an attribute. Every page is
read with an HTML parser: no element or event attribute comes from the name,
and the name is found as text in the pages that show it.

Usage: markup_names_check.py QUOR WORKDIR
"""
import html.parser
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME = '<img src=x onerror=alert(1)>'
OUTPUTS = shutil.ignore_patterns('*.Mdb', '*.mdb', '*.lst', '*.htm', '*.html', '*.txt',
                                 '*[0-9][0-9][0-9][0-9][0-9][0-9].xlsx', 'QuorReports.xml')


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = set()
        self.events = []
        self.text = ''

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        self.events += [name for name, _ in attrs if name.startswith('on')]
        self.text += ' '.join(value or '' for _, value in attrs)

    def handle_data(self, data):
        self.text += data


def main():
    quor, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    model = os.path.join(work, NAME)
    shutil.copytree(os.path.join(ROOT, 'examples/Refinery'), model, ignore=OUTPUTS)
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, 'settings'))
    failures = []
    for command in (['run', model], ['validate', model]):
        r = subprocess.run([quor] + command, capture_output=True, text=True, timeout=600, env=env)
        if r.returncode != 0:
            failures.append('quor %s failed: %s %s' % (command[0], r.stdout, r.stderr))
    pages = sorted(f for f in os.listdir(model) if f.endswith('.htm') or f.endswith('.html'))
    if not any(f.endswith('_menu.htm') for f in pages):
        failures.append('no menu pages among %s' % pages)
    shown = 0
    for f in pages:
        page = Page()
        page.feed(open(os.path.join(model, f), 'rb').read().decode('cp1252'))
        page.close()
        if 'img' in page.tags:
            failures.append('%s: an img element' % f)
        if page.events:
            failures.append('%s: event attributes %s' % (f, page.events))
        shown += NAME in page.text
    if shown == 0:
        failures.append('the model name is shown as text in none of %s' % pages)
    for f in failures:
        print('FAIL:', f)
    print('%d pages checked, the name shown in %d' % (len(pages), shown))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
