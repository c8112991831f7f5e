"""What the process benchmarks share: the build type they name and the
instruction counts of whole processes."""
import os
import re
import subprocess
import tempfile


def build_type(build):
    """The CMAKE_BUILD_TYPE of a build folder ("unknown" without its cache)."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    return line.split("=", 1)[1].strip() or "none"
    except OSError:
        pass
    return "unknown"


def instructions(argv, cwd=None, env=None, stdin=None):
    """Runs argv once under callgrind; answers the instructions of the whole
    process, every thread (the load does not change them). Raises
    RuntimeError when the program fails."""
    with tempfile.TemporaryDirectory(prefix="quor-bench-callgrind-") as folder:
        out = os.path.join(folder, "callgrind.out")
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
                              cwd=cwd, env=env, stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)}: exit {done.returncode} under callgrind")
    found = re.search(r"Collected : (\d+)", done.stderr)
    if not found:
        raise RuntimeError(f"{' '.join(argv)}: no count in callgrind's output")
    return int(found.group(1))
