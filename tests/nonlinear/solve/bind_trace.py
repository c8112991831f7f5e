"""Every bind of a process tree, as strace sees it, and those on an address
beyond the loopback outside a network of the tree's own (a process that has
made one with unshare(CLONE_NEWNET), and its descendants).

  bind_trace.py wide-check          plants wide listeners, one in this
                                    network and one in a network of its own,
                                    and checks that only the first is named
"""
import ipaddress
import re
import subprocess
import sys

SYSCALLS = "trace=bind,unshare,clone,clone3,fork,vfork,setns"
LINE = re.compile(r"^(\d+) +(?:<\.\.\. (\w+) resumed>|(\w+)\()(.*)$")
RESULT = re.compile(r"\) += (-?\d+)")
ADDRESS = re.compile(r'sa_family=(AF_INET6?)\b.*?(?:inet_addr\("([^"]+)"\)|inet_pton\(AF_INET6, "([^"]+)")')


def traced(command, log):
    """`command` run under strace -f, its trace written to `log`."""
    return ["strace", "-f", "-qq", "--seccomp-bpf", "-o", log, "-e", SYSCALLS, "-e", "signal=none", "--"] + command


def binds(log):
    """(pid, address, line, in a network of its own) of every successful
    bind of an internet socket in the trace."""
    parent, private, found = {}, set(), []
    pending = {}
    with open(log, errors="replace") as f:
        lines = f.read().splitlines()
    for line in lines:
        m = LINE.match(line)
        if not m:
            continue
        pid, name, rest = int(m.group(1)), m.group(2) or m.group(3), m.group(4)
        if "<unfinished ...>" in rest:
            pending[pid] = rest
            continue
        if m.group(2):
            rest = pending.pop(pid, "") + rest
        result = RESULT.search(rest)
        value = int(result.group(1)) if result else -1
        if name in ("clone", "clone3", "fork", "vfork") and value > 0:
            parent[value] = pid
            if "CLONE_NEWNET" in rest:
                private.add(value)
        elif name in ("unshare", "setns") and value == 0 and ("CLONE_NEWNET" in rest or name == "setns"):
            private.add(pid)
        elif name == "bind" and value == 0:
            a = ADDRESS.search(rest)
            if a:
                found.append((pid, a.group(2) or a.group(3), line))

    def own_network(pid):
        seen = set()
        while pid not in seen:
            seen.add(pid)
            if pid in private:
                return True
            if pid not in parent:
                return False
            pid = parent[pid]
        return False
    return [(pid, address, line, own_network(pid)) for pid, address, line in found]


def wide_binds(log):
    """The binds of the trace beyond the loopback outside a network of the
    tree's own."""
    return [line for _, address, line, own in binds(log) if not own and not ipaddress.ip_address(address).is_loopback]


def wide_check(work):
    """A planted wide listener in this network is named; one on the loopback,
    and one on every address inside a network of its own, are not."""
    import os
    log = os.path.join(work, "planted.trace")
    plant = ("import socket\n"
             "for address in ('0.0.0.0', '127.0.0.1'):\n"
             "    s = socket.socket(); s.bind((address, 0)); s.close()\n")
    inside = "import socket\ns = socket.socket(socket.AF_INET6); s.bind(('::', 0)); s.close()\n"
    for name, text in (("plant.py", plant), ("inside.py", inside)):
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    script = "'%s' '%s/plant.py' && unshare -rn '%s' '%s/inside.py'" % (sys.executable, work, sys.executable, work)
    subprocess.run(traced(["sh", "-c", script], log), check=True)
    seen = binds(log)
    wide = wide_binds(log)
    failures = []
    if len(seen) != 3:
        failures.append("the trace saw %d binds, not 3: %s" % (len(seen), seen))
    if len(wide) != 1 or "0.0.0.0" not in wide[0]:
        failures.append("the wide binds named are %s, not the one on 0.0.0.0 outside a network of its own" % wide)
    return failures


if __name__ == "__main__" and sys.argv[1:2] == ["wide-check"]:
    import tempfile
    with tempfile.TemporaryDirectory(prefix="quor-bind-trace-") as work:
        problems = wide_check(work)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)
