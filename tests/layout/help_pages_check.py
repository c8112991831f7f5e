#!/usr/bin/env python3
"""Every help topic the program opens has its page in docs/help/html, and the
manual the window's Help Topics opens (docs/help/index.html) is there, with
every page it links to.

Usage: help_pages_check.py SOURCE_DIR
"""
import os
import re
import sys

TOPIC = re.compile(r'(?:SetHelpTopic\([^;]*?QStringLiteral\(|ShowHtmlHelpTopic\()"([A-Za-z0-9_]+)"')
LINK = re.compile(r'href="([^"#:]+)"')


def main():
    root = sys.argv[1]
    help_dir = os.path.join(root, 'docs', 'help')
    missing = []
    topics = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in ('.git', 'build', 'build-nogui', 'tests')]
        for name in files:
            if name.endswith('.cpp'):
                with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                    topics.update(TOPIC.findall(f.read()))
    if not topics:
        missing.append('no help topic found in the sources (the pattern is out of date)')
    for topic in sorted(topics):
        if not os.path.isfile(os.path.join(help_dir, 'html', topic + '.htm')):
            missing.append('docs/help/html/%s.htm (the topic %s)' % (topic, topic))
    pages = [os.path.join(help_dir, 'index.html')] + [
        os.path.join(help_dir, 'html', n) for n in os.listdir(os.path.join(help_dir, 'html')) if n.endswith('.htm')]
    for page in pages:
        if not os.path.isfile(page):
            missing.append(os.path.relpath(page, root))
            continue
        with open(page, encoding='utf-8') as f:
            for link in LINK.findall(f.read()):
                if not os.path.isfile(os.path.normpath(os.path.join(os.path.dirname(page), link))):
                    missing.append('%s links to %s' % (os.path.relpath(page, root), link))
    for man in ('quor.1', 'quorwin.1'):
        if not os.path.isfile(os.path.join(root, 'docs', 'man', man)):
            missing.append('docs/man/' + man)
    for m in missing:
        print('missing: ' + m)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
