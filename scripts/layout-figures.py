#!/usr/bin/env python3
"""Figures of the folder layering, read from tests/layout/folders.txt and from
the #include lines of the sources (tests/ and bench/ left out):

  - folder arrows: one per folder named on another folder's line of the table
    and one per pair of folders joined by an include; an arrow runs back up
    when it goes from a top-level folder to one whose first line stands below
    the first line of its own (the table lists the folders lowest first);
  - the top-level folders that sit in one include cycle;
  - the uses of the application object `theApp` in the code of each
    top-level folder (comments and strings left out).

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
    return 0


if __name__ == "__main__":
    sys.exit(main())
