#!/usr/bin/env python3
"""What a whole run leaves behind, in a form two builds can be compared by.

    bench/run/snapshot-run-outputs.py BUILD MODEL_FOLDER SNAPSHOT_FOLDER

Runs BUILD's `quor run` on a fresh copy of MODEL_FOLDER (HOME and the
settings folder inside the scratch folder, as run-model-processes.py does) and
writes into SNAPSHOT_FOLDER: the console output (console.txt, with the exit
code), the results file as `sqlite3 .dump` (Results.Mdb.sql), every workbook
unpacked part by part, and every other file the run left in the model
folder, text as it stands and anything else as its SHA-256. Dates, times,
the scratch folder's path and the run's own timings are replaced by fixed
marks (the kept table cells, which hold their folder's path, are left
out), so that `diff -r SNAPSHOT_A SNAPSHOT_B` shows only what differs in
substance. Files that hold nothing but their time (temporary files, locks)
are left out by name. The results tables' template kept in the user's cache folder
is compared by its content, without the key its name carries (the form of
the template it names is the build's own), and the files there that name a
template by the settings it was made for, and the report sections' queries
kept for the build, are left out.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True

MARKS = [
    (re.compile(rb"\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}:\d{2}(\.\d+)?"), b"<DATETIME>"),
    (re.compile(rb"\d{4}-\d{2}-\d{2}"), b"<DATE>"),
    (re.compile(rb"\d{1,2}/\d{1,2}/\d{2,4}"), b"<DATE>"),
    (re.compile(rb"\d{1,2}:\d{2}:\d{2}(\.\d+)?( ?[AP]M)?"), b"<TIME>"),
    (re.compile(rb"(Mon|Tue|Wed|Thu|Fri|Sat|Sun)[a-z]* +(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* +\d+"),
     b"<DAY>"),
    (re.compile(rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \d{1,2}, \d{4}"), b"<DATE>"),
    # Elapsed and total times the run reports of itself.
    (re.compile(rb"(TotalTime|[Ee]lapsed|[Tt]ime)([^\n\d]{0,40})\d+(\.\d+)?"), rb"\1\2<N>"),
    # Seconds on the console's case lines.
    (re.compile(rb"\b\d+\.\d+s\b"), b"<N>s"),
]

# tables.cells keeps the paths of the folder it was read from with its cells.
SKIPPED = re.compile(r"(\.tmp-[0-9a-f]{16}$|\.lock$|^ExecutionLog\.bak$|-journal$|-wal$|-shm$|^tables\.cells$)")
# The kept template's name carries the key of its form; the files that name
# it by the settings it was made for hold nothing but such a key.
KEPT_TEMPLATE = re.compile(r"^(results-tables)-[0-9a-f]{16}(\.db)$")
KEPT_POINTER = re.compile(r"^results-plan-[0-9a-f]{16}$")
# The report sections' queries kept for the program that made them (named by
# its build id, which they hold): what they give is compared in the reports.
KEPT_QUERIES = re.compile(r"^report-queries-[0-9a-f]{16}$")


def normal(data, scratch):
    data = data.replace(scratch.encode(), b"<SCRATCH>")
    for pattern, mark in MARKS:
        data = pattern.sub(mark, data)
    return data


def is_text(data):
    return b"\0" not in data[:65536]


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    build, source, snap = (os.path.abspath(a) for a in sys.argv[1:])
    quor = os.path.join(build, "app", "main", "quor")
    scratch = tempfile.mkdtemp(prefix="quor-snapshot-")
    try:
        name = os.path.basename(source.rstrip("/"))
        model = os.path.join(scratch, name)
        shutil.copytree(source, model, copy_function=shutil.copy2, symlinks=True)
        # The plant folders a global model names sit beside it.
        for sibling in ("NorthPlant", "SouthPlant"):
            beside = os.path.join(os.path.dirname(source), sibling)
            if name == "Global" and os.path.isdir(beside):
                shutil.copytree(beside, os.path.join(scratch, sibling), copy_function=shutil.copy2, symlinks=True)
        env = dict(os.environ, HOME=scratch, QUOR_SETTINGS_DIR=os.path.join(scratch, "settings"))
        env.setdefault("QUOR_ENGINE_LIBRARY", os.path.join(build, "lib", "engine", "libquorengine.so"))
        ran = subprocess.run([quor, "run", model], cwd=scratch, env=env, capture_output=True)
        shutil.rmtree(snap, ignore_errors=True)
        os.makedirs(snap)
        with open(os.path.join(snap, "console.txt"), "wb") as f:
            f.write(normal(ran.stdout + b"\n--- stderr\n" + ran.stderr, scratch))
            f.write(f"\n--- exit {ran.returncode}\n".encode())
        for root, dirs, files in os.walk(scratch):
            dirs.sort()
            if os.path.relpath(root, scratch).startswith("settings"):
                continue
            for f in sorted(files):
                if SKIPPED.search(f) or KEPT_POINTER.match(f) or KEPT_QUERIES.match(f):
                    continue
                path = os.path.join(root, f)
                rel = os.path.join(os.path.relpath(root, scratch), KEPT_TEMPLATE.sub(r"\1\2", f))
                out = os.path.join(snap, rel)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                if os.path.islink(path):
                    with open(out + ".link", "w") as o:
                        o.write(os.readlink(path) + "\n")
                    continue
                with open(path, "rb") as i:
                    data = i.read()
                if data.startswith(b"SQLite format 3\0"):
                    # A case's TotalTime is its solve's own seconds: blanked in a copy before the dump.
                    copy = os.path.join(snap, ".dump.db")
                    shutil.copyfile(path, copy)
                    subprocess.run(["sqlite3", copy, "UPDATE PrCase SET TotalTime = NULL"], capture_output=True)
                    dump = subprocess.run(["sqlite3", copy, ".dump"], capture_output=True, check=True).stdout
                    os.remove(copy)
                    with open(out + ".sql", "wb") as o:
                        o.write(normal(dump, scratch))
                elif data.startswith(b"PK\3\4"):
                    os.makedirs(out + ".parts", exist_ok=True)
                    with zipfile.ZipFile(path) as z:
                        for part in sorted(z.namelist()):
                            if part.endswith("/"):
                                continue
                            target = os.path.join(out + ".parts", part.replace("/", "__"))
                            with open(target, "wb") as o:
                                o.write(normal(z.read(part), scratch))
                elif is_text(data):
                    with open(out, "wb") as o:
                        o.write(normal(data, scratch))
                else:
                    with open(out + ".sha256", "w") as o:
                        o.write(hashlib.sha256(data).hexdigest() + f" {len(data)}\n")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
