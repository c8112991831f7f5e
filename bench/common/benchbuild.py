"""What the process benchmarks print about the build they measure."""
import os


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
