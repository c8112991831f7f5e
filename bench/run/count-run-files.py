#!/usr/bin/env python3
"""The file work of whole runs, counted: `quor run` of a fresh copy of each
model folder under strace (every thread and child process), and per run

- the files created: an open with O_CREAT (or creat) that succeeded and
  made a file, that is one with O_EXCL, or of a name not there at that point
  of the run as far as the trace shows: a name in the model folders not in
  their listing before the run (the snapshot below), any other name not yet
  seen there (opened, stat'ed or renamed to) in the run, and any name again
  once it was removed or renamed away (or a look at it failed). A save's
  temporary file counts, as it is a new file's inode; an open with O_CREAT of
  a file that is there makes none and is counted apart ("of files there":
  SQLite opens its write-ahead log so from every connection, a lock file is
  opened so by each user), as is an open of "/proc/self/fd/N", which an
  outside library's writer is handed (a file already open, made by the save
  or in memory). So a file made outside the model folders before the run
  and first opened with O_CREAT in it counts as made: the count is never
  below the files made. A file made without a name (O_TMPFILE) counts as a
  create too, named by its folder; the links that give such a file its
  name are counted apart. Also the renames, the removals, the opens that
  failed, the stats (newfstatat, statx, stat, lstat, fstat) and the syncs
  (fsync, fdatasync);
- the files the run keeps: those in the folder after the run that were not
  there before it or changed (size or modification time), in the folder
  and its subfolders;
- the creates per kept file (goal: at most one) and the names created most
  often, their numbers folded to N;
- the stats that failed, the names they looked for most often folded the
  same way (a look for a file the run could know to be absent).

    bench/run/count-run-files.py QUOR MODEL_FOLDER...

QUOR_BENCH_BEFORE names another build's quor: its run of a fresh copy is
counted beside each model's, with a home folder (settings, cache) of its
own. QUOR_BENCH_BESIDE names folders copied beside each model folder (a
global model's plants: examples/NorthPlant examples/SouthPlant for
examples/Global); the files the run keeps in them are counted with the
model's, and their names are shown from the folder that holds them all. The
counts do not depend on the load; the copies and traces go to a temporary
folder that is removed at the end.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

CALLS = "openat,open,creat,rename,renameat,renameat2,link,linkat,unlink,unlinkat,newfstatat,statx,stat,lstat,fstat,fsync,fdatasync"
LINE = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")


def snapshot(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            files[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns)
    return files


def joined(lines):
    """strace's lines with each unfinished call joined to its resumption."""
    pending = {}
    for line in lines:
        pid = line.split(" ", 1)[0]
        if line.endswith("<unfinished ...>"):
            pending[pid] = line[: -len("<unfinished ...>")].rstrip()
            continue
        if "resumed>" in line and pid in pending:
            line = pending.pop(pid) + line.split("resumed>", 1)[1]
        yield line


def path_of(args, cwd, which=0):
    """The `which`-th path named in a call's arguments, absolute and
    normalised (the run's current folder is `cwd`); None when there is none."""
    names = re.findall(r'"((?:[^"\\]|\\.)*)"', args)
    if len(names) <= which:
        return None
    return os.path.normpath(os.path.join(cwd, names[which]))


def count(trace, folder, present, cwd):
    """The counts of one run's trace; `present` holds the absolute paths of
    the model folders' files before the run (changed as the run goes)."""
    counts = collections.Counter()
    created = collections.Counter()
    missed = collections.Counter()

    def shown(path):
        text = "." if path == folder else path[len(folder) + 1:] if path.startswith(folder + "/") else path
        return re.sub(r"\d{2,}", "N", re.sub(r"\.tmp-[0-9a-f]{16}$", "", text))

    with open(trace, encoding="latin-1") as f:
        for line in joined(f.read().splitlines()):
            m = LINE.match(line)
            if not m:
                continue
            call, args, result = m.group(1), m.group(2), int(m.group(3))
            path = path_of(args, cwd)
            if call in ("openat", "open", "creat"):
                if result < 0:
                    counts["failed opens"] += 1
                    if path and "ENOENT" in line:
                        present.discard(path)
                elif "O_TMPFILE" in args:
                    counts["creates"] += 1
                    created[shown(path or "?") + " (no name)"] += 1
                elif (call == "creat" or "O_CREAT" in args) and '"/proc/self/fd/' not in args:
                    if path is None or "O_EXCL" in args or path not in present:
                        counts["creates"] += 1
                        created[shown(path or "?")] += 1
                    else:
                        counts["creates of files there"] += 1
                    if path:
                        present.add(path)
                elif path and '"/proc/self/fd/' not in args:
                    present.add(path)
            elif call.startswith("rename"):
                if result == 0:
                    counts["renames"] += 1
                    to = path_of(args, cwd, 1)
                    if path:
                        present.discard(path)
                    if to:
                        present.add(to)
            elif call in ("link", "linkat"):
                if result == 0:
                    counts["links"] += 1
                    to = path_of(args, cwd, 1)
                    if to:
                        present.add(to)
            elif call.startswith("unlink"):
                if result == 0:
                    counts["removals"] += 1
                if path:
                    present.discard(path)
            elif call in ("newfstatat", "statx", "stat", "lstat", "fstat"):
                counts["stats"] += 1
                if result < 0:
                    counts["failed stats"] += 1
                    if path:
                        missed[shown(path)] += 1
                        if "ENOENT" in line:
                            present.discard(path)
                elif path and path != os.path.normpath(cwd):
                    present.add(path)
            elif call in ("fsync", "fdatasync") and result == 0:
                counts["syncs"] += 1
    return counts, created, missed


def measure(quor, model, work, label, env):
    home = os.path.join(work, label)
    target = os.path.join(home, os.path.basename(model.rstrip("/")))
    shutil.copytree(model, target, symlinks=True)
    folders = [target]
    for beside in os.environ.get("QUOR_BENCH_BESIDE", "").split():
        folders.append(os.path.join(home, os.path.basename(os.path.abspath(beside).rstrip("/"))))
        shutil.copytree(os.path.abspath(beside), folders[-1], symlinks=True)
    before = [snapshot(f) for f in folders]
    present = {os.path.normpath(os.path.join(f, name)) for f, listing in zip(folders, before) for name in listing}
    trace = os.path.join(work, label + ".trace")
    done = subprocess.run(["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + CALLS, quor, "run", target],
                          capture_output=True, text=True, env=env, cwd=work)
    kept = 0
    for folder, seen_before in zip(folders, before):
        after = snapshot(folder)
        kept += sum(1 for name, seen in after.items() if seen_before.get(name) != seen)
    counts, created, missed = count(trace, target if len(folders) == 1 else home, present, work)
    return done.returncode, counts, created, missed, kept


def main():
    if len(sys.argv) < 3 or shutil.which("strace") is None:
        raise SystemExit(__doc__ + "\n(strace is needed)")
    quor = os.path.abspath(sys.argv[1])
    before = os.environ.get("QUOR_BENCH_BEFORE")
    work = tempfile.mkdtemp(prefix="run-files-")
    try:
        for model in sys.argv[2:]:
            builds = [("this build", quor)] + ([("before", os.path.abspath(before))] if before else [])
            for k, (label, program) in enumerate(builds):
                # Each build's runs have a home (settings, cache folder) of their own: a build
                # whose run comes second would otherwise find the first's cached files.
                home = os.path.join(work, "home-%d" % k)
                env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(home, "settings"), HOME=home,
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
                rc, counts, created, missed, kept = measure(program, os.path.abspath(model), work,
                                                            "%s-%d" % (os.path.basename(model.rstrip("/")), k), env)
                print("%s, %s (exit %d): %d kept files; creates %d (%.2f per kept file), renames %d, links %d, removals %d, "
                      "failed opens %d, stats %d (failed %d), syncs %d; opens with O_CREAT of files there %d" %
                      (model, label, rc, kept, counts["creates"], counts["creates"] / max(kept, 1),
                       counts["renames"], counts["links"], counts["removals"], counts["failed opens"], counts["stats"],
                       counts["failed stats"], counts["syncs"], counts["creates of files there"]))
                print("  created most often: " +
                      ", ".join("%s %d" % (name, n) for name, n in created.most_common(12)))
                print("  failed stats most often: " +
                      ", ".join("%s %d" % (name, n) for name, n in missed.most_common(12)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
