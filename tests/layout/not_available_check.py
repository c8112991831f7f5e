#!/usr/bin/env python3
"""Every "not available" answer of the program is in the README's list of
what this build does not do.

The sources (every .cpp, .h and .inc outside tests/, bench/ and build
trees) are searched for string literals that say "is not available", "are
not available" or ": not available", and for the components named to the
helpers that say so (ReportNotAvailable("The ... component", ...) and the
like); the text before those words, or the name, is what is not available
(a leading article left out). Each such text must appear
in the README section "What this build does not do yet", compared without
regard to case, blanks or line breaks. A literal whose subject is not in it
(the subject built at run time, as "%s") is passed over. What the window
provides and a program without it lacks ("... not available without the
window", the helpers ...NotAvailableWithoutWindow) must stand in that
section's paragraph of the console program ("The console program (`quor`)
has no window: ..."), so the list does not call it missing from the window.

  not_available_check.py ROOT
Exit status 0 when each subject is listed; the missing ones are printed.
"""
import os
import re
import sys

SKIPPED = {"tests", "bench", "build", ".git", "docs", "examples"}
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CALL = re.compile(r'\b(\w*NotAvailable\w*)\(\s*(?:CString\()?"((?:[^"\\\n]|\\.)*)"')
SUBJECT = re.compile(r"([A-Za-z][A-Za-z0-9 .&'()_/-]*?)(?::| is| are) (?:currently )?not available( without the window)?")


def subjects(root):
    found = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] in SKIPPED or rel.startswith("build"):
            dirs[:] = []
            continue
        for name in files:
            if not name.endswith((".cpp", ".h", ".inc")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            named = [(m.group(2), m.group(1).endswith("WithoutWindow")) for m in CALL.finditer(text)]
            said = [(m.group(1), m.group(2) is not None) for literal in LITERAL.findall(text)
                    for m in SUBJECT.finditer(literal.replace("\\n", " "))]
            for subject, window in named + said:
                if True:
                    subject = subject.strip()
                    subject = re.sub(r"^(?:The|the|WARNING|its|[Ee]xcel macros)\b[: ]*", lambda m: m.group(0)
                                     if m.group(0).lower().startswith("excel") else "", subject).strip()
                    if len(subject) < 4:
                        continue
                    where = os.path.relpath(path, root)
                    found.setdefault((subject, window), where)
    return found


def readme_section(root):
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        text = f.read()
    start = text.index("## What this build does not do yet")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def console_paragraph(section):
    start = section.index("The console program (`quor`) has no window")
    end = section.find("\n\n", start)
    return section[start:end if end >= 0 else len(section)]


def normal(text):
    return re.sub(r"[\s`*]+", " ", text).lower()


def main():
    root = os.path.abspath(sys.argv[1])
    raw = readme_section(root)
    section, console = normal(raw), normal(console_paragraph(raw))
    missing = [(s, window, where) for (s, window), where in sorted(subjects(root).items())
               if normal(s) not in (console if window else section)]
    for subject, window, where in missing:
        if window:
            print('README, "What this build does not do yet": "%s" is not listed among what the console program '
                  'lacks (%s says it is not available without the window)' % (subject, where))
        else:
            print('README, "What this build does not do yet": "%s" is not listed (%s says it is not available)'
                  % (subject, where))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
