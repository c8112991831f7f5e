#!/usr/bin/env python3
"""Every help topic the program opens has its page in docs/help/html, each
such page is reachable from the help contents, and the manual the window's
Help Topics opens (docs/help/index.html) is there, with every page it links
to.

The topics are collected from the sources: the names handed to
ShowHtmlHelpTopic, SetHelpTopic and a window's ShowHelpTopic, the data
assistants' topics in their catalogue, the topics of the global supply and
demand dialogs, every topic the model tree's context help names, and a topic
per table of the model's table catalogue. The help contents link the index
pages of the tree (Tables, Reports, Files), and the pages scripts/help-pages.py
writes are up to date with the sources.

Usage: help_pages_check.py SOURCE_DIR
"""
import importlib.util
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


TREE_SOURCE = 'ui/tree/TreeDispatch.cpp'
# A list the tree tries a key against, with the topic made of the key that matched.
TREE_LIST = re.compile(r'for \(const char\* name :\s*\{([^}]*)\}\)\s*if \([\w.]+ == name\)\s*return ([^;]*);')


def tree_topics(root):
    """Every topic the model tree's context help can name: the literals of its
    topic functions, less the keys it compares with, and the topics it makes
    of a key from a list."""
    with open(os.path.join(root, TREE_SOURCE), encoding='utf-8') as f:
        text = f.read()
    text = re.sub(r'//[^\n]*', '', text[text.index('using TopicRow'):])
    topics = set()

    def made(match):
        for name in re.findall(r'"([^"]+)"', match.group(1)):
            parts = []
            for term in match.group(2).split('+'):
                term = term.strip()
                literal = re.fullmatch(r'"([^"]*)"', term)
                parts.append(literal.group(1) if literal else name[1:] if term.endswith('.Mid(1)') else name)
            topics.add(''.join(parts))
        return ''

    text = TREE_LIST.sub(made, text)
    text = re.sub(r'\{"[^"]*",\s*("[^"]+")\}', r'\1', text)  # a table row: its key is not a topic
    text = re.sub(r'[=!]=\s*"[^"]*"', '', text)
    topics.update(re.findall(r'"([^"\\]+)"', text))
    return topics


def catalogue_topics(root):
    """The topic of each table of the model's table catalogue (as the pages' script reads it)."""
    sys.dont_write_bytecode = True  # nothing written into the sources
    spec = importlib.util.spec_from_file_location('help_pages', os.path.join(root, 'scripts', 'help-pages.py'))
    pages = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(pages)
    return pages, pages.catalogue(root)


def links_of(page):
    with open(page, encoding='utf-8') as f:
        return [urllib.parse.unquote(link) for link in LINK.findall(f.read())]


def main():
    root = sys.argv[1]
    help_dir = os.path.join(root, 'docs', 'help')
    html_dir = os.path.join(help_dir, 'html')
    missing = []
    topics = source_topics(root)
    topics.update((TREE_SOURCE, t) for t in tree_topics(root))
    pages, tables = catalogue_topics(root)
    topics.update(('the table catalogue (table %s)' % name, topic) for name, _, topic in tables)
    names = {t for _, t in topics}
    for required in ('SubmodelCalculator', 'Submodel_Calculator_Legend', 'Blending1', 'SUPPLY (M-QUOR)',
                     'Capacity_Ranging_Report', '_PGUESS_wks', 'SDMAP_wks', 'SystemFilesandReports', 'PROCLIM',
                     'Nexf_qvt', 'TABLE_DORF', 'BLNSPEC'):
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

    contents = set(links_of(os.path.join(html_dir, 'Help_Contents.htm')))
    for index in ('Tables.htm', 'Reports.htm', 'Files.htm'):
        if index not in contents:
            missing.append('a link from Help_Contents.htm to the index page ' + index)
    for stale in pages.generate(root, dry=True):
        missing.append('docs/help/html/%s is out of date (run scripts/help-pages.py)' % stale)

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
