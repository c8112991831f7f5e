#!/usr/bin/env python3
"""The document's automation members on a private session bus, driven by
independent client programs (python3-dbus, gdbus) against quorwin started
with /Automation on Qt's offscreen platform.

  bus_check.py road QUORWIN QUOR WORK        the case runner's road on a copy of
                                             examples/Refinery, its CASE workbook
                                             (openpyxl) and a stop file mid-run
  bus_check.py interface QUORWIN QUOR WORK   introspection, every member by
                                             Invoke and by name, XML members,
                                             the model table against openpyxl,
                                             errors, UserControl on release
  bus_check.py activation QUORWIN QUOR WORK  /REGSERVER, then a call starts quorwin

The first two run inside dbus-run-session (the ctest command); the third
starts its own bus after registering.
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
NAME = "QuorWin.Document"
PATH = "/QuorWin/Document"

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
    return condition


def environment(work):
    return dict(os.environ, QT_QPA_PLATFORM="offscreen", QUOR_SETTINGS_DIR=os.path.join(work, "settings"),
                HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))


def fresh_model(work, name="Refinery"):
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    folder = os.path.join(home, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "examples", "Refinery"), folder)
    return folder


def start_server(quorwin, work):
    import dbus
    log = open(os.path.join(work, "quorwin.log"), "w")
    process = subprocess.Popen([quorwin, "/Automation"], env=environment(work), cwd=work, stdout=log,
                               stderr=subprocess.STDOUT)
    bus = dbus.SessionBus()
    for _ in range(300):
        if bus.name_has_owner(NAME):
            return process
        if process.poll() is not None:
            break
        time.sleep(0.1)
    raise SystemExit("quorwin /Automation did not claim %s (see %s)" % (NAME, log.name))


def interface():
    import dbus
    bus = dbus.SessionBus()
    return dbus.Interface(bus.get_object(NAME, PATH), NAME), bus.get_object(NAME, PATH)


def client(code, work):
    """Runs an independent client program; its output lines."""
    out = subprocess.run([sys.executable, "-c", "import dbus\nbus = dbus.SessionBus()\n"
                          "o = bus.get_object(%r, %r)\nd = dbus.Interface(o, %r)\n" % (NAME, PATH, NAME) + code],
                         capture_output=True, text=True, env=environment(work), timeout=120)
    check(out.returncode == 0, "client failed: %s" % out.stderr)
    return out.stdout.split("\n")


def wait_exit(process, seconds):
    try:
        process.wait(seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


CASE_XML = ('<Cases><Case Id="7" Name="Runner: heavy crude at 70">'
            '<Table Name="BUY"><Row Name="HCR"><Column Name="COST" Value="70"/></Row></Table></Case>'
            '<Case Id="2" Name="Heavy crude at 77" Amend="1">'
            '<Table Name="BUY"><Row Name="HCR"><Column Name="COST" Value="77"/></Row></Table></Case></Cases>')
SELECTION = "<Run><Cases><Case><Number>1</Number></Case><Case><Number>7</Number></Case></Cases></Run>"


def road(quorwin, quor, work):
    import openpyxl
    model = fresh_model(work)
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel failed")
        check(d.UpdateCaseTable(CASE_XML, "Runner.xlsx"), "UpdateCaseTable failed")
        check(d.SetCasesXml(SELECTION), "SetCasesXml failed")
        check(d.GetSelectedCaseString() == "001,007", "case stack %r" % d.GetSelectedCaseString())
        messages = os.path.join(work, "messages.txt")
        open(messages, "w").close()
        stop = os.path.join(work, "stop.txt")
        progress = os.path.join(work, "progress%03d.xml")
        ok = d.RunModelEx(progress, messages, stop, "PLANT\\planner", "machine1", timeout=600)
        check(ok, "RunModelEx failed")
        status = str(d.GetSolutionStatusText())
        objective = float(d.GetObjectiveFunctionValue())
        lines = open(messages, newline="").read().split("\r\n")
        check(len(lines) > 2 and lines[0].startswith("[0]["), "message file: %r" % lines[:3])
        check(os.path.exists(os.path.join(work, "progress007.xml")), "no progress file of case 7")

        # What the run stored for its last case, and what quor run stores for
        # that case from the same model folder.
        db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        stored = dict(db.execute("SELECT CaseID, ObjectiveFunction FROM PrCase").fetchall())
        db.close()
        check(sorted(stored) == [1, 7], "the run stored cases %s" % sorted(stored))
        check(abs(stored.get(7, 1e30) - objective) < 1e-6, "objective %r, stored %r" % (objective, stored.get(7)))
        check(status != "", "no status text")
        copy = os.path.join(work, "console", "Refinery")
        shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
        shutil.copytree(model, copy, ignore=shutil.ignore_patterns("Results.Mdb"))
        run = subprocess.run([quor, "run", copy], capture_output=True, text=True, env=environment(work), cwd=work)
        check(run.returncode == 0, "quor run failed: %s %s" % (run.stdout[-500:], run.stderr[-500:]))
        db = sqlite3.connect(os.path.join(copy, "Results.Mdb"))
        console = dict(db.execute("SELECT CaseID, ObjectiveFunction FROM PrCase").fetchall())
        db.close()
        check(7 in console and abs(console[7] - objective) < 1e-6,
              "quor run stores %r for case 7, automation %r" % (console.get(7), objective))

        # The CASE workbook: the merged cases, the other sources disabled, the model file saved.
        sheet = openpyxl.load_workbook(os.path.join(model, "Runner.xlsx")).worksheets[0]
        rows = [tuple(c for c in r) for r in sheet.iter_rows(values_only=True)]
        cells = [c for r in rows for c in r if c is not None]
        check(rows[0][0] == "Case Runner Generated Raw Case Table", "first cell %r" % (rows[0][:1],))
        for expected in ("CASE 1", "CASE 2", "CASE 7", "Runner: heavy crude at 70", "Heavy crude at 76 $/bbl"):
            check(expected in cells, "%r not in the CASE workbook" % expected)
        hcr = [r for r in rows if r and r[0] == "HCR"]
        check([r[1] for r in hcr] == [77, 70], "HCR rows %r" % hcr)
        saved = open(os.path.join(model, "QuorModel.qorx"), encoding="utf-8").read().lower()
        check("runner.xlsx" in saved, "the model file does not name Runner.xlsx")
        block = saved[saved.find("<name>case</name>"):]
        check("<file>cases.xlsx[case]</file>\n      <enabled>0</enabled>" in block or
              "<file>cases.xlsx[case]</file><enabled>0</enabled>" in block.replace("\n", "").replace(" ", ""),
              "Cases.xlsx is still enabled")

        # A stop file made while a run goes on ends it.
        d.SetStackAllCases(True)
        open(messages, "w").close()

        def stopper():
            for _ in range(2000):
                if os.path.getsize(messages) > 0:
                    open(stop, "w").close()
                    return
                time.sleep(0.005)

        thread = threading.Thread(target=stopper)
        thread.start()
        d.RunModelEx("", messages, stop, "", "", timeout=600)
        thread.join()
        check(not os.path.exists(stop), "the stop file was not acted on")
        check(str(d.GetSolutionStatusText()) == "USER EXIT", "status after the stop %r" % d.GetSolutionStatusText())
    finally:
        server.terminate()
        wait_exit(server, 30)


# Members called by name and by Invoke with the same arguments and result:
# (name, arguments). Runs, closing and windows are left to the other checks.
TABLE = [
    ("UserControl", None), ("GetMaxPass", []), ("SetMaxPass", [12]), ("GetMaxIPass", []), ("GetMaxPass1", []),
    ("GetATol", []), ("GetRTol", []), ("GetDTol", []), ("IsMinObjOn", []), ("GetMinObj", []), ("IsFixBalOn", []),
    ("GetNumberOfAssignedTables", ["CASE"]), ("IsTableEnabled", ["CASE", 1]), ("GetTableSheet", ["CASE", 0]),
    ("GetSolutionStatusText", []), ("GetMaxStep", []), ("GetVersion", []), ("GetTableRows", []),
    ("GetTableColumns", []), ("GetLPNonZeros", []), ("GetModelTitle", []), ("GetRecInvsp", ["Refinery"]),
    ("GetTimeText", []), ("GetNote", [1]), ("GetNote", [0]), ("GetP1", []), ("GetP2", []), ("GetP3", []),
    ("GetP4", []), ("GetIntegerSetting", ["MAXPASS"]), ("GetDoubleSetting", ["ATOL"]),
    ("GetStringSetting", ["TIME"]), ("GetDateSetting", ["CommonStartDate"]), ("GetFirstVersionNumber", []),
    ("GetSecondVersionNumber", []), ("GetThirdVersionNumber", []), ("GetDatabaseModelID", []),
    ("RunSaveToDatabase", []), ("GetDatabaseOutputFormat", []), ("GetLastSolutionID", []),
    ("TextMethod1", ["x", 0, 0]), ("TestMethod2", ["x", 0, 0]), ("SaveModelToDatabase", []), ("IsFixBalOnG", []),
    ("GetQuorWinGlobalOption", ["LauchFrameHtmlReportsOn"]), ("GetIntegerSettingModel", ["", "MAXPASS"]),
    ("GetSelectedCaseString", []), ("KeepAliveCR", [1, True]), ("SetCaseNumber", [0]),
    ("GetNumberOfAssignedTables", ["NOSUCH"]), ("SetNote", ["note", 2]), ("SetTimeText", ["DAY"]),
    ("GetCapacities", [0]), ("GetSales", [0]), ("GetPurchases", [0]), ("GetProcessLimits", [0]),
    ("SetCompareModelNames", ["/nonexistent", "/nonexistent"]), ("ProcessID", None),
]


def same(a, b):
    # A member without a result answers nothing by name and an empty VARIANT
    # (an empty av) by Invoke.
    if a is None:
        return b is None or (isinstance(b, (list, tuple)) and len(b) == 0)
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def members(quorwin, quor, work):
    import dbus
    model = fresh_model(work)
    server = start_server(quorwin, work)
    try:
        d, o = interface()
        check(d.OpenModel(model), "OpenModel failed")
        xml = subprocess.run(["gdbus", "introspect", "--session", "--dest", NAME, "--object-path", PATH, "--xml"],
                             capture_output=True, text=True).stdout
        lint = subprocess.run(["xmllint", "--noout", "-"], input=xml, capture_output=True, text=True)
        check(lint.returncode == 0, "introspection is not XML: %s" % lint.stderr)
        own = xml[xml.find('<interface name="%s">' % NAME):]
        own = own[:own.find("</interface>")]
        methods = own.count("<method ")
        check(methods == 175, "the interface lists %d methods" % methods)
        check('<method name="Invoke">' in own and '<method name="GetIDsOfNames">' in own, "no Invoke/GetIDsOfNames")
        check(own.count("<property ") == 2, "properties: %d" % own.count("<property "))

        properties = dbus.Interface(o, "org.freedesktop.DBus.Properties")
        for name, args in TABLE:
            dispid = int(d.GetIDsOfNames(name.lower()))
            if args is None:
                by_name = properties.Get(NAME, name)
                by_number = d.Invoke(dispid, [])[0]
            else:
                variant_args = [dbus.Array([], signature="v") if name.startswith("Te") and i > 0 else a
                                for i, a in enumerate(args)]
                method = o.get_dbus_method(name, NAME)
                by_name = method(*variant_args)
                by_number = d.Invoke(dispid, [a if not isinstance(a, bool) else dbus.Boolean(a) for a in variant_args])[0]
                if isinstance(by_name, tuple):
                    by_name = by_name[0]
            check(same(by_name, by_number), "%s: by name %r, by Invoke %r" % (name, by_name, by_number))

        # XML members pass xmllint.
        for name, call in (("GetPropertyCalculator", lambda: d.GetPropertyCalculator()),
                           ("GetNonlinearEquations", lambda: d.GetNonlinearEquations()),
                           ("GetCaseHierarchy", lambda: d.GetCaseHierarchy()[1].replace("utf-16", "UTF-8"))):
            text = str(call())
            lint = subprocess.run(["xmllint", "--noout", "-"], input=text, capture_output=True, text=True)
            check(lint.returncode == 0, "%s is not XML: %s %r" % (name, lint.stderr, text[:200]))

        # The model table as an array against openpyxl's read, with case 2's change.
        import openpyxl
        d.SetCaseNumber(2)
        ok, table = d.GetRawStandardTable("BUY", "", dbus.Array([], signature="v"))
        check(ok, "GetRawStandardTable failed")
        grid = [[None if isinstance(c, dbus.Array) else (str(c) if isinstance(c, dbus.String) else float(c))
                 for c in row] for row in table]
        sheet = openpyxl.load_workbook(os.path.join(model, "Refinery.xlsx"), data_only=True)["BUY"]
        book = [list(r) for r in sheet.iter_rows(values_only=True)]
        header = [h for h in book[0] if h is not None]
        check(grid[0][:len(header)] == header, "header %r, openpyxl %r" % (grid[0], header))
        for r, row in enumerate(book[1:], start=1):
            expected = [float(c) if isinstance(c, (int, float)) else c for c in row[:len(header)]]
            if expected[0] == "HCR":
                expected[header.index("COST")] = 76.0
            check(grid[r][:len(header)] == expected, "row %d: %r, openpyxl %r" % (r, grid[r], expected))

        # Errors: an unknown setting, an unknown name, a wrong argument.
        for call, error in ((lambda: d.GetIntegerSetting("NoSuchSetting"), "QuorWin.Document.Error.Exception"),
                            (lambda: d.GetIDsOfNames("NoSuchMember"), "org.freedesktop.DBus.Error.UnknownMethod"),
                            (lambda: o.get_dbus_method("SetNote", NAME)("x", "y", signature="ss"),
                             "org.freedesktop.DBus.Error.InvalidArgs")):
            try:
                call()
                failures.append("no error %s" % error)
            except dbus.DBusException as e:
                check(e.get_dbus_name() == error, "error %s, expected %s" % (e.get_dbus_name(), error))
        try:
            properties.Set(NAME, "ProcessID", dbus.Int32(1))
            failures.append("ProcessID could be set")
        except dbus.DBusException:
            pass
    finally:
        server.terminate()
        wait_exit(server, 30)

    # UserControl TRUE keeps the program when the client leaves; FALSE ends it.
    for user_control, stays in ((True, True), (False, False)):
        server = start_server(quorwin, work)
        client("d.GetVersion()\nimport dbus\ndbus.Interface(o, 'org.freedesktop.DBus.Properties')"
               ".Set(%r, 'UserControl', dbus.Boolean(%r))\n" % (NAME, user_control), work)
        ended = wait_exit(server, 15)
        check(ended != stays, "UserControl %r: the program %s" % (user_control, "ended" if ended else "stayed"))
        if not ended:
            server.terminate()
            wait_exit(server, 30)


def activation(quorwin, quor, work):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    env = dict(environment(work), XDG_DATA_HOME=data)
    reg = subprocess.run([quorwin, "/REGSERVER"], env=env, capture_output=True, text=True)
    check(reg.returncode == 0, "/REGSERVER failed: %s" % reg.stderr)
    service = os.path.join(data, "dbus-1", "services", NAME + ".service")
    check(os.path.exists(service), "no service file")
    check("/Automation" in open(service).read(), "the service file does not start /Automation")
    script = ("gdbus call --session --dest %s --object-path %s --method %s.GetVersion; "
              "gdbus call --session --dest %s --object-path %s --method %s.CloseQuorWin" % ((NAME, PATH, NAME) * 2))
    call = subprocess.run(["dbus-run-session", "--", "sh", "-c", script], env=env, capture_output=True, text=True,
                          timeout=120)
    check(call.returncode == 0 and "18." in call.stdout, "activation: %s %s" % (call.stdout, call.stderr))
    unreg = subprocess.run([quorwin, "/UNREGSERVER"], env=env, capture_output=True, text=True)
    check(unreg.returncode == 0 and not os.path.exists(service), "/UNREGSERVER left the service file")


def main():
    mode, quorwin, quor, work = sys.argv[1], *(os.path.abspath(p) for p in sys.argv[2:5])
    os.makedirs(work, exist_ok=True)
    {"road": road, "interface": members, "activation": activation}[mode](quorwin, quor, work)
    if failures:
        print("\n".join(failures))
        return 1
    print("%s: all checks passed" % mode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
