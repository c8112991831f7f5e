#!/usr/bin/env python3
"""Writes the help pages the model tree opens: a page per table of the
model's table catalogue (model/QuorModelFile.cpp), a page per fixed topic of
the tree's context help (ui/tree/TreeDispatch.cpp), and the index pages
Tables.htm, Reports.htm, Files.htm and ModelItems.htm that the help contents
link to.

A page written by hand (one without the generated marker) is never
overwritten; the index pages link to it all the same. Run it again after a
table is added to the catalogue or a topic to the tree, and commit its output.

Usage: help-pages.py [SOURCE_DIR]   (the repository; default: the folder above this script)
"""
import html
import os
import re
import sys

MARKER = '<!-- Written by scripts/help-pages.py; edit the script, not this page. -->'
STRING = re.compile(r'\{(\d+),\s*"((?:[^"\\]|\\.)*)"\}')
ARRAY = re.compile(r'const char\* const (k\w+)\[\]\s*=\s*\{(.*?)\};', re.S)
GROUP = re.compile(r'\{(TABLEKIND_\w+),\s*(k\w+)\}')
ADD_GROUP = re.compile(r'AddGroup\((?:\*this|m_tables,\s*listed),\s*(TABLEKIND_\w+),\s*(k\w+)\)')
KIND = re.compile(r'(TABLEKIND_\w+)\s*=\s*(\d+)')
TREE_GROUP = re.compile(r'group\(\w+,\s*TreeCategory::\w+,\s*(\d+),\s*(\d+)\)')
ROW = re.compile(r'\{"([^"]*)",\s*"([^"]+)"\}')
RETURN = re.compile(r'return\s+([^;]*);')
LITERAL = re.compile(r'"([^"\\]*)"')
SUFFIX_LIST = re.compile(r'for \(const char\* name :\s*\{([^}]*)\}\)\s*if \(key == name\)\s*return ([^;]*);')


def read(root, path):
    with open(os.path.join(root, path), encoding='utf-8') as f:
        return f.read()


def strings(root):
    """The program's string ids and texts: the tree's own, then the string table."""
    texts = {}
    for path in ('resources/StringTable.cpp', 'ui/tree/TreeKinds.cpp'):
        for sid, text in STRING.findall(read(root, path)):
            texts[int(sid)] = text.replace('\\n', ' ').replace('\\"', '"')
    return texts


def table_topic(name, kind):
    """The topic the tree's context help opens for a table of the catalogue."""
    if kind == 2:
        return 'ASSAYS'
    if kind == 3 and name == 'DORF':
        return 'TABLE_DORF'
    if kind == 7:
        return 'Sxxx'
    if kind == 9 and name not in ('CAPS', 'GASES', 'GASPLANT', 'PROCLIM'):
        return 'SUBMODS'
    return name


def served_columns(root):
    """Table -> the columns the model database reader serves it with (the
    aliases of its query, those of the query helpers it calls included)."""
    text = read(root, 'modeldb/GenericQueries.cpp')
    alias = re.compile(r'As\("(\w+)"\)')
    helpers = {name: alias.findall(body) for name, body in re.findall(
        r'^CString (\w+)\(const Builder& b[^)]*\)\n\{(.*?)^\}', text, re.S | re.M)}
    # The tables' branches stand in the stages BuildGenericTableSpec calls
    # (ListTableQuery to SubmodelTableSpec, one after the other), then in
    # BuildGenericTableSpec itself.
    stages = text[text.index('bool ListTableQuery('):]
    stages = stages[:stages.index('\n}\n', stages.index('void SubmodelTableSpec(')) + 3]
    body = text[text.index('CGenericTableSpec BuildGenericTableSpec'):]
    body = stages + body[:body.index('\n}\n')]
    columns = {}
    parts = re.split(r'(?:else )?if \(((?:t == "\w+"(?: \|\| )?)+)\)', body)
    for cond, branch in zip(parts[1::2], parts[2::2]):
        found = []
        for call, args in re.findall(r'(\w+)\(b,([^;]*)', branch):
            found += helpers.get(call, [])
            found += [a for a in re.findall(r'"([A-Z]+)"', args) if not a.endswith('VALUE')]
        found += alias.findall(branch)
        found += [c for c in re.findall(r'"([A-Z]+)"', ''.join(re.findall(r'periodic = \{([^}]*)\}', branch)))]
        ordered = [c for i, c in enumerate(found) if c not in found[:i] and c != 'REPORTORDER']
        for name in re.findall(r't == "(\w+)"', cond):
            columns[name] = ordered
    return columns


def tree_dispatch(root):
    text = read(root, 'ui/tree/TreeDispatch.cpp')
    return text[text.index('using TopicRow'):]


def group_topics(root):
    """Table kind -> the topic of its group in the tree."""
    text = tree_dispatch(root)
    block = text[text.index('case IMG_TABLES:'):text.index('case IMG_SOLUTION_FILES:')]
    return {int(k): t for k, t in re.findall(r'case (\d+): return "(\w+)";', block)}


def catalogue(root):
    """The tables of the model's catalogue: (name, kind, topic), in catalogue order."""
    kinds = {k: int(v) for k, v in KIND.findall(read(root, 'model/QuorModelFileTable.h'))}
    text = read(root, 'model/QuorModelFile.cpp')
    arrays = {n: re.findall(r'"([^"]+)"', body) for n, body in ARRAY.findall(text)}
    tables, seen = [], set()
    for kind, array in GROUP.findall(text) + ADD_GROUP.findall(text):
        for name in arrays[array]:
            if name not in seen:
                seen.add(name)
                tables.append((name, kinds[kind], table_topic(name, kinds[kind])))
    return tables


def fixed_topics(root):
    """The fixed topics of the tree's context help: {topic: label or None}."""
    text = tree_dispatch(root)
    texts = strings(root)
    topics = {}
    for key, topic in ROW.findall(text):
        label = texts.get(int(key[1:])) if key.startswith('#') else key
        topics.setdefault(topic, label)
    for names, made in SUFFIX_LIST.findall(text):
        for name in re.findall(r'"([^"]+)"', names):
            topic = ('_' + name[1:] + '_wks') if 'Mid(1)' in made else name + '_wks'
            topics.setdefault(topic, name)
    for expr in RETURN.findall(text):
        if 'FindTopic' in expr:
            # The topic of an item the table does not name: Or(FindTopic(...), "topic").
            topics.update((t, None) for t in re.findall(r'\),\s*"([^"]+)"\)$', expr) if t not in topics)
            continue
        if '+' in expr:
            continue  # a topic made of a key from a list, above
        expr = re.sub(r'==\s*"[^"]*"', '', expr)
        for topic in LITERAL.findall(expr):
            if topic:
                topics.setdefault(topic, None)
    return topics


def section_of(topic):
    low = topic.lower()
    if low.endswith(('_report', '_reports', '_lst')) or topic in ('Reports', 'Post Optimal branch'):
        return 'Reports'
    if low.endswith(('_wks', '_xls', '_mps', '_overview', '_qvt')) or topic in (
            'Nexf', 'SystemFilesandReports', 'DatabaseTables', 'MatrixComparisonProgram',
            'CaseComparisonSpreadSheet'):
        return 'Files'
    return 'ModelItems'


def title_of(topic, label):
    if label and ' ' not in label:
        return re.sub(r'(?<=[a-z])(?=[A-Z])', ' ', label)
    if label:
        return label
    words = re.sub(r'_(wks|xls|lst|LST|MPS|qvt)$', '', topic).replace('_', ' ').strip()
    return re.sub(r'(?<=[a-z])(?=[A-Z])', ' ', words)


# What an item is, where the tree's own label says too little.
ABOUT = {
    'Across_Report': 'The solution report laid out across the page: the cases side by side, one column each.',
    'Down_Report': 'The solution report laid out down the page: one case after the other.',
    'Full_Solution_Report': "The full solution report of the run's cases.",
    'SOLUTION_wks': 'The summary solution of the run\'s cases, as a report or as a workbook.',
    'LP_Primal_Dual_Report': 'The primal and dual values of the matrix\'s columns and rows for each case.',
    'PRIMAL_wks': 'The workbook of the matrix\'s primal and dual values for each case.',
    'EXECUTIONLOG_LST': 'The execution log of the run: each step, the passes of the recursion, the '
                        'warnings and errors, and the end-of-run summary.',
    'ITERATIONLOG_LST': 'The optimizer\'s log of each solve: its iterations and how it ended.',
    'MATRIXBCDLISTING_LST': 'The listing of the generated matrix: its rows and columns with their coefficients.',
    'VALIDATION_LST': 'The data validation report: what the checks of the model\'s tables found before the run.',
    'Validation_Reports': 'The validation reports of the run: data validation, recursion validation and the '
                          'documenters.',
    'WARN_LST': 'The warning messages suppressed from the execution log.',
    'OPTWARN_LST': 'The warnings of the optimizer during the run\'s solves.',
    'SMALL_LST': 'The small coefficients that were eliminated from the matrix.',
    'Warning_Reports': 'The warning reports of the run: suppressed, optimizer and small-coefficient warnings.',
    'MODELDOCUMENTERREPORT_LST': "The model documenter report: the model's tables and settings written out for review.",
    'Model_Documentor_Report': "The model documenter report: the model's tables and settings written out for review.",
    'CaseDocumenterReport_lst': "The case documenter report of the run's cases.",
    'RecursionValidation_lst': 'The recursion validation: the recursed pools of a matrix file checked against '
                               'their properties.',
    'SolutionComparison_lst': 'The comparison of two solutions, item by item, with their differences.',
    'SolutionComparison_wks': 'The workbook of the comparison of two solutions.',
    'CYCLE_LST': "The cycling reports of the run's recursion.",
    'Range_Report': 'The range report of the solve, written when the reporting settings ask for it.',
    'Trancol_Report': 'The TRANCOL report of the solve, written when the reporting settings ask for it.',
    'Post_Optimal_Reports': 'The analyses run after the optimal solution: ranging, parametrics, basket '
                            'reduction and goal programming.',
    'Post Optimal branch': 'A report of the analyses run after the optimal solution.',
    'Capacity_Ranging_Report': 'How far each unit\'s capacity can move before the solution changes, with '
                               'its value.',
    'Feedstock_Ranging_Report': 'Over which range each feedstock\'s purchase can move before the solution '
                                'changes, with its value.',
    'Product_Ranging_Report': 'Over which range each product\'s sale can move before the solution changes, '
                              'with its value.',
    'Feedstock_Basket_Reduction_Report': ('The feedstock basket reduction report: the fewest feedstocks that keep the case\'s margin within '
                                         'its tolerance, and the best margin on them.'),
    'Parametric_Analysis_Report': ('The parametric analysis: the case solved again while the parameters of the '
                                   'table PARAOBJ move from INITIAL by DELTA to FINAL, with how the items of the '
                                   'table DISPLAY respond.'),
    'Goal_Programming_Report': 'The report of the goal programming analysis.',
    'QUOR_AO_Reports': 'The reports of the advanced optimization (the nonlinear solve) and its analyses.',
    'Ranging_Reports': 'The ranging reports: capacities, feedstocks and products.',
    'Solution_Reports': 'The solution reports of the run: full, summary, across and down the page.',
    'MPS_Files_Overview': 'The matrix files the run writes, in MPS form, one per case and pass.',
    'MPSPROB_MPS': 'A matrix file of the run in MPS form: the problem as the optimizer received it.',
    'MPSBCD_MPS': 'The generated matrix in MPS form (MPSBCD.MPS).',
    'Nexf': 'The nonlinear model file the run writes for the nonlinear solve.',
    'Nexf_qvt': 'The nonlinear model file the run writes, in its QVT form.',
    'DatabaseTables': 'The tables of the run\'s output database.',
    'SystemFilesandReports': 'The files and reports of the model\'s runs, grouped as the model tree shows them.',
    'CaseComparisonSpreadSheet': 'The case comparison workbook: the cases of a run side by side.',
    'CaseComparison_wks': 'The case comparison workbook of a run, kept with its solution files.',
    'MatrixComparisonProgram': 'The comparison of two matrix files, row by row and column by column.',
    'Report_Maps_Overview': 'The report maps that the runs leave in the model folder.',
    'Update_Estimate_Overview': 'The updated-estimate tables that the runs leave in the model folder.',
    'QUOR_AO_Tables_Overview': 'The output tables of the advanced optimization and its analyses.',
    'Ranging_Output_Tables_Overview': 'The output tables of the ranging analyses.',
    'Parametrics_Tables_Overview': 'The output tables of the parametric analysis.',
    'Model_Settings': 'The model\'s settings, by section: general, L.P., recursion, reporting and the '
                      'nonlinear model and solver.',
    'SettingupGeneralModelSettings': 'The general settings of the model.',
    'SettingupRecursionOptions': 'The recursion settings: pass limit, tolerances and the recursion files.',
    'SettingupReportingOptions': 'The reporting settings: which reports and workbooks a run writes.',
    'SettingupVENKOptions': 'The settings of the nonlinear model.',
    'SettingupQLAVOptions': 'The settings of the nonlinear solver.',
    'LPSettings_CPLEX_': 'The L.P. settings of the optimizer.',
    'LPSettings_XPRESS_': 'The L.P. settings of the optimizer.',
    'Overview1': 'The model\'s flowsheets: the units and streams drawn from the model\'s tables.',
    'Equation_Editor_Overview': 'The model\'s own equations, by group, with the equation editor.',
    'External_Model': 'The external models the model calls during a run.',
    'QUORSIInterfaceOverivew': 'The servers of the model (table SERVERS).',
    'ModelTree': 'The model tree: the model\'s settings, tables, flowsheets, files and reports. F1 on an item '
                 'opens its page.',
}


SECTION_TEXT = {
    'Reports': ('Reports',
                'a report of a run. After a run that writes it the model tree lists it under Reports; '
                'double-click it to open it in its own window, where Find and Go To search it.'),
    'Files': ('Files',
              'a file the program writes for a run (a workbook, a matrix file or a table of the output '
              'database). The model tree lists it under the run\'s output and solution files; '
              'double-click it to open it.'),
    'ModelItems': ('Model items',
                   'an item of the model tree: the model\'s settings, its flowsheet and equations, its '
                   'external models and servers. Double-click it to open it; the right mouse button '
                   'offers what can be done with it.'),
}
INDEX = {'Tables': 'Tables.htm', 'Reports': 'Reports.htm', 'Files': 'Files.htm', 'ModelItems': 'ModelItems.htm'}


def page(title, body, up):
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n' + MARKER + '\n'
            '<title>%s</title>\n<link rel="stylesheet" href="help.css">\n</head>\n<body>\n<h1>%s</h1>\n%s'
            '<p><a href="%s">%s</a> · <a href="Help_Contents.htm">Contents</a> · '
            '<a href="../index.html">Manual</a></p>\n</body>\n</html>\n') % (
                html.escape(title), html.escape(title), body, up[0], up[1])


def link(topic, text=None):
    return '<a href="%s.htm">%s</a>' % (topic.replace(' ', '%20'), html.escape(text or topic))


class Writer:
    def __init__(self, html_dir, dry):
        self.html_dir = html_dir
        self.dry = dry
        self.written = []

    def write(self, name, text):
        path = os.path.join(self.html_dir, name)
        if os.path.isfile(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
            if MARKER not in old or old == text:
                return
        self.written.append(name)
        if not self.dry:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)


# The tables whose columns the program reads by name, with an example: the
# page says what each column holds.
TABLE_COLUMNS = {
    'PARAOBJ': ('<p>Each row names a parameter of a parametric analysis: a column or row of the model '
                '(ROWNAMES), which TYPE says how it moves. Its columns:</p>\n<ul>\n'
                '<li>TEXT: a description of the parameter.</li>\n'
                '<li>TYPE: 1 the price of a purchase or sale column (PURC..., SEL..., SZZZ...); 2 the fixed '
                'value of a column; 3 the right-hand side of a row; 4 the upper bound of a column; 5 the limit '
                'of a specification row (N... or X...).</li>\n'
                '<li>INITIAL: the first value (needed).</li>\n'
                '<li>DELTA, FINAL, STEPS: two of the three: the change at each step, the last value, the '
                'number of steps.</li>\n'
                '<li>GROUP: parameters of one group move together.</li>\n'
                '<li>XPROD: groups of the same number are crossed, every step of one with every step of the '
                'other.</li>\n</ul>\n'
                '<p>An example: the premium product\'s price from 15 to 18 in steps of 1, then its sulphur limit '
                'from 1.5 down to 1.2:</p>\n'
                '<table border="1">\n<tr><th>ROWNAMES</th><th>TEXT</th><th>TYPE</th><th>INITIAL</th>'
                '<th>DELTA</th><th>FINAL</th><th>GROUP</th></tr>\n'
                '<tr><td>SELLGS2</td><td>Premium price</td><td>1</td><td>15</td><td>1</td><td>18</td>'
                '<td>1</td></tr>\n'
                '<tr><td>XSULGS2</td><td>Premium sulphur</td><td>5</td><td>1.5</td><td>-0.1</td><td>1.2</td>'
                '<td>2</td></tr>\n</table>\n'
                '<p>The items whose values each step reports come from the table DISPLAY.</p>\n'),
    'DISPLAY': ('<p>Each row names an item whose value the parametric, ranging, goal programming and '
                'feedstock basket reduction analyses report after each of their solves: a column (variable) '
                'or a row (equation) of the model, by its name in ROWNAMES. The objective function OBJFN is '
                'always reported, listed or not. Its columns:</p>\n<ul>\n'
                '<li>ROWNAMES: the name of the column or row to report.</li>\n'
                '<li>TEXT: a description shown beside the value (may be left empty).</li>\n</ul>\n'
                '<p>Other columns are not read. A name that is both a column and a row of the model, or '
                'neither, is named in the analysis\'s run log. The values of columns whose names begin with Z and '
                'of specification rows (names beginning with X or N) are worked out again from the rows around '
                'them, with their marginal values, before they are reported.</p>\n'
                '<p>An example:</p>\n'
                '<table border="1">\n<tr><th>ROWNAMES</th><th>TEXT</th></tr>\n'
                '<tr><td>SELLGS2</td><td>Premium sales</td></tr>\n'
                '<tr><td>XSULGS2</td><td>Premium sulphur limit</td></tr>\n</table>\n'),
}


def generate(root, dry=False):
    """Writes the pages (with dry, only tells them); returns the pages that were new or out of date."""
    html_dir = os.path.join(root, 'docs', 'help', 'html')
    texts = strings(root)
    out = Writer(html_dir, dry)
    tables = catalogue(root)
    groups = group_topics(root)
    group_names = {int(kind): texts.get(int(sid), '') for sid, kind in TREE_GROUP.findall(
        read(root, 'ui/tree/TreeTableFill.cpp'))}
    fixed = fixed_topics(root)

    served = served_columns(root)

    def table_body(name, kind):
        group = group_names.get(kind) or 'Tables'
        if name in TABLE_COLUMNS:
            columns = TABLE_COLUMNS[name]
        elif served.get(name):
            columns = ('<p>Its columns, as the program reads them from a model database: %s. ROWNAMES '
                       'holds the row names; a workbook sheet gives the same columns by name, and any further '
                       'column is named after an item of the model.</p>\n') % ', '.join(html.escape(c) for c in served[name])
        else:
            columns = '<p>Its rows and columns are the model\'s own, read by name from its source.</p>\n'
        about = ('<p>The table <b>%s</b> is one of the model\'s %s tables. The model tree lists it under '
                 'Tables, %s, with the workbook sheets or database tables it is read from.</p>\n'
                 '<p>Double-click it to open its source; the right mouse button adds or removes a source. '
                 'A table without a source is left out of a run.</p>\n') % (
                     html.escape(name), html.escape(group), html.escape(group))
        return about + columns + '<p>The %s tables: %s.</p>\n' % (
            html.escape(group), link(groups.get(kind, 'Table_Overview'), group))

    # A page per table of the catalogue; a topic several tables share (the
    # submodel tables' SUBMODS) gets the page of its own table.
    by_topic = {}
    for name, kind, topic in tables:
        by_topic.setdefault(topic, []).append((name, kind))
    group_kinds = {t: k for k, t in groups.items()}
    for topic, members in by_topic.items():
        name, kind = next(((n, k) for n, k in members if n == topic), members[0])
        body = table_body(name, kind)
        if len(members) > 1:
            body += '<p>It also opens for %s.</p>\n' % ', '.join(
                html.escape(n) for n, _ in members if n != name)
        out.write(topic + '.htm', page('Table ' + name, body, ('Tables.htm', 'Tables')))

    # A page per fixed topic of the tree (a table's topic has its page above).
    sections = {s: [] for s in INDEX}
    for topic, label in sorted(fixed.items(), key=lambda t: t[0].lower()):
        if topic in by_topic or topic + '.htm' in INDEX.values():
            continue  # a table's page, or an index page (the tree's Reports node opens Reports.htm)
        title = title_of(topic, label)
        if topic in group_kinds or topic == 'Table_Overview':
            kind = group_kinds.get(topic)
            title = group_names.get(kind) or title
            body = '<p><b>%s</b>: the model\'s tables of this group, listed under Tables in the model tree. ' \
                   'Double-click a table to open its source.</p>\n' % html.escape(title)
            members = [link(t, n) for n, k, t in tables if k == kind]
            if members:
                body += '<p>The tables: %s.</p>\n' % ', '.join(members)
            if topic == 'Table_Overview':
                body += '<p>The groups: %s.</p>\n' % ', '.join(
                    link(groups[k], group_names.get(k) or groups[k]) for k in sorted(groups))
            out.write(topic + '.htm', page(title, body, ('Tables.htm', 'Tables')))
            continue
        section = section_of(topic)
        body = '<p><b>%s</b> is %s</p>\n' % (html.escape(title), SECTION_TEXT[section][1])
        if topic in ABOUT:
            body = '<p>%s</p>\n' % html.escape(ABOUT[topic]) + body
        sections[section].append((topic, title))
        out.write(topic + '.htm', page(title, body, (INDEX[section], SECTION_TEXT[section][0])))

    # The index pages.
    table_items = ''.join('<li>%s: %s</li>\n' % (
        link(groups[k], group_names.get(k) or groups[k]),
        ', '.join(link(t, n) for n, kind, t in tables if kind == k) or 'no standard tables')
        for k in sorted(groups))
    others = sorted({(t, n) for n, kind, t in tables if kind not in groups})
    if others:
        table_items += '<li>Other tables: %s</li>\n' % ', '.join(link(t, n) for t, n in others)
    out.write('Tables.htm', page('Tables', '<p>The model\'s tables by group, as the model tree lists them. '
                                 'See also ' + link('Table_Overview', 'the tables overview') + '.</p>\n<ul>\n' +
                                 table_items + '</ul>\n', ('Help_Contents.htm', 'Contents')))
    for section in ('Reports', 'Files', 'ModelItems'):
        items = ''.join('<li>%s</li>\n' % link(t, title) for t, title in sections[section])
        out.write(INDEX[section], page(SECTION_TEXT[section][0], '<p>Each entry is ' + SECTION_TEXT[section][1] +
                                       '</p>\n<ul>\n' + items + '</ul>\n', ('Help_Contents.htm', 'Contents')))
    return out.written


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    print('%d pages written' % len(generate(root)))


if __name__ == '__main__':
    main()
