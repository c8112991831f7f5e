#!/usr/bin/env python3
"""Moves the source folders so that each top-level folder holds one layer.

    python3 scripts/relayout.py --apply    move and rewrite, in two commits
    python3 scripts/relayout.py            list the moves, change nothing

Run at the root of a clean working tree. It makes two commits:

  1. "Folders say what they hold: moves only": every file of a moved folder
     (and of its tests under tests/) moves with git mv and nothing else, so
     that `git log --follow` keeps each file's history;
  2. "Folders say what they hold: includes, build files and paths follow":
     every #include, CMake line (add_subdirectory, source paths, the library
     targets named after their old folders), folders.txt line, script, bench
     and document path that names a moved folder is rewritten to the new
     place, and the touched C++ lines are formatted.

A tree with nothing left to move is left alone, so a second run does nothing.
The programs and the installed files keep their names; test labels keep
theirs; the benchmarks keep their folders (bench/ is sorted by subject, not by
source folder) and only the paths they name follow; test data stays where it
is.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

# Source folder -> new place. Subfolders go with their folder unless they have
# a line of their own; the longest matching folder wins.
MOVES = [
    # Our own libraries standing in for closed solver and model libraries sit
    # in lib/, over the shared formats; platform/ keeps the operating-system
    # and framework stand-ins.
    ("platform/engine", "lib/engine"),
    ("platform/nlmodel", "lib/nlmodel"),
    ("platform/slp", "lib/slp"),
    ("platform/scd", "lib/scd"),
    # The lowest subsystem interface, apart from the programs.
    ("app/core", "appcore"),
    # The Qt halves: the window framework and the shared views.
    ("platform/gui", "gui/framework"),
    ("util/gui", "gui/views"),
    # The host side of the engine library, and the run over it.
    ("engine/run", "run"),
    ("engine/gui", "run/gui"),
    ("engine", "host"),
    ("model/database", "modeldb"),
    ("solvers/matrix", "matrixtools"),
    ("solvers/gui", "matrixtools/gui"),
    ("app/commands", "ui/commands"),
    # The validation tools sit below the matrix tools, the run and the
    # nonlinear model; the solution analyses in analysis/'s subfolders sit on
    # the run and the nonlinear solve, so only the folder's own files move.
    ("analysis", "validation"),
]

# Folders of which only the files directly in them move; their subfolders stay.
OWN_FILES_ONLY = {"analysis"}

# Library targets whose names say their old folder. Longest first.
TARGETS = [
    ("quor_engine_run", "quor_run"),
    ("quor_engine_gui", "quor_run_gui"),
    ("quor_engine", "quor_host"),
    ("quor_platform_gui", "quor_gui_framework"),
    ("quor_util_gui", "quor_gui_views"),
    ("quor_solvers_matrix", "quor_matrixtools"),
    ("quor_solvers_gui", "quor_matrixtools_gui"),
    ("quor_appcommands", "quor_ui_commands"),
    ("quor_analysis", "quor_validation"),
]

MOVE_MESSAGE = "Folders say what they hold: moves only"
REWRITE_MESSAGE = "Folders say what they hold: includes, build files and paths follow"

# Files whose text is data or fixtures, not paths of this tree.
SKIP_PREFIXES = ("tests/data/", "examples/", "resources/icons/")
# The layout rules' own small fixtures name made-up folders on purpose.
SKIP_FILES = {"tests/layout/LayoutTest.cpp", "scripts/relayout.py"}
TEXT_SUFFIXES = (".h", ".cpp", ".inc", ".def", ".txt", ".cmake", ".md", ".py", ".sh", ".yml", ".yaml", ".in", ".json")


def git(*args, capture=True):
    result = subprocess.run(["git", *args], check=True, text=True, stdout=subprocess.PIPE if capture else None)
    return result.stdout if capture else ""


def all_moves():
    """The folder moves with their tests, longest first."""
    moves = []
    for old, new in MOVES:
        moves.append((old, new))
        moves.append(("tests/" + old, "tests/" + new))
    moves.sort(key=lambda m: -len(m[0]))
    return moves


MOVES_ALL = all_moves()
OWN_ONLY = OWN_FILES_ONLY | {"tests/" + f for f in OWN_FILES_ONLY}
# The subfolders of each folder in OWN_ONLY, read from the tree.
SUBFOLDERS = {}


def map_path(path):
    """The new place of a path under a moved folder, or None."""
    for old, new in MOVES_ALL:
        if path == old:
            return new
        if path.startswith(old + "/"):
            rest = path[len(old) + 1 :]
            if old in OWN_ONLY and ("/" in rest or rest in SUBFOLDERS.get(old, ())):
                continue
            return new + "/" + rest
    return None


def map_or_same(path):
    mapped = map_path(path)
    return mapped if mapped is not None else path


def tracked_files():
    return [f for f in git("ls-files", "-z").split("\0") if f]


def is_text_file(path):
    name = os.path.basename(path)
    if any(path.startswith(p) for p in SKIP_PREFIXES) or path in SKIP_FILES:
        return False
    if name == "CMakeLists.txt" or path.startswith("scripts/") or path.startswith(".ci/"):
        return True
    return name.endswith(TEXT_SUFFIXES)


# ---- Moves


def planned_moves(files):
    return [(f, map_path(f)) for f in files if map_path(f) is not None]


def apply_moves(moves):
    by_target = {}
    for old, new in moves:
        by_target.setdefault(os.path.dirname(new), []).append(old)
    for folder, sources in sorted(by_target.items()):
        os.makedirs(folder, exist_ok=True)
        for i in range(0, len(sources), 200):
            git("mv", "--", *sources[i : i + 200], folder + "/", capture=False)
    # A folder whose subfolders moved elsewhere is left empty: remove it.
    for old in sorted({os.path.dirname(o) for o, _ in moves}, key=lambda f: -f.count("/")):
        while old and os.path.isdir(old) and not os.listdir(old):
            os.rmdir(old)
            old = os.path.dirname(old)


# ---- Path rewriting in text


def read_subfolders(files):
    for old in OWN_ONLY:
        SUBFOLDERS[old] = {f[len(old) + 1 :].split("/")[0] for f in files if f.startswith(old + "/") and "/" in f[len(old) + 1 :]}


def old_children(files):
    """The names directly under each single-part moved folder ("engine"), so a
    word such as "engine/host" in prose is not taken for a path."""
    children = {}
    for old, _ in MOVES_ALL:
        if "/" in old:
            continue
        names = set()
        for f in files:
            if f.startswith(old + "/"):
                names.add(f[len(old) + 1 :].split("/")[0])
        children[old] = names
    return children


def make_path_pattern():
    alternatives = "|".join(re.escape(old) for old, _ in MOVES_ALL)
    # A path starts at the start of a word that is not itself part of a path,
    # or right after a CMake variable or a build folder ("${X}/", "build/").
    return re.compile(
        r"(?:(?<=\}/)|(?<=build/)|(?<![\w.\-/$]))"
        r"(?P<old>" + alternatives + r")"
        r"(?P<rest>(?:/[\w.\-*]*)*)"
        r"(?![\w\-])"
    )


PATH_PATTERN = make_path_pattern()


def rewrite_paths(text, children):
    def replace(m):
        old, rest = m.group("old"), m.group("rest")
        trail = ""
        while rest.endswith(".") or rest.endswith(","):
            trail = rest[-1] + trail
            rest = rest[:-1]
        if old in children:
            first = rest[1:].split("/")[0] if rest else ""
            # A single word ("engine") is prose; "engine/" and "engine/X" are
            # the folder.
            if rest == "":
                return m.group(0)
            elif first not in children[old] and first not in ("", "*"):
                return m.group(0)
        if old in OWN_ONLY and rest:
            first = rest[1:].split("/")[0]
            if first in SUBFOLDERS.get(old, ()) or first in ("", "*"):
                return m.group(0)
        return map_or_same(old + rest) + trail

    return PATH_PATTERN.sub(replace, text)


JOIN_PATTERN = re.compile(r'"([\w.\-]+)"((?:\s*,\s*"[\w.\-]+")+)')
# os.path.join(<this>, "a", "b"): the parts are a path of this tree, or of a
# build tree, only after one of these (a data or work folder has its own).
JOIN_BASE = re.compile(r"(?:\(\s*|\b\w*(?:build|root|before|repo|source)\w*\s*,\s*)$", re.I)
OLD_FOLDERS = {old for old, _ in MOVES_ALL}


def rewrite_joined_paths(text, children):
    """Paths spelled as the parts of os.path.join(...)."""

    def replace(m):
        if not JOIN_BASE.search(text[max(0, m.start() - 40) : m.start()]):
            return m.group(0)
        parts = [m.group(1)] + re.findall(r'"([\w.\-]+)"', m.group(2))
        for n in range(len(parts), 0, -1):
            old = "/".join(parts[:n])
            if old not in OLD_FOLDERS:
                continue
            if old in children or old in OWN_ONLY:
                # A single word or a folder of which only the own files move:
                # the next part must be one of its files.
                names = children.get(old, set())
                if n == len(parts) or parts[n] not in names and old in children:
                    return m.group(0)
            mapped = map_path("/".join(parts))
            if mapped is None:
                return m.group(0)
            return ", ".join('"%s"' % p for p in mapped.split("/"))
        return m.group(0)

    return JOIN_PATTERN.sub(replace, text)


TARGET_PATTERN = re.compile(r"(?<![\w$])(" + "|".join(re.escape(o) for o, _ in TARGETS) + r")(?!\w)")
TARGET_MAP = dict(TARGETS)


def rewrite_targets(text):
    return TARGET_PATTERN.sub(lambda m: TARGET_MAP[m.group(1)], text)


# ---- folders.txt


def rewrite_folder_table(text, children):
    out = []
    for line in text.splitlines(keepends=True):
        body, hash_, comment = line.partition("#")
        tokens = re.split(r"(\s+)", body)
        for i, token in enumerate(tokens):
            if not token or token.isspace():
                continue
            suffix = ""
            core = token
            for s in (":", "/*"):
                if core.endswith(s):
                    core, suffix = core[: -len(s)], s + suffix
            mapped = map_path(core)
            if mapped is not None:
                tokens[i] = mapped + suffix
                # The first column keeps the table's alignment where it can.
                if i == 0 and len(tokens) > 2 and tokens[1].isspace() and "\n" not in tokens[1]:
                    width = len(token) + len(tokens[1])
                    tokens[1] = " " * max(1, width - len(tokens[0]))
        new_body = "".join(tokens)
        if hash_:
            comment = rewrite_paths(comment, children)
        out.append(new_body + hash_ + comment)
    return "".join(out)


# ---- CMake add_subdirectory lines

SUBDIR_PATTERN = re.compile(r"^(?P<indent>\s*)add_subdirectory\(\s*(?P<arg>[^\s)]+)\s*\)(?P<tail>.*)$")


def rewrite_cmake_subdirectories(old_of_new):
    """Each add_subdirectory line names its folder at the new place. A folder
    that no longer lies under the file that added it is added instead by the
    nearest folder above its new place that has a CMakeLists.txt, right after
    the line that adds the old parent's new place (inside the same
    if(QUOR_GUI) guard when it had one)."""
    cmake_files = sorted(f for f in old_of_new if os.path.basename(f) == "CMakeLists.txt")
    have_cmake = {os.path.dirname(f) for f in cmake_files}
    texts = {f: open(f, encoding="utf-8").read().splitlines(keepends=True) for f in cmake_files}
    pending = []  # (ancestor folder, path from it, guard, new parent folder, comment)
    for new_file in cmake_files:
        new_dir = os.path.dirname(new_file)
        old_dir = os.path.dirname(old_of_new[new_file])
        lines = texts[new_file]
        keep = []
        for idx, line in enumerate(lines):
            m = SUBDIR_PATTERN.match(line.rstrip("\n"))
            if not m or "$" in m.group("arg"):
                keep.append(line)
                continue
            old_child = os.path.normpath(os.path.join(old_dir, m.group("arg")))
            new_child = map_or_same(old_child)
            prefix = new_dir + "/" if new_dir else ""
            if new_child.startswith(prefix):
                rel = new_child[len(prefix) :]
                keep.append(m.group("indent") + "add_subdirectory(" + rel + ")" + m.group("tail") + "\n")
                continue
            guard = enclosing_guard(lines, idx)
            ancestor = os.path.dirname(new_child)
            while ancestor and ancestor not in have_cmake:
                ancestor = os.path.dirname(ancestor)
            rel = new_child[len(ancestor) + 1 :] if ancestor else new_child
            pending.append((ancestor, rel, guard, new_dir, m.group("tail")))
        texts[new_file] = drop_empty_guards(keep)
    # Taken last first, so that lines inserted at one place keep their order.
    for ancestor, rel, guard, new_parent, tail in reversed(pending):
        target = os.path.join(ancestor, "CMakeLists.txt") if ancestor else "CMakeLists.txt"
        lines = texts[target]
        at = insertion_point(lines, ancestor, new_parent)
        if guard:
            block = [guard + "\n", "  add_subdirectory(" + rel + ")" + tail + "\n", "endif()\n"]
        else:
            block = ["add_subdirectory(" + rel + ")" + tail + "\n"]
        texts[target] = lines[:at] + block + lines[at:]
    for f, lines in texts.items():
        text = "".join(lines)
        if text != open(f, encoding="utf-8").read():
            with open(f, "w", encoding="utf-8") as out:
                out.write(text)


def enclosing_guard(lines, idx):
    depth = 0
    for j in range(idx - 1, -1, -1):
        s = lines[j].strip()
        if re.match(r"endif\s*\(", s):
            depth += 1
        elif re.match(r"if\s*\(", s):
            if depth == 0:
                return s
            depth -= 1
    return None


def drop_empty_guards(lines):
    out = []
    for line in lines:
        if re.match(r"\s*endif\s*\(", line) and out and re.match(r"\s*if\s*\(", out[-1]):
            out.pop()
            continue
        out.append(line)
    return out


def insertion_point(lines, ancestor, new_parent):
    """After the line (and its if block) that adds new_parent or a folder
    above it, seen from the ancestor; else at the end."""
    best = None
    for idx, line in enumerate(lines):
        m = SUBDIR_PATTERN.match(line.rstrip("\n"))
        if not m:
            continue
        child = os.path.normpath(os.path.join(ancestor, m.group("arg"))) if ancestor else m.group("arg")
        if new_parent == child or new_parent.startswith(child + "/"):
            best = idx
    if best is None:
        return len(lines)
    if enclosing_guard(lines, best):
        for j in range(best + 1, len(lines)):
            if re.match(r"\s*endif\s*\(", lines[j]):
                return j + 1
    return best + 1


# ---- The run


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--apply", action="store_true", help="move and rewrite, in two commits")
    args = parser.parse_args()

    root = git("rev-parse", "--show-toplevel").strip()
    os.chdir(root)
    files = tracked_files()
    read_subfolders(files)
    moves = planned_moves(files)
    if not moves:
        print("Nothing to move: the folders are in their places already.")
        return 0
    if not args.apply:
        folders = sorted({(os.path.dirname(o), os.path.dirname(n)) for o, n in moves})
        for old, new in folders:
            print(f"{old} -> {new}")
        print(f"{len(moves)} files would move; run with --apply to move them.")
        return 0
    if git("status", "--porcelain", "--untracked-files=normal").strip():
        print("The working tree has changes or untracked files: commit or remove them first.", file=sys.stderr)
        return 1

    children = old_children(files)
    apply_moves(moves)
    git("commit", "-q", "-m", MOVE_MESSAGE, capture=False)
    print(f"Moved {len(moves)} files.")

    new_of_old = dict(moves)
    old_of_new = {new_of_old.get(f, f): f for f in files}
    rewrite_cmake_subdirectories(old_of_new)
    changed = 0
    for new_file in sorted(old_of_new):
        if not is_text_file(new_file) or not os.path.isfile(new_file):
            continue
        try:
            text = open(new_file, encoding="utf-8").read()
        except UnicodeDecodeError:
            continue
        if new_file == "tests/layout/folders.txt":
            new_text = rewrite_folder_table(text, children)
        else:
            new_text = rewrite_paths(text, children)
        if new_file.endswith(".py"):
            new_text = rewrite_joined_paths(new_text, children)
        new_text = rewrite_targets(new_text)
        if new_text != text:
            with open(new_file, "w", encoding="utf-8") as out:
                out.write(new_text)
            changed += 1
    # Lines that grew past the column limit are wrapped to the house style.
    if shutil.which("git-clang-format") and shutil.which("clang-format"):
        subprocess.run(["git", "clang-format", "-q", "HEAD", "--", "*.h", "*.cpp"], stdout=subprocess.DEVNULL)
    git("add", "-A", capture=False)
    git("commit", "-q", "-m", REWRITE_MESSAGE, capture=False)
    print(f"Rewrote {changed} files.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
