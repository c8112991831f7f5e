#!/usr/bin/env python3
"""Speed of the automation members on the session bus, against the bus
itself and against openpyxl. Run inside a private bus from the build folder:

  dbus-run-session -- python3 ../bench/automation/bus_bench.py app/gui/quorwin

  1. 10,000 GetObjectiveFunctionValue calls from python3-dbus against 10,000
     org.freedesktop.DBus.GetId calls to the bus daemon (goal: at most 1.5x),
     on the bus and on the direct connection (GetPeerAddress), and 10,000
     org.freedesktop.DBus.Peer.Ping calls to quorwin (answered by the bus
     library, the floor of a call that reaches quorwin through the daemon);
  2. GetRawStandardTable of a 2,000 x 50 table against openpyxl reading the
     same sheet (goal: at most 2x).
Each figure is the median of 5 rounds; the build type is the one of the
quorwin given.

  python3 bus_bench.py calls KIND N

is one client process making N calls (KIND: "direct", GetObjectiveFunctionValue
on the direct connection; "member", the same on the bus; "getid", GetId to the
bus daemon), for timing whole processes side by side against a quorwin already
serving on the session bus (with UserControl set so it outlives the clients).
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
NAME = "QuorWin.Document"
CALLS = 10000
ROUNDS = 5
ROWS, COLUMNS = 2000, 50


def big_table(model):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "BIGTAB"
    sheet.append(["ROWNAMES", "TEXT"] + ["C%02d" % c for c in range(COLUMNS - 2)])
    rng = random.Random(7)
    for r in range(ROWS):
        sheet.append(["R%04d" % r, "row %d" % r] + [round(rng.uniform(-1000, 1000), 4) for _ in range(COLUMNS - 2)])
    book.save(os.path.join(model, "Big.xlsx"))
    path = os.path.join(model, "QuorModel.qorx")
    text = open(path, encoding="utf-8").read()
    entry = ("    <Table>\n      <Name>BIGTAB</Name>\n      <File>Big.xlsx[BIGTAB]</File>\n"
             "      <Enabled>1</Enabled>\n      <TableType>5</TableType>\n    </Table>\n  </Tables>")
    open(path, "w", encoding="utf-8").write(text.replace("  </Tables>", entry, 1))


def calls(kind, n):
    import dbus
    bus = dbus.SessionBus()
    if kind == "getid":
        call = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                              "org.freedesktop.DBus").GetId
    else:
        doc = dbus.Interface(bus.get_object(NAME, "/QuorWin/Document"), NAME)
        if kind == "direct":
            direct = dbus.connection.Connection(str(doc.GetPeerAddress()))
            doc = dbus.Interface(direct.get_object(None, "/QuorWin/Document"), NAME)
        call = doc.GetObjectiveFunctionValue
    for _ in range(n):
        call()


def main():
    import dbus
    import openpyxl
    if sys.argv[1] == "calls":
        return calls(sys.argv[2], int(sys.argv[3]))
    quorwin = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="bus-bench-")
    model = os.path.join(work, "home", "Refinery")
    shutil.copytree(os.path.join(ROOT, "examples", "Refinery"), model)
    big_table(model)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    server = subprocess.Popen([quorwin, "/Automation"], env=env, cwd=work, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        bus = dbus.SessionBus()
        for _ in range(300):
            if bus.name_has_owner(NAME):
                break
            time.sleep(0.1)
        doc = dbus.Interface(bus.get_object(NAME, "/QuorWin/Document"), NAME)
        daemon = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                "org.freedesktop.DBus")
        assert doc.OpenModel(model)
        objective = doc.GetObjectiveFunctionValue
        get_id = daemon.GetId
        # The floor of any call to quorwin: the bus library's own answer to
        # Peer.Ping crosses the same two hops and does none of our work.
        ping = dbus.Interface(bus.get_object(NAME, "/QuorWin/Document"), "org.freedesktop.DBus.Peer").Ping

        def timed(call, n):
            start = time.perf_counter()
            for _ in range(n):
                call()
            return time.perf_counter() - start

        ours, theirs, pings = [], [], []
        for _ in range(ROUNDS):
            ours.append(timed(objective, CALLS))
            theirs.append(timed(get_id, CALLS))
            pings.append(timed(ping, CALLS))
        a, b, c = statistics.median(ours), statistics.median(theirs), statistics.median(pings)
        print("%d GetObjectiveFunctionValue: %.3f s; %d GetId: %.3f s; ratio %.2fx (goal 1.5x)"
              % (CALLS, a, CALLS, b, a / b))
        print("%d Peer.Ping to quorwin: %.3f s (%.2fx GetId); the member against Ping: %.2fx" % (CALLS, c, c / b, a / c))
        direct = dbus.connection.Connection(str(doc.GetPeerAddress()))
        direct_objective = dbus.Interface(direct.get_object(None, "/QuorWin/Document"), NAME).GetObjectiveFunctionValue
        assert direct_objective() == objective()
        direct_ping = dbus.Interface(direct.get_object(None, "/QuorWin/Document"), "org.freedesktop.DBus.Peer").Ping
        directs, theirs, pings = [], [], []
        for _ in range(ROUNDS):
            directs.append(timed(direct_objective, CALLS))
            theirs.append(timed(get_id, CALLS))
            pings.append(timed(direct_ping, CALLS))
        a, b, c = statistics.median(directs), statistics.median(theirs), statistics.median(pings)
        print("%d GetObjectiveFunctionValue on the direct connection: %.3f s; %d GetId: %.3f s; ratio %.2fx (goal 1.5x)"
              % (CALLS, a, CALLS, b, a / b))
        print("%d Peer.Ping on the direct connection: %.3f s (%.2fx GetId)" % (CALLS, c, c / b))

        empty = dbus.Array([], signature="v")
        table_times, book_times = [], []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            ok, table = doc.GetRawStandardTable("BIGTAB", "", empty, timeout=600)
            table_times.append(time.perf_counter() - start)
            assert ok and len(table) == ROWS + 2, len(table)
            start = time.perf_counter()
            sheet = openpyxl.load_workbook(os.path.join(model, "Big.xlsx"), read_only=True)["BIGTAB"]
            rows = [list(r) for r in sheet.iter_rows(values_only=True)]
            book_times.append(time.perf_counter() - start)
            assert len(rows) == ROWS + 1
        a, b = statistics.median(table_times), statistics.median(book_times)
        print("GetRawStandardTable %dx%d: %.3f s; openpyxl: %.3f s; ratio %.2fx (goal 2x)" % (ROWS, COLUMNS, a, b, a / b))
        print("load average %.1f" % os.getloadavg()[0])
    finally:
        server.terminate()
        server.wait(30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
