#!/usr/bin/env python3
"""Every help topic the program opens has its page in docs/help/html, each
such page is reachable from the help contents, and the manual the window's
Help Topics opens (docs/help/index.html) is there, with every page it links
to.

The topics are collected from the sources: the names handed to
ShowHtmlHelpTopic, SetHelpTopic and a window's ShowHelpTopic, the data
assistants' topics in their catalogue, and the topics of the global supply and
demand dialogs.

Usage: help_pages_check.py SOURCE_DIR
"""
import os
import re
import sys
import urllib.parse

TOPIC = re.compile(r'(?:SetHelpTopic\([^;]*?QStringLiteral\(|ShowHtmlHelpTopic\(|ShowHelpTopic\()"([A-Za-z0-9_]+)"')
# A catalogue entry: {command, "document", "view", id, id, "topic", kind}.
CATALOGUE = re.compile(r'\{ID_DATA_ASSISTANT_\w+,\s*"\w+",\s*"\w+",\s*\d+,\s*\d+,\s*"([^"]+)"')
# The topic table of the global supply and demand dialogs.
TOPIC_TABLE = re.compile(r'kTopics\[\]\s*=\s*\{([^}]*)\}')
LINK = re.compile(r'href="([^"#:]+)"')


def source_topics(root):
    topics = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in ('.git', 'build', 'build-nogui', 'tests')]
        for name in files:
            if not name.endswith('.cpp'):
                continue
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                text = f.read()
            topics.update((os.path.relpath(os.path.join(folder, name), root), t) for t in TOPIC.findall(text))
            topics.update((os.path.relpath(os.path.join(folder, name), root), t) for t in CATALOGUE.findall(text))
            for table in TOPIC_TABLE.findall(text):
                topics.update((os.path.relpath(os.path.join(folder, name), root), t)
                              for t in re.findall(r'"([^"]+)"', table))
    return topics


def links_of(page):
    with open(page, encoding='utf-8') as f:
        return [urllib.parse.unquote(link) for link in LINK.findall(f.read())]


def main():
    root = sys.argv[1]
    help_dir = os.path.join(root, 'docs', 'help')
    html_dir = os.path.join(help_dir, 'html')
    missing = []
    topics = source_topics(root)
    names = {t for _, t in topics}
    for required in ('SubmodelCalculator', 'Submodel_Calculator_Legend', 'Blending1', 'SUPPLY (M-QUOR)'):
        if required not in names:
            missing.append('the topic %s is not found in the sources (the patterns are out of date)' % required)

    # Pages reachable from the contents and the manual, following links.
    reachable = set()
    todo = [os.path.join(html_dir, 'Help_Contents.htm'), os.path.join(help_dir, 'index.html')]
    while todo:
        page = os.path.normpath(todo.pop())
        if page in reachable or not os.path.isfile(page):
            continue
        reachable.add(page)
        todo.extend(os.path.join(os.path.dirname(page), link) for link in links_of(page))

    for source, topic in sorted(topics):
        page = os.path.normpath(os.path.join(html_dir, topic + '.htm'))
        if not os.path.isfile(page):
            missing.append('docs/help/html/%s.htm (the topic %s of %s)' % (topic, topic, source))
        elif page not in reachable:
            missing.append('docs/help/html/%s.htm is not reachable from Help_Contents.htm' % topic)
    pages = [os.path.join(help_dir, 'index.html')] + [
        os.path.join(html_dir, n) for n in os.listdir(html_dir) if n.endswith('.htm')]
    for page in pages:
        if not os.path.isfile(page):
            missing.append(os.path.relpath(page, root))
            continue
        for link in links_of(page):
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
