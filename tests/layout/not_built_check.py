#!/usr/bin/env python3
"""No text of the program says that a part of it is "not built".

Every command answers with what it does, with what it needs (a window, an
open document) or with the outside component this platform lacks; a string
literal of the sources (.cpp, .h, .inc outside tests/, bench/, docs/ and
build trees) that still says "not built" is printed with its file and line.

  not_built_check.py ROOT
Exit status 0 when there is none.
"""
import os
import re
import sys

SKIPPED = {"tests", "bench", "build", ".git", "docs", "examples"}
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def main():
    root = os.path.abspath(sys.argv[1])
    found = []
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] in SKIPPED or rel.startswith("build"):
            dirs[:] = []
            continue
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".inc")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if any("not built" in literal.lower() for literal in LITERAL.findall(line)):
                        found.append("%s:%d: %s" % (os.path.relpath(path, root), number, line.strip()))
    for line in found:
        print('says "not built":', line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
