#!/usr/bin/env python3
"""One run of a model in the window program, as an automation client starts
it, and the shared objects its process then holds. Run inside a private bus:

  dbus-run-session -- /usr/bin/python3 bench/automation/window_run.py QUORWIN MODEL [WRAPPER...]

quorwin /Automation is started on the offscreen platform (under WRAPPER when
given, e.g. valgrind --tool=callgrind --callgrind-out-file=FILE), opens a
copy of the model folder MODEL in a temporary folder, runs its cases
(RunModel) and is ended by SIGTERM once its shared objects are read from
/proc/PID/maps: the script prints how many it holds, each library held under
two paths (none should be), and the seconds from the start to the end of the
run (QUOR_BENCH_LIST=1 lists the objects).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

NAME = "QuorWin.Document"
PATH = "/QuorWin/Document"


def library_stem(path):
    base = os.path.basename(path)
    return base.split(".so")[0]


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    import dbus
    quorwin, model, wrapper = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3:]
    work = tempfile.mkdtemp(prefix="window-run-")
    try:
        folder = os.path.join(work, os.path.basename(model))
        shutil.copytree(model, folder)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work, QUOR_SETTINGS_DIR=os.path.join(work, "settings"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"))
        log = open(os.path.join(work, "quorwin.log"), "w")
        start = time.monotonic()
        process = subprocess.Popen(wrapper + [quorwin, "/Automation"], env=env, cwd=work, stdout=log,
                                   stderr=subprocess.STDOUT)
        bus = dbus.SessionBus()
        while not bus.name_has_owner(NAME):
            if process.poll() is not None:
                raise SystemExit("quorwin ended before it served %s: %s" % (NAME, open(log.name).read()))
            time.sleep(0.05)
        document = bus.get_object(NAME, PATH)
        d = dbus.Interface(document, NAME)
        if not d.OpenModel(folder, timeout=600):
            raise SystemExit("OpenModel failed")
        if not d.RunModel(False, timeout=3600):
            raise SystemExit("RunModel failed")
        seconds = time.monotonic() - start
        pid = int(dbus.Interface(document, "org.freedesktop.DBus.Properties").Get(NAME, "ProcessID"))
        paths = set()
        with open("/proc/%d/maps" % pid) as maps:
            for line in maps:
                fields = line.split()
                if len(fields) >= 6 and ".so" in fields[5]:
                    paths.add(os.path.realpath(fields[5]))
        stems = {}
        for p in paths:
            stems.setdefault(library_stem(p), []).append(p)
        twice = {s: ps for s, ps in stems.items() if len(ps) > 1}
        print("shared objects: %d" % len(paths))
        print("held twice: %s" % (", ".join("%s (%s)" % (s, " ".join(sorted(ps))) for s, ps in twice.items()) or "none"))
        print("start, open and run: %.2f s" % seconds)
        if os.environ.get("QUOR_BENCH_LIST"):
            print("\n".join(sorted(paths)))
        process.terminate()
        process.wait(300)
        return 1 if twice else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
