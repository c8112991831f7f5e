#!/usr/bin/env python3
"""Figures of the folder layering, read from tests/layout/folders.txt and from
the #include lines of the sources (tests/ and bench/ left out):

  - folder arrows: one per folder named on another folder's line of the table
    and one per pair of folders joined by an include; an arrow runs back up
    when it goes from a top-level folder to one whose first line stands below
    the first line of its own (the table lists the folders lowest first);
  - the top-level folders that sit in one include cycle;
  - the uses of the application object `theApp` in the code of each
    top-level folder (comments and strings left out);
  - the app-core services (the interfaces that appcore/AppSession.h and
    appcore/*AppState.h declare): per top-level folder, the calls of each of
    their accessors and the services handed in as a parameter (once per
    parameter of a function, its declaration and definition together);
  - the adapters: the classes deriving from those interfaces, with their
    file and their members;
  - the longest functions (the lines between the braces of the body), with
    file:line of their name.

    python3 scripts/layout-figures.py [ROOT]
"""

import collections
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
CODE = (".h", ".cpp", ".inc", ".def")
# Comments, string and character literals, and numbers (whose digit
# separators would read as quotes): what they hold is not code.
NOT_CODE = re.compile(
    r"//[^\n]*"
    r"|/\*.*?\*/"
    r'|\bR"([^()\\\s]{0,16})\(.*?\)\1"'
    r'|"(?:\\.|[^"\\\n])*"'
    r"|\b[0-9][0-9A-Za-z_.']*"
    r"|'(?:\\.|[^'\\\n])*'",
    re.S,
)
APP_OBJECT = re.compile(r"\btheApp\b")


def top(folder):
    return folder.split("/")[0]


def read_table(root):
    lines = []
    for raw in open(os.path.join(root, "tests/layout/folders.txt"), encoding="utf-8"):
        body = raw.split("#")[0].strip()
        if not body or body.startswith("allow ") or ":" not in body:
            continue
        name, deps = body.split(":", 1)
        lines.append((name.strip(), deps.split()))
    return lines


def table_folder(folder, names):
    """The table line that governs a source folder: its own, else the nearest
    folder above it with a "/*" line."""
    if folder in names:
        return folder
    parts = folder.split("/")
    for n in range(len(parts) - 1, 0, -1):
        head = "/".join(parts[:n])
        if head + "/*" in names:
            return head + "/*"
    return folder


def source_files(root):
    """The code files git knows, tests/ and bench/ left out."""
    files = subprocess.run(["git", "-C", root, "ls-files"], text=True, capture_output=True, check=True).stdout.split()
    return [f for f in files if f.endswith(CODE) and not f.startswith(("tests/", "bench/"))]


def code_of(text):
    """The text with its comments blanked and its literals emptied, line breaks kept."""

    def blank(m):
        s = m.group(0)
        if s[0].isdigit():
            return s
        return "\n" * s.count("\n") + ('""' if s[0] in "R\"'" else " ")

    return NOT_CODE.sub(blank, text)


def app_object_uses(root):
    uses = collections.Counter()
    for f in source_files(root):
        if "/" in f:
            text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
            uses[top(f)] += len(APP_OBJECT.findall(code_of(text)))
    return uses


def include_arrows(root, names, tops):
    arrows = collections.Counter()
    for f in source_files(root):
        src = table_folder(os.path.dirname(f), names)
        text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
        for m in INCLUDE.finditer(text):
            path = m.group(1)
            if "/" not in path or top(path) not in tops or top(path) in ("tests", "bench"):
                continue
            dst = table_folder(os.path.dirname(path), names)
            if dst != src:
                arrows[(src, dst)] += 1
    return arrows


def cycles(edges):
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in list(graph):
        if v not in index:
            visit(v)
    return out


SERVICE_HEADERS = ("appcore/AppSession.h",)
SERVICE_HEADER = re.compile(r"^appcore/\w+AppState\.h$")
INTERFACE = re.compile(r"\bclass\s+(I[A-Z]\w*)\b(?!\s*;)")
# A free function declared as returning a reference to an interface and
# taking nothing: an accessor.
ACCESSOR = re.compile(r"^\s*(I[A-Z]\w*)\s*&\s*(\w+)\s*\(\s*\)\s*;", re.M)
# The (qualified) name before a function's parameter list.
FUNCTION_NAME = re.compile(r"((?:\w+\s*::\s*)*(?:operator\s*(?:\(\s*\)|[^\s(]+)|~?\w+))\s*$")


def service_interfaces(files, code):
    """The interfaces the app-core service headers declare and their accessors."""
    interfaces, accessors = [], []
    headers = [f for f in SERVICE_HEADERS if f in files] + sorted(f for f in files if SERVICE_HEADER.match(f))
    for f in headers:
        interfaces += INTERFACE.findall(code(f))
        accessors += [name for _, name in ACCESSOR.findall(code(f))]
    return interfaces, accessors


BRACES = re.compile(r"[{}]")
STATEMENT_ENDS = re.compile(r"[;{}]")


def matching(text, i):
    """The index of the brace closing the one at i (len(text) when none)."""
    depth = 0
    for m in BRACES.finditer(text, i):
        if m.group(0) == "{":
            depth += 1
        else:
            depth -= 1
            if depth == 0:
                return m.start()
    return len(text)


def opening_paren(text, i):
    """The index of the unclosed '(' before i, or -1."""
    depth = 0
    for j in range(i - 1, -1, -1):
        c = text[j]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                return j
            depth -= 1
        elif c in ";{}" and depth == 0:
            return -1
    return -1


def accessor_styles(files, code, interfaces, accessors):
    """Per top-level folder: the calls of each accessor, the service
    parameters (each function's parameter once) and the fields that hold a
    service."""
    calls = collections.defaultdict(collections.Counter)
    handed = collections.defaultdict(set)
    held = collections.defaultdict(set)
    call = re.compile(r"\b(" + "|".join(accessors) + r")\s*\(\s*\)")
    declared = re.compile(r"[\w>]\s*&\s*$")
    param = re.compile(r"\b(" + "|".join(interfaces) + r")\s*[&*]\s*(\w+)\s*(?=[,)=])")
    field = re.compile(r"\b(" + "|".join(interfaces) + r")\s*[&*]\s*(\w+)\s*;")
    for f in files:
        text = code(f)
        for m in call.finditer(text):
            if not declared.search(text, max(0, m.start() - 40), m.start()):
                calls[top(f)][m.group(1)] += 1
        for m in param.finditer(text):
            start = opening_paren(text, m.start())
            if start < 0:
                continue
            name = re.search(r"([~\w]+)\s*$", text[:start])
            if name and name.group(1) not in ("if", "while", "for", "switch", "return", "sizeof"):
                handed[top(f)].add((f.rsplit(".", 1)[0], name.group(1), m.group(1), m.group(2)))
        for m in field.finditer(text):
            held[top(f)].add((f, m.group(1), m.group(2)))
    return calls, handed, held


def class_members(body):
    """The member functions and data members of a class body."""
    functions = data = 0
    statement = ""
    i = 0
    while i < len(body):
        c = body[i]
        if c == "{":
            end = matching(body, i)
            if "(" in statement and "=" not in statement.split("(")[0]:
                functions += 1
                statement = ""
                i = end + 1
                continue
            statement += body[i : end + 1]
            i = end + 1
            continue
        if c == ";":
            text = re.sub(r"^\s*(public|protected|private)\s*:", "", statement).strip()
            if text and not re.match(r"(using|friend|typedef|static_assert)\b", text):
                if "(" in text and "=" not in text.split("(")[0]:
                    functions += 1
                elif not re.match(r"(class|struct|enum)\b", text):
                    data += 1
            statement = ""
        else:
            statement += c
        i += 1
    return functions, data


def adapters(files, code, interfaces):
    """The classes of the program's code deriving from a service interface."""
    known = set(interfaces)
    head = re.compile(r"\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*:([^;{]*)\{")
    out = []
    for f in files:
        if not f.endswith(".h"):
            continue
        text = code(f)
        for m in head.finditer(text):
            bases = [b for b in re.findall(r"\b(I[A-Z]\w*)\b", m.group(2)) if b in known]
            if not bases or m.group(1) in known:
                continue
            body = text[m.end() : matching(text, m.end() - 1)]
            functions, data = class_members(body)
            line = text.count("\n", 0, m.start()) + 1
            out.append((f, line, m.group(1), bases, functions, data))
    return out


def without_templates(header):
    """The header with its leading template<...> parameter lists taken off."""
    while True:
        m = re.match(r"\s*template\s*<", header)
        if not m:
            return header
        depth, j = 0, m.end() - 1
        while j < len(header):
            if header[j] == "<":
                depth += 1
            elif header[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        header = header[j + 1 :]


def functions_of(text):
    """(line of the name, name, body lines) of each function defined outside
    another function's body: a brace block whose header has a parameter list
    and is no class, namespace or initializer."""
    text = re.sub(r"^[ \t]*#[^\n]*", lambda m: " " * len(m.group(0)), text, flags=re.M)
    named = text
    text = re.sub(r"\boperator\s*(\(\s*\)|[^\s(]+)", lambda m: "operator" + "_" * (len(m.group(0)) - 8), text)
    out = []
    boundary = 0
    i = 0
    n = len(text)
    while i < n:
        m = STATEMENT_ENDS.search(text, i)
        if not m:
            break
        i = m.start()
        c = text[i]
        if c in ";}":
            boundary = i + 1
        elif c == "{":
            header = without_templates(text[boundary:i])
            end = matching(text, i)
            # Namespaces, linkage blocks and classes: their functions count.
            if re.match(r"\s*(extern|namespace)\b", header) or (
                re.match(r"\s*(class|struct|union)\b", header) and "(" not in header
            ):
                boundary = i + 1
                i += 1
                continue
            if "(" in header and "=" not in header.split("(")[0] and not re.match(r"\s*enum\b", header):
                name_end = header.find("(")
                name = FUNCTION_NAME.search(named[i - len(header) : i - len(header) + name_end])
                line = text.count("\n", 0, i - len(header) + name_end) + 1
                # An initializer list's braces: the body is the block after them.
                while True:
                    k = end + 1
                    while k < n and text[k].isspace():
                        k += 1
                    if k < n and text[k] in ",{" and re.search(r"\)\s*(const\s*|noexcept\s*|override\s*)*:", header):
                        nxt = text.find("{", k if text[k] == "{" else k + 1)
                        if nxt < 0:
                            break
                        i, end = nxt, matching(text, nxt)
                        if text[k] == "{":
                            break
                        continue
                    break
                if name:
                    name = re.sub(r"\s+", "", name.group(1))
                    body = max(text.count("\n", i, end) - 1, 0)
                    out.append((line, name, body))
            boundary = end + 1
            i = end + 1
            continue
        i += 1
    return out


def service_figures(root):
    files = [f for f in source_files(root) if "/" in f]
    texts = {}

    def code(f):
        if f not in texts:
            texts[f] = code_of(open(os.path.join(root, f), encoding="utf-8", errors="replace").read())
        return texts[f]

    interfaces, accessors = service_interfaces(files, code)
    calls, handed, held = accessor_styles(files, code, interfaces, accessors)
    print("the app-core services: accessor calls, and services handed in as parameters or held in fields,")
    print(f"per top-level folder ({len(interfaces)} interfaces)")
    columns = [a + "()" for a in accessors] + ["parameters", "fields"]
    folders = sorted(
        set(calls) | set(handed) | set(held), key=lambda d: (-sum(calls[d].values()) - len(handed[d]) - len(held[d]), d)
    )
    width = max([len(d) for d in folders] + [5])

    def row(label, values):
        print("  " + label.ljust(width) + "".join(f" {v:>{len(c)}}" for c, v in zip(columns, values)))

    print("  " + " " * width + "".join(f" {c}" for c in columns))
    for d in folders:
        row(d, [calls[d][a] for a in accessors] + [len(handed[d]), len(held[d])])
    totals = [sum(calls[d][a] for d in folders) for a in accessors]
    row("total", totals + [sum(len(handed[d]) for d in folders), sum(len(held[d]) for d in folders)])
    by_type = collections.Counter(t for d in folders for _, _, t, _ in handed[d])
    by_type.update(t for d in folders for _, t, _ in held[d])
    kinds = sorted(by_type.items(), key=lambda item: (-item[1], item[0]))
    print("  handed in or held, by interface: " + (", ".join(f"{t} {k}" for t, k in kinds) or "none"))

    found = adapters(files, code, interfaces)
    print(f"adapters of the app-core services: {len(found)}")
    for f, line, name, bases, functions, data in sorted(found):
        print(f"  {name} ({f}:{line}) : {', '.join(bases)}; {functions} member functions, {data} data members")

    longest = []
    for f in files:
        if f.endswith((".cpp", ".h", ".inc")):
            longest += [(body, f, line, name) for line, name, body in functions_of(code(f))]
    longest.sort(key=lambda item: (-item[0], item[1], item[2]))
    print("the 15 longest functions (body lines, file:line, name)")
    for body, f, line, name in longest[:15]:
        print(f"  {body:5} {f}:{line} {name}")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    table = read_table(root)
    names = {name for name, _ in table}
    rank = {}
    for name, _ in table:
        rank.setdefault(top(name), len(rank))
    declared = {(name, dep) for name, deps in table for dep in deps}
    included = include_arrows(root, names, set(rank))

    def back_up(a, b):
        ta, tb = top(a.rstrip("/*")), top(b.rstrip("/*"))
        return ta != tb and rank.get(tb, -1) > rank.get(ta, -1)

    declared_up = sorted(a for a in declared if back_up(*a))
    included_up = sorted(a for a in included if back_up(*a))
    print(f"top-level folders in the table: {len(rank)}")
    print(f"folder arrows of the table running back up: {len(declared_up)}")
    for a, b in declared_up:
        print(f"  {a} -> {b}" + ("" if (a, b) in included else "   (no include)"))
    pairs = {(top(a.rstrip("/*")), top(b.rstrip("/*"))) for a, b in declared_up}
    print(f"  as pairs of top-level folders: {len(pairs)}")
    print(f"folder arrows of the includes running back up: {len(included_up)}")
    for a, b in included_up:
        print(f"  {a} -> {b} ({included[(a, b)]} includes)")
    pairs = {(top(a.rstrip("/*")), top(b.rstrip("/*"))) for a, b in included_up}
    print(f"  as pairs of top-level folders: {len(pairs)}")
    top_edges = {(top(a.rstrip("/*")), top(b.rstrip("/*"))) for a, b in included}
    top_edges = {e for e in top_edges if e[0] != e[1]}
    groups = cycles(top_edges)
    if groups:
        for g in groups:
            print(f"top-level include cycle of {len(g)} folders: {' '.join(g)}")
    else:
        print("top-level include graph: acyclic")
    uses = app_object_uses(root)
    print(f"uses of theApp in code (comments and strings left out): {sum(uses.values())}")
    for folder, n in sorted(uses.items(), key=lambda item: (-item[1], item[0])):
        if n:
            print(f"  {folder} {n}")
    service_figures(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
