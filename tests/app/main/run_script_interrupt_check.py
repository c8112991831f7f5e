#!/usr/bin/env python3
"""scripts/run interrupted before it starts quor (while its set-up runs):
the run does not happen and the script ends with the exit status of a
stopped run (4), rather than letting the interrupt go and running the model.

The set-up is held for a second by a dpkg-query on PATH that waits before
it runs the real one; the build folder is one of the check's own whose
quor only notes that it ran.

  run_script_interrupt_check.py SOURCE_DIR WORK
Exit status 0 when the check holds; the failure is printed.
"""
import os
import shutil
import signal
import subprocess
import sys
import time


def main():
    root, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    build, bin_dir = os.path.join(work, "build"), os.path.join(work, "bin")
    os.makedirs(os.path.join(build, "app", "main"))
    os.makedirs(bin_dir)
    ran = os.path.join(work, "quor-ran")
    quor = os.path.join(build, "app", "main", "quor")
    with open(quor, "w") as f:
        f.write("#!/bin/sh\ntouch '%s'\n" % ran)
    real = shutil.which("dpkg-query")
    with open(os.path.join(bin_dir, "dpkg-query"), "w") as f:
        f.write("#!/bin/sh\nsleep 1\nexec '%s' \"$@\"\n" % real)
    for p in (quor, os.path.join(bin_dir, "dpkg-query")):
        os.chmod(p, 0o755)
    # No file of the tree is newer than the last build: the script builds nothing.
    stamp = os.path.join(build, ".scripts-run.stamp")
    open(stamp, "w").close()
    later = time.time() + 3600
    os.utime(stamp, (later, later))
    env = dict(os.environ, QUOR_BUILD_DIR=build, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    proc = subprocess.Popen([os.path.join(root, "scripts", "run"), os.path.join(work, "Model")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    time.sleep(0.4)
    proc.send_signal(signal.SIGINT)
    out, _ = proc.communicate(timeout=60)
    failures = []
    if proc.returncode != 4:
        failures.append("scripts/run ended with %d, not 4 (stopped): %s" % (proc.returncode, out[-400:]))
    if os.path.exists(ran):
        failures.append("scripts/run started quor after the interrupt")
    for f in failures:
        print(f)
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
