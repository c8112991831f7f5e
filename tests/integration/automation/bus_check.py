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
  bus_check.py unattended QUORWIN QUOR WORK  failures that a box would show answer at once,
                                             a relative archive name, RunModel(True) with
                                             the user interface suppressed
  bus_check.py users QUORWIN QUOR WORK       a client of another Unix user refused on a bus
                                             of its own and on the direct connection (root)
  bus_check.py bounds QUORWIN QUOR WORK      the direct connection: a client that calls without
                                             reading the replies is dropped, so are clients that
                                             together hold too much, and one past the number of
                                             connections; the memory goes back when they leave;
                                             the folders of killed windows are removed, SIGTERM
                                             removes the window's own
  bus_check.py refusals QUORWIN QUOR WORK    members refuse what they cannot do and GetLastError
                                             says why: before a model, model folders that are
                                             none, a setter out of its range, and three clients
                                             while a run goes

The others run inside dbus-run-session (the ctest command), except activation,
which starts its own bus after registering, and users, which starts a bus that
lets every user connect.
"""
import os
import shutil
import signal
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


def fresh_model(work, name="Refinery", example="Refinery"):
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    folder = os.path.join(home, name)
    shutil.rmtree(folder, ignore_errors=True)
    # The example's inputs only: a run of the example in place (CI runs every
    # example) leaves its results and reports beside them.
    source = os.path.join(ROOT, "examples", example)
    os.makedirs(folder)
    for name in os.listdir(source):
        stem, ext = os.path.splitext(name.lower())
        report = len(stem) >= 6 and stem[-6:].isdigit()
        if (ext == ".xlsx" and not report) or ext in (".xls", ".xlsm", ".qorx", ".ini") or name.lower() == "model.txt":
            shutil.copy2(os.path.join(source, name), folder)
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


CASE_XML = ('<Cases><Case Id="7" Name="Runner: heavy crude at 71">'
            '<Table Name="BUY"><Row Name="HCR"><Column Name="COST" Value="71"/></Row></Table></Case>'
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
        for expected in ("CASE 1", "CASE 2", "CASE 7", "Runner: heavy crude at 71", "Heavy crude at 76 $/bbl"):
            check(expected in cells, "%r not in the CASE workbook" % expected)
        hcr = [r for r in rows if r and r[0] == "HCR"]
        check([r[1] for r in hcr] == [77, 71], "HCR rows %r" % hcr)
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


# Every member called by name and by Invoke with the same arguments: the
# arguments in the member's order (an output text's place given as None),
# with the same answer both ways. CloseQuorWin ends the program (the
# activation check calls it); the members that close or open the model come
# last, in the order listed.
V = "variant"  # an empty VARIANT argument
MODEL = "@model"  # the model folder
CASE_XML_SMALL = '<Cases><Case Id="9" Name="Nine"/></Cases>'
TABLE = [
    ("UserControl", None), ("RunModel", [False]), ("SetStackAllCases", [True]), ("SetCases", ["001-009"]),
    ("CleanupModel", [MODEL]), ("SetCaseComparisonName", ["CaseComparison"]), ("RunCaseComparison", [1, 2]),
    ("ClearMinObj", []), ("SetMinObj", [5.0]), ("SetFixBal", [False]), ("IsMinObjOn", []), ("GetMinObj", []),
    ("IsFixBalOn", []), ("GetMaxPass", []), ("SetMaxPass", [12]), ("GetMaxIPass", []), ("SetMaxIPass", [10]),
    ("GetMaxPass1", []), ("SetMaxPass1", [10]), ("GetATol", []), ("SetATol", [0.001]), ("GetRTol", []),
    ("SetRTol", [0.001]), ("GetDTol", []), ("SetDTol", [0.00001]), ("GetNumberOfAssignedTables", ["CASE"]),
    ("IsTableEnabled", ["CASE", 1]), ("GetTableFile", ["CASE", 1]), ("GetTableSheet", ["CASE", 0]),
    ("EnableTable", ["CASE", 1, True]), ("SetTableFile", ["NOSUCH", 1, "x.xlsx", ""]),
    ("AddTableFile", ["NOSUCH", "x.xlsx", ""]), ("RemoveTableFile", ["NOSUCH", 1]), ("UpdateModelTree", []),
    ("SetGenerateOn", [True]), ("SetHalvikModelFile", ["/nonexistent/sked"]), ("SetScheduleStartDate", [45000.0]),
    ("SetModelType", [0]), ("GetSolutionStatusText", []), ("GetObjectiveFunctionValue", []),
    ("GetSolutionRecursionPasses", []), ("GetSolutionItemsOutOfTolerance", []), ("GetMaxStep", []),
    ("SetMaxStep", [0.0]), ("GetVersion", []), ("RunMultipleModels", []), ("GetLastRunID", []),
    ("SetTableRows", [2400]), ("GetTableRows", []), ("SetTableColumns", [1500]), ("GetTableColumns", []),
    ("SetTableRowColumns", [100000]), ("GetTableRowColumns", []), ("SetLPMatrixRows", [16000]),
    ("GetLPMatrixRows", []), ("SetLPMatrixColumns", [32000]), ("GetLPMatrixColumns", []),
    ("SetLPNonZeros", [240000]), ("GetLPNonZeros", []), ("SetRecursedItems", [6000]), ("GetRecursedItems", []),
    ("SetRecursedCoefficients", [36000]), ("GetRecursedCoefficients", []), ("SetModelTitle", ["Refinery"]),
    ("GetModelTitle", []), ("SetRecInvsp", ["Refinery", 1]), ("GetRecInvsp", ["Refinery"]), ("SetSolveOn", [True]),
    ("SetGenerateLocalModels", [False]), ("SetCompareModelNames", ["/nonexistent", "/nonexistent"]),
    ("GetTimeText", []), ("SetTimeText", ["DAY"]), ("GetNote", [1]), ("SetNote", ["note", 2]),
    ("SetDisplayMessageBox", [False]), ("GetMainWindowTitle", []), ("RunDataValidation", [False]),
    ("SetP1", [1.0]), ("GetP1", []), ("SetP2", [0.5]), ("GetP2", []), ("SetP3", [0.5]), ("GetP3", []),
    ("SetP4", [10.0]), ("GetP4", []), ("SetDatabaseDescription", [""]), ("GetIntegerSetting", ["MAXPASS"]),
    ("SetIntegerSetting", ["MAXPASS", 11]), ("GetDoubleSetting", ["ATOL"]), ("SetDoubleSetting", ["ATOL", 0.001]),
    ("GetDateSetting", ["CommonStartDate"]), ("SetDateSetting", ["CommonStartDate", 45000.0]),
    ("GetStringSetting", ["TIME"]), ("SetStringSetting", ["TIME", "DAY"]), ("GetStandardTable", ["BUY", ""]),
    ("GetFirstVersionNumber", []), ("GetSecondVersionNumber", []), ("GetThirdVersionNumber", []),
    ("SetWindowPlacement", [2]), ("GetOutputDatabaseFilePath", []), ("ModelArchive", ["@work/archive.zip", False, False, ""]),
    ("ModelUnarchive", ["/nonexistent.zip", "@work"]), ("GetStandardTableEx", ["BUY", "", V]),
    ("GetDatabaseModelID", []), ("SetDatabaseModelID", [-1]), ("SetOdbcDatabaseConnectionInfo", ["a", "b", "c"]),
    ("RunSaveToDatabase", []), ("SuppressAllSpreadsheetTables", []), ("SaveModelFile", [False]),
    ("GetTableList", ["", V]), ("GetDatabaseOutputFormat", []), ("SetDatabaseOutputFormat", ["Access"]),
    ("SetCompactDatabase", [False]), ("GetLastSolutionID", []),
    ("EvaluateSubmodelCalculator", ["/nonexistent.smc", V, V]), ("TextMethod1", ["x", V, V]),
    ("TestMethod2", ["x", V, V]), ("SuppressSiServer", ["x", "", False]), ("EnableTableEx", ["", "CASE", 1, True]),
    ("EvaluateSaveSubmodelCalculator", ["/nonexistent.smc", V, V, "", False]), ("SaveModelToDatabase", []),
    ("SuppressAllSpreadsheets", []), ("SetUseQRColnames", [False]),
    ("EvaluateSubmodelCalculatorEx", ["/nonexistent.smc", V, V, V]),
    ("RefreshSmcFileCoefficients", ["", "/nonexistent.smc"]), ("GetRawStandardTable", ["BUY", "", V]),
    ("SetFixBalG", [False]), ("IsFixBalOnG", []), ("ImportExternalModelData", ["/nonexistent", "", "", ""]),
    ("SetModelDefaultSettings", ["", "Reporting"]), ("SetQuorWinGlobalOption", ["LauchFrameHtmlReportsOn", False]),
    ("GetQuorWinGlobalOption", ["LauchFrameHtmlReportsOn"]), ("GetPropertyResult", ["", "NOSUCH", 0, "<a/>"]),
    ("GetPropertyCalculator", [None]), ("GetPropertyArgs", ["", "NOSUCH", None, None]), ("SolveNewMG", [0]),
    ("DoNotSaveDocInstance", []), ("GetModelNonDefaultSettings", ["General", None]), ("GetExternalModels", [None]),
    ("GetNonlinearEquations", [None]), ("GetIntegerSettingModel", ["", "MAXPASS"]),
    ("SetIntegerSettingModel", ["", "MAXPASS", 11]), ("GetDoubleSettingModel", ["", "ATOL"]),
    ("SetDoubleSettingModel", ["", "ATOL", 0.001]), ("GetDateSettingModel", ["", "CommonStartDate"]),
    ("SetDateSettingModel", ["", "CommonStartDate", 45000.0]), ("GetStringSettingModel", ["", "TIME"]),
    ("SetStringSettingModel", ["", "TIME", "DAY"]),
    ("SetCasesXml", ["<Run><Cases><Case><Number>1</Number></Case></Cases></Run>"]), ("GetCases", [None]),
    ("SetCaseNumber", [0]), ("SetSetting", ["MAXPASS", "10"]), ("GetNumberExternalModels", []),
    ("AddCases", [CASE_XML_SMALL, "Added.xlsx"]), ("RemoveSpreadsheet", ["CASE", "/nonexistent.xlsx", "", False]),
    ("ProcessID", None), ("GetCaseHierarchy", [None]), ("RunModelEx", ["", "", "", "", ""]),
    ("UpdateCaseTable", [CASE_XML_SMALL, "Runner.xlsx"]), ("GetSelectedCaseString", []), ("KeepAliveCR", [1, True]),
    ("SetSuppressUserInterface", [False]), ("UpdateSubmodelTable", ["Refinery", "NOSUCH", "<x/>", None]),
    ("CreateEvaluationSetup", ["Refinery", "NOSUCH", "<x/>", "1,2", None]),
    ("ClearEvaluationSetup", ["", "", None]), ("RunParametricAnalysis", [1, 1, False, False]),
    ("GetCapacities", [0]), ("GetSales", [0]), ("GetPurchases", [0]), ("GetProcessLimits", [0]),
    ("CloseModel", []), ("OpenModelFile", ["@model/QuorModel.qorx"]), ("OpenModelEx", ["not protected"]),
    ("OpenModel", [MODEL]),
]
LEFT_OUT = {"CloseQuorWin"}


def call_every_member(d, o, properties, xml, model, work):
    import dbus
    import re
    own = xml[xml.find('<interface name="%s">' % NAME):]
    own = own[:own.find("</interface>")]
    shapes = {}
    for name, body in re.findall(r'<method name="(\w+)">(.*?)</method>', own, re.S):
        ins = re.findall(r'<arg name="(\w+)" type="(\w+)" direction="in"/>', body)
        outs = re.findall(r'<arg name="(\w+)_out" type="(\w+)" direction="out"/>', body)
        shapes[name] = ([t for _, t in ins], len(outs), 'name="result"' in body, [n for n, _ in ins])
        # Every argument is named, no two alike, none "argN".
        named = [n for n, _ in ins] + [n + "_out" for n, _ in outs]
        check(len(set(named)) == len(named) and not any(re.fullmatch(r"arg\d+", n) for n in named),
              "%s: argument names %s" % (name, named))
    for name, wanted in (("ModelArchive", ["archive", "option1", "option2", "unused"]),
                         ("RunParametricAnalysis", ["case", "solution", "writeDatabase", "generate"])):
        check(shapes[name][3] == wanted, "%s names its arguments %s" % (name, shapes[name][3]))
    listed = {name for name, _ in TABLE} | LEFT_OUT
    bus_only = {"Invoke", "GetIDsOfNames", "GetPeerAddress", "GetLastError"}
    check(listed == set(shapes) - bus_only | {"UserControl", "ProcessID"},
          "members not in the table: %s" % sorted(set(shapes) - listed - bus_only))
    wrap = {"s": dbus.String, "n": dbus.Int16, "i": dbus.Int32, "d": dbus.Double, "b": dbus.Boolean}
    for name, args in TABLE:
        dispid = int(d.GetIDsOfNames(name.lower()))
        if args is None:
            by_name = [properties.Get(NAME, name)]
            by_number = [d.Invoke(dispid, [])[0]]
        else:
            in_types, out_count, has_result, _ = shapes[name]
            # The in arguments are those that are no output text (None), in
            # order; the out arguments the output texts and the VARIANTs.
            values, by_name_args, types = [], [], iter(in_types)
            for a in args:
                if isinstance(a, str):
                    a = a.replace("@model", model).replace("@work", work)
                if a is None:
                    values.append(dbus.Array([], signature="v"))
                    continue
                t = next(types)
                values.append(dbus.Array([], signature="v") if a == V else wrap[t](a))
                by_name_args.append(values[-1])
            outs = [i for i, a in enumerate(args) if a is None or a == V]
            check(len(outs) == out_count, "%s: %d out arguments, the table has %d" % (name, out_count, len(outs)))
            by_name = o.get_dbus_method(name, NAME)(*by_name_args, timeout=600)
            by_name = [] if by_name is None else list(by_name) if isinstance(by_name, tuple) else [by_name]
            result, after = d.Invoke(dispid, values, timeout=600)
            by_number = ([result] if has_result else []) + [after[i] for i in outs]
        check(same(by_name, by_number), "%s: by name %r, by Invoke %r" % (name, by_name, by_number))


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
        # The members with Invoke, GetIDsOfNames, GetPeerAddress and GetLastError.
        check(methods == 177, "the interface lists %d methods" % methods)
        check('<method name="Invoke">' in own and '<method name="GetIDsOfNames">' in own, "no Invoke/GetIDsOfNames")
        check(own.count("<property ") == 2, "properties: %d" % own.count("<property "))

        properties = dbus.Interface(o, "org.freedesktop.DBus.Properties")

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

        # Last, as it changes the model: every member by name and by Invoke.
        call_every_member(d, o, properties, xml, model, work)
    finally:
        server.terminate()
        wait_exit(server, 30)

    # UserControl TRUE keeps the program when the client leaves; FALSE ends it.
    for user_control, stays in ((True, True), (False, False)):
        server = start_server(quorwin, work)
        client("d.GetVersion()\nimport dbus\ndbus.Interface(o, 'org.freedesktop.DBus.Properties')"
               ".Set(%r, 'UserControl', dbus.Boolean(%r))\n" % (NAME, user_control), work)
        ended = wait_exit(server, 5 if stays else 90)
        check(ended != stays, "UserControl %r: the program %s" % (user_control, "ended" if ended else "stayed"))
        if not ended:
            server.terminate()
            wait_exit(server, 30)

    # With UserControl TRUE the program ends when its bus goes away: no
    # client can reach it any more (a bus of its own, ended by its pid).
    import dbus
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], stdout=subprocess.PIPE,
                              text=True)
    address = daemon.stdout.readline().strip()
    log = open(os.path.join(work, "quorwin-busgone.log"), "w")
    server = subprocess.Popen([quorwin, "/Automation"], env=dict(environment(work), DBUS_SESSION_BUS_ADDRESS=address),
                              cwd=work, stdout=log, stderr=subprocess.STDOUT)
    try:
        bus = dbus.bus.BusConnection(address)
        for _ in range(300):
            if bus.name_has_owner(NAME) or server.poll() is not None:
                break
            time.sleep(0.1)
        if check(bus.name_has_owner(NAME), "quorwin did not claim %s on a bus of its own" % NAME):
            dbus.Interface(bus.get_object(NAME, PATH), "org.freedesktop.DBus.Properties").Set(
                NAME, "UserControl", dbus.Boolean(True))
            bus.close()
            daemon.terminate()
            daemon.wait(30)
            check(wait_exit(server, 30), "UserControl TRUE: the program stayed after its bus had gone")
    finally:
        if server.poll() is None:
            server.terminate()
            wait_exit(server, 30)
        if daemon.poll() is None:
            daemon.terminate()
            daemon.wait(30)


def answered(name, call, seconds=30):
    """The member's answer, failing when it takes longer than `seconds`
    (a box or dialog that waits for a person holds it forever)."""
    import dbus
    start = time.time()
    try:
        value = call()
    except dbus.DBusException as e:
        failures.append("%s: %s" % (name, e.get_dbus_name()))
        return None
    check(time.time() - start < seconds, "%s answered after %.0f s" % (name, time.time() - start))
    return value


def unattended(quorwin, quor, work):
    """Members whose failure the window would show in a box, with the boxes
    left on: each answers with its failure value within seconds; a run asked
    for with its dialog runs without it while the user interface is
    suppressed; a relative archive name lands in the model folder."""
    model = fresh_model(work)
    for stale in ("kept.zip", "outside"):
        shutil.rmtree(os.path.join(work, stale), ignore_errors=True)
        if os.path.exists(os.path.join(work, stale)):
            os.remove(os.path.join(work, stale))
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel failed")
        t = 120
        # The server works in WORK; the archive goes beside the model.
        check(answered("ModelArchive relative", lambda: d.ModelArchive("kept.zip", False, False, "", timeout=t)),
              "ModelArchive with a relative name failed")
        check(os.path.exists(os.path.join(model, "kept.zip")), "the relative archive is not in the model folder")
        check(not os.path.exists(os.path.join(work, "kept.zip")), "the relative archive went to the working folder")
        for name, target in (("unwritable folder", "/nonexistent/dir/a.zip"),
                             ("long name", os.path.join(work, "x" * 300 + ".zip"))):
            check(answered("ModelArchive " + name, lambda: d.ModelArchive(target, False, False, "", timeout=t)) == 0,
                  "ModelArchive to a %s reported success" % name)
        smc = os.path.join(work, "broken.smc")
        with open(smc, "w") as f:
            f.write("not a calculator\n")
        answered("RefreshSmcFileCoefficients", lambda: d.RefreshSmcFileCoefficients("", smc, timeout=t))
        outside = os.path.join(work, "outside")
        os.makedirs(outside, exist_ok=True)
        answered("ModelUnarchive outside the home",
                 lambda: d.ModelUnarchive(os.path.join(model, "kept.zip"), outside, timeout=t))
        check(d.OpenModel(model), "OpenModel after the unarchive failed")
        d.SetSuppressUserInterface(True)
        d.SetDisplayMessageBox(False)
        check(answered("RunModel(True)", lambda: d.RunModel(True, timeout=600), seconds=300),
              "RunModel(True) with the user interface suppressed did not run")
    finally:
        server.terminate()
        wait_exit(server, 30)


EXAMPLES = ("Refinery", "Blending", "Crude", "Periodic", "Global", "Pooling", "PoolingAO", "Scheduling", "Legacy")


def folder_files(folder):
    """Every file of the folder with its bytes."""
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))
            if os.path.isfile(os.path.join(folder, name))}


def modelfiles(quorwin, quor, work):
    """A client's open, run and close leave every example's model file as it
    was, with no backup; changes made through members reach the file only
    through SaveModelFile, never through CloseModel (after DoNotSaveDocInstance
    or not) or ModelArchive, whose archive holds the file as it is on disk."""
    import zipfile
    folders = {}
    for example in EXAMPLES:
        folders[example] = fresh_model(work, example, example)
    for plant in ("NorthPlant", "SouthPlant"):
        fresh_model(work, plant, plant)
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        d.SetDisplayMessageBox(False)
        for example in EXAMPLES:
            folder = folders[example]
            before = folder_files(folder)
            check(d.OpenModel(folder), "%s: OpenModel failed" % example)
            d.RunModel(False, timeout=600)
            d.CloseModel()
            after = folder_files(folder)
            for name, data in before.items():
                check(after.get(name) == data, "%s: %s was changed by the run over automation" % (example, name))
            written = [n for n in after if n.lower().endswith((".qorx", ".bak")) and n not in before]
            check(not written, "%s: the run over automation wrote %s" % (example, written))

        model = fresh_model(work, "Changed")
        original = open(os.path.join(model, "QuorModel.qorx"), "rb").read()
        check(d.OpenModel(model), "OpenModel of the copy failed")
        d.SetStackAllCases(False)
        d.EnableTable("CASE", 1, False)
        d.CloseModel()
        check(open(os.path.join(model, "QuorModel.qorx"), "rb").read() == original, "CloseModel saved the changes")
        check(d.OpenModel(model), "OpenModel of the copy failed")
        d.SetMaxPass(17)
        d.DoNotSaveDocInstance()
        archive = os.path.join(work, "changed.zip")
        if os.path.exists(archive):
            os.remove(archive)
        check(d.ModelArchive(archive, False, False, "", timeout=120), "ModelArchive failed")
        check(open(os.path.join(model, "QuorModel.qorx"), "rb").read() == original, "ModelArchive saved the model")
        with zipfile.ZipFile(archive) as z:
            zipped = [z.read(n) for n in z.namelist() if n.endswith("QuorModel.qorx")]
        check(zipped == [original], "the archive does not hold the model file as it is on disk")
        d.CloseModel()
        check(open(os.path.join(model, "QuorModel.qorx"), "rb").read() == original,
              "CloseModel after DoNotSaveDocInstance saved the changes")
        # Asked for, the save is made, with the file it replaced kept.
        check(d.OpenModel(model), "OpenModel of the copy failed")
        d.SetMaxPass(17)
        d.SaveModelFile(True)
        saved = open(os.path.join(model, "QuorModel.qorx"), "rb").read()
        check(b"<Value>17</Value>" in saved, "SaveModelFile did not save MAXPASS")
        check(open(os.path.join(model, "QuorModel.Bak"), "rb").read() == original, "no backup of the saved file")
        d.CloseModel()
    finally:
        server.terminate()
        wait_exit(server, 30)


def services(quorwin, quor, work, engine):
    """The members that hand over to an analysis or service, each read back:
    the parametric analysis's tables, the case comparison's report, the
    external models of the test engine's load block and their import."""
    import dbus
    sys.path.insert(0, os.path.join(ROOT, "tests", "analysis", "basket"))
    sys.path.insert(0, os.path.join(ROOT, "tests", "analysis", "parametric"))
    sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "externalmodels"))
    sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
    import basket_fixture as fx
    import parametric_run_check as pr
    t = 600
    # The parametric study of tests/analysis/parametric on the five-crude refinery.
    shutil.rmtree(os.path.join(work, "Refinery"), ignore_errors=True)
    model = fx.make_refinery(work, None, (("ModelExt", "Xlsx"),))
    pr.write_workbook(os.path.join(model, "Parametric.xlsx"), {"PARAOBJ": pr.PARAOBJ, "DISPLAY": pr.DISPLAY})
    fx.add_to_model(model, (("PARAOBJ", "Parametric.xlsx[PARAOBJ]", 9), ("DISPLAY", "Parametric.xlsx[DISPLAY]", 9)))
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel failed")
        check(answered("RunParametricAnalysis", lambda: d.RunParametricAnalysis(0, 0, True, True, timeout=t), t),
              "RunParametricAnalysis failed")
        db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
        steps = db.execute("SELECT COUNT(*) FROM PrParaResult WHERE VariableID = "
                           "(SELECT VariableID FROM PrParaObj WHERE Name = 'PURCLCR')").fetchone()[0]
        check(steps == 9, "PrParaResult holds %d steps of PURCLCR, not 9" % steps)
        names = sorted(n for n, in db.execute("SELECT Name FROM PrDisplay"))
        check(names == ["OBJFN", "PURCHCR", "PURCLCR"], "PrDisplay %s" % names)
        db.close()

    finally:
        server.terminate()
        wait_exit(server, 30)

    # A run after a parametric analysis in the same session is a run: on
    # examples/PoolingAO its infeasible case 4 ends itself only, and every
    # case runs.
    from example_inputs import copy_inputs
    model = copy_inputs(os.path.join(ROOT, "examples", "PoolingAO"), os.path.join(work, "AfterParametric", "PoolingAO"))
    pr.write_workbook(os.path.join(model, "Parametric.xlsx"),
                      {"PARAOBJ": [["ROWNAMES", "TEXT", "INITIAL", "DELTA", "FINAL", "TYPE", "GROUP"],
                                   ["SELLGS2", "Premium price", 15, 1, 16, 1, 1]],
                       "DISPLAY": [["ROWNAMES", "TEXT"], ["SELLGS2", "Premium sale"]]})
    fx.add_to_model(model, (("PARAOBJ", "Parametric.xlsx[PARAOBJ]", 9), ("DISPLAY", "Parametric.xlsx[DISPLAY]", 9)))
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel failed")
        check(d.SetCases("001-005"), "SetCases failed")
        check(answered("RunModel", lambda: d.RunModel(False, timeout=t), t), "the first RunModel of PoolingAO failed")
        # The study of case 1 on the matrix of the run, without a generation.
        check(answered("RunParametricAnalysis", lambda: d.RunParametricAnalysis(1, 0, True, False, timeout=t), t),
              "RunParametricAnalysis of PoolingAO failed")
        check(answered("RunModel", lambda: d.RunModel(False, timeout=t), t),
              "RunModel after the parametric analysis failed")
        log = open(os.path.join(model, "ExecutionLog.lst"), encoding="latin-1").read()
        check("Case 5 ended: Optimal" in log, "the run after the parametric analysis stopped: %s" % log[-800:])
    finally:
        server.terminate()
        wait_exit(server, 30)

    # The nonlinear run with a new generation on examples/PoolingAO, its
    # generator switched off in the model: the cases it stores are those of
    # the run without the generator.
    from example_inputs import copy_inputs
    shutil.rmtree(os.path.join(work, "home", "PoolingAO"), ignore_errors=True)
    model = copy_inputs(os.path.join(ROOT, "examples", "PoolingAO"), os.path.join(work, "home", "PoolingAO"))
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel of PoolingAO failed")
        d.SetIntegerSetting("UseVenkMGOn", 0)

        def latest():
            db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
            last = db.execute("SELECT MAX(SolutionID) FROM PrCase").fetchone()[0]
            cases = dict(db.execute("SELECT CaseID, ObjectiveFunction FROM PrCase WHERE SolutionID = ?", (last,)))
            db.close()
            return cases
        check(answered("RunModel", lambda: d.RunModel(False, timeout=t), t), "PoolingAO did not run")
        without = latest()
        check(answered("SolveNewMG", lambda: d.SolveNewMG(0, timeout=t), t), "SolveNewMG failed")
        generated = latest()
        check(without and sorted(generated) == sorted(without) and
              all(abs(generated[c] - without[c]) <= 1e-6 * max(1, abs(without[c])) for c in without),
              "SolveNewMG stored %s, the run without the generator %s" % (generated, without))
        check(int(d.GetIntegerSetting("UseVenkMGOn")) == 0, "SolveNewMG left the generator switched on")
    finally:
        server.terminate()
        wait_exit(server, 30)

    # The case comparison of two cases of the example refinery.
    model = fresh_model(work)
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel failed")
        check(d.SetCases("001-002"), "SetCases failed")
        d.SetStackAllCases(False)
        check(answered("RunModel", lambda: d.RunModel(False, timeout=t), t), "the two cases did not run")
        check(d.SetCaseComparisonName("Compared"), "SetCaseComparisonName failed")
        d.SetIntegerSetting("CaseComparisonReportTextFmt", 1)
        check(answered("RunCaseComparison", lambda: d.RunCaseComparison(1, 2, timeout=t), t),
              "RunCaseComparison failed")
        report = os.path.join(model, "Compared.txt")
        if check(os.path.exists(report), "no comparison report Compared.txt"):
            # The report's objectives are the two cases' stored ones.
            line = [x for x in open(report, encoding="latin-1") if x.startswith("Objective function")]
            shown = [float(v) for v in line[0].split()[2:]] if line else []
            db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
            stored = [db.execute("SELECT ObjectiveFunction FROM PrCase WHERE CaseID = ? ORDER BY SolutionID DESC",
                                 (c,)).fetchone()[0] for c in (1, 2)]
            db.close()
            check(len(shown) == 2 and all(abs(a - b) < 1e-3 for a, b in zip(shown, stored)),
                  "the report's objectives %s, the cases' %s" % (shown, stored))
        # Without a format setting the call writes the HTML report, and the
        # settings stay without one.
        d.SetIntegerSetting("CaseComparisonReportTextFmt", 0)
        check(d.SetCaseComparisonName("Default"), "SetCaseComparisonName failed")
        check(answered("RunCaseComparison", lambda: d.RunCaseComparison(1, 2, timeout=t), t),
              "RunCaseComparison without a format failed")
        check(os.path.exists(os.path.join(model, "Default.htm")), "no comparison report Default.htm")
        check(int(d.GetIntegerSetting("CaseComparisonReportHtmlFmt")) == 0,
              "RunCaseComparison stored the default format")
    finally:
        server.terminate()
        wait_exit(server, 30)

    # The load block of tests/data/zeqa/README.md on the test engine.
    import zeqa_run_check as zr
    sys.path.insert(0, os.path.join(ROOT, "tests", "nonlinear", "solve"))
    from venk_run_check import SLP_SETTINGS, copy_model
    home = os.path.join(work, "home")
    shutil.rmtree(os.path.join(home, "Pooling"), ignore_errors=True)
    model = copy_model(os.path.join(ROOT, "examples", "Pooling"), os.path.join(home, "Pooling"),
                       [["CASE 1", "Base with a load block"]], SLP_SETTINGS)
    shutil.copy(os.path.join(ROOT, "tests", "data", "zeqa", "pooling-load.blk"), model)
    path = os.path.join(model, "QuorModel.qorx")
    text = open(path, encoding="utf-8").read()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>\n", "  </Settings>\n" + zr.SECTION % "false", 1))
    zr.write_engine_settings(work)
    os.environ["QUOR_TEST_ZEQA_HOST_LIBRARY"] = engine
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(d.OpenModel(model), "OpenModel of the pooling model failed")
        check(int(d.GetNumberExternalModels()) == 1, "GetNumberExternalModels %r" % d.GetNumberExternalModels())
        xml = str(d.GetExternalModels())
        check("<Name>LOADBLK</Name>" in xml and "<Location>" in xml, "GetExternalModels: %r" % xml[:600])
        check("<Name>LOAD</Name>" in xml or ".LOAD</Name>" in xml, "GetExternalModels names no LOAD: %r" % xml[:900])
        lint = subprocess.run(["xmllint", "--noout", "-"], input=xml, capture_output=True, text=True)
        check(lint.returncode == 0, "GetExternalModels is not XML: %s" % lint.stderr)
        # The import of a worksheet that lowers LOAD's bound, read back.
        import xml.etree.ElementTree as ET
        def bounds():
            root = ET.fromstring(str(d.GetExternalModels()).encode("utf-8"))
            return {v.findtext("Name"): float(v.findtext("Max")) for v in root.iter("UserEquationVariable")}
        load = [n for n in bounds() if n == "LOAD" or n.endswith(".LOAD")]
        if check(load and bounds()[load[0]] == 150, "LOAD's bound before the import: %s" % bounds()):
            book = os.path.join(work, "LoadBlock.xlsx")
            pr.write_workbook(book, {"LOADBLK": [["Internal Name", "Operational Max"], [load[0], 140]]})
            check(d.ImportExternalModelData(model, book, "LOADBLK", "LOADBLK"), "ImportExternalModelData failed")
            check(bounds()[load[0]] == 140, "LOAD's bound after the import: %s" % bounds()[load[0]])
            check(not d.ImportExternalModelData(os.path.join(work, "Refinery"), book, "LOADBLK", "LOADBLK"),
                  "ImportExternalModelData into a model that is not open reported success")
    finally:
        server.terminate()
        wait_exit(server, 30)
        del os.environ["QUOR_TEST_ZEQA_HOST_LIBRARY"]


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
OTHER_UID = 65534  # nobody: the server's user here, so that root is the other user

# The server's own user: the members on the bus and on the direct connection,
# the socket's modes; then it waits (a client that leaves would end the
# server) until the other user has tried the direct connection.
OWN_CLIENT = """import dbus, os, stat, sys
bus = dbus.bus.BusConnection(sys.argv[1])
d = dbus.Interface(bus.get_object(%(name)r, %(path)r), %(name)r)
version = str(d.GetVersion())
peer = str(d.GetPeerAddress())
assert str(d.GetPeerAddress()) == peer, "a second GetPeerAddress gives another address"
socket = peer.split("path=", 1)[1].split(",", 1)[0]
folder = os.path.dirname(socket)
assert os.path.dirname(folder) == os.environ["XDG_RUNTIME_DIR"], "the socket is not in the runtime folder"
modes = (stat.S_IMODE(os.stat(folder).st_mode), stat.S_IMODE(os.stat(socket).st_mode))
assert modes == (0o700, 0o600), "folder and socket modes %%s" %% [oct(m) for m in modes]
direct = dbus.connection.Connection(peer)
dd = dbus.Interface(direct.get_object(None, %(path)r), %(name)r)
assert str(dd.GetVersion()) == version, "GetVersion on the direct connection"
assert dd.OpenModel(sys.argv[2]), "OpenModel on the direct connection failed"
assert float(dd.GetObjectiveFunctionValue()) == float(d.GetObjectiveFunctionValue()), "direct and bus differ"
dispid = int(dd.GetIDsOfNames("GetVersion"))
assert str(dd.Invoke(dispid, dbus.Array([], signature="v"))[0]) == version, "Invoke on the direct connection"
print(peer, flush=True)
sys.stdin.readline()
assert str(dd.GetVersion()) == version, "the direct connection is not answered after the refusal"
print("served", flush=True)
""" % {"name": NAME, "path": PATH}


def program_for(folder, quorwin):
    """The window program and what it loads from beside itself, in a folder
    the other user can reach: the build tree may lie in a folder of the
    test's user alone (a home folder, a mktemp -d). Hard links where the
    file system allows them, copies otherwise."""
    os.makedirs(folder)
    source = os.path.dirname(quorwin)
    for name in (os.path.basename(quorwin), "libquorengine.so", "KHBlockTypes.xml"):
        if not os.path.exists(os.path.join(source, name)):
            continue
        try:
            os.link(os.path.join(source, name), os.path.join(folder, name))
        except OSError:
            shutil.copy2(os.path.join(source, name), folder)
    return os.path.join(folder, os.path.basename(quorwin))


def drop_to_other_user():
    os.setgroups([])
    os.setgid(OTHER_UID)
    os.setuid(OTHER_UID)


def users(quorwin, quor, work):
    """Calls from another Unix user are refused, on the session bus and on
    the direct connection, while the server's own user is served on both;
    the direct connection's socket is that user's alone. The server runs as
    another user than the test (root), which is then the other user."""
    import dbus
    import tempfile
    if os.getuid() != 0:
        # Only root can start the server as a second Unix user (setuid), so
        # the refusal of another user is seen only then; CI runs as root and
        # asks for this check (QUOR_REQUIRE_OTHER_USER_CHECK), which then
        # fails rather than skip.
        reason = ("users: skipped: the refusal of another Unix user needs a server run as a second user, which "
                  "only root can start (the tests run as uid %d)" % os.getuid())
        if os.environ.get("QUOR_REQUIRE_OTHER_USER_CHECK"):
            print(reason.replace("skipped", "not run, but QUOR_REQUIRE_OTHER_USER_CHECK asks for it"))
            return 1
        print(reason)
        return 77
    shared = tempfile.mkdtemp(prefix="quor-users-")
    daemon = server = own = None
    try:
        os.chmod(shared, 0o755)
        program = program_for(os.path.join(shared, "bin"), quorwin)
        reach = subprocess.run(["test", "-x", program], preexec_fn=drop_to_other_user)
        if reach.returncode != 0:
            print("users: skipped: the user %d cannot reach %s (a folder above it is closed to others)"
                  % (OTHER_UID, shared))
            return 77
        # A bus that lets every user connect, so the refusal is the server's own.
        config = os.path.join(shared, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % os.path.join(shared, "bus"))
        daemon = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork", "--print-address"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = daemon.stdout.readline().strip()
        if not check(address.startswith("unix:"), "the bus of the users check did not start"):
            return
        os.chmod(os.path.join(shared, "bus"), 0o777)
        home, runtime = os.path.join(shared, "work"), os.path.join(shared, "runtime")
        os.mkdir(runtime, 0o700)
        model = fresh_model(home)
        for folder, _, files in os.walk(shared):
            if folder.startswith(os.path.join(shared, "bin")):
                continue
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                if name != shared:
                    os.chown(name, OTHER_UID, OTHER_UID)

        env = dict(environment(home), XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS=address)
        server = subprocess.Popen([program, "/Automation"], env=env, cwd=home, preexec_fn=drop_to_other_user,
                                  stdout=open(os.path.join(work, "quorwin-users.log"), "w"),
                                  stderr=subprocess.STDOUT)
        bus = dbus.bus.BusConnection(address)
        for _ in range(300):
            if bus.name_has_owner(NAME) or server.poll() is not None:
                break
            time.sleep(0.1)
        d = dbus.Interface(bus.get_object(NAME, PATH), NAME)
        try:
            answer = "answered %s" % d.GetVersion()
        except dbus.DBusException as e:
            answer = e.get_dbus_name()
        check(answer == "org.freedesktop.DBus.Error.AccessDenied", "another user on the bus: %r" % answer)

        errors = os.path.join(work, "own-client.err")
        own = subprocess.Popen([sys.executable, "-c", OWN_CLIENT, address, model], env=env, cwd="/",
                               preexec_fn=drop_to_other_user, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=open(errors, "w"), text=True)
        peer = own.stdout.readline().strip()
        if not check(peer.startswith("unix:"), "the server's own user: %s" % open(errors).read()):
            return
        try:
            direct = dbus.connection.Connection(peer)
            answer = "answered %s" % dbus.Interface(direct.get_object(None, PATH, introspect=False), NAME).GetVersion()
        except dbus.DBusException as e:
            answer = "refused " + e.get_dbus_name()
        check(answer.startswith("refused"), "another user on the direct connection: %r" % answer)
        out, _ = own.communicate("go\n", timeout=60)
        check(out.strip() == "served", "the server's own user after the refusal: %s" % open(errors).read())
    finally:
        # Every process this check started ends with it, whichever way it ends.
        if own and own.poll() is None:
            own.kill()
            own.wait(30)
        if server and server.poll() is None:
            server.terminate()
            if not wait_exit(server, 30):
                server.kill()
                server.wait(30)
        if daemon and daemon.poll() is None:
            daemon.terminate()
            try:
                daemon.wait(30)
            except subprocess.TimeoutExpired:
                daemon.kill()
                daemon.wait(30)
        shutil.rmtree(shared, ignore_errors=True)


def method_call(serial, member):
    """A D-Bus method call of the document's interface without arguments,
    in the wire format (little-endian)."""
    import struct
    fields = b""

    def pad(data, offset, to):
        return data + b"\0" * ((-(offset + len(data))) % to)
    for code, sig, value in ((1, b"o", PATH), (2, b"s", NAME), (3, b"s", member)):
        fields = pad(fields, 16, 8)
        fields += bytes([code, 1]) + sig + b"\0"
        fields = pad(fields, 16, 4)
        fields += struct.pack("<I", len(value)) + value.encode() + b"\0"
    header = b"l\x01\x00\x01" + struct.pack("<III", 0, serial, len(fields)) + fields
    return pad(header, 0, 8)


def direct_socket(peer):
    """A raw connection to the direct address, authenticated as this user."""
    import socket
    path = peer.split("path=", 1)[1].split(",", 1)[0]
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(30)
    s.connect(path)
    s.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
    answer = s.recv(4096)
    check(answer.startswith(b"OK "), "direct connection: authentication answered %r" % answer)
    s.sendall(b"BEGIN\r\n")
    return s


def bounds(quorwin, quor, work):
    """What one direct connection may have waiting is bounded: a client that
    sends GetVersion calls without reading a reply is dropped, and a new
    connection is served. The folders in the runtime folder of windows that
    were killed are removed (an old one whose socket answers no more, one
    whose lock is free), not that of a live one; SIGTERM ends the window and
    removes its own."""
    import dbus
    import fcntl
    import socket
    import tempfile
    # The socket's path must stay short whatever folder the build is in.
    runtime = tempfile.mkdtemp(prefix="quor-rt-")
    old = time.time() - 3600

    def folder(name, listening):
        path = os.path.join(runtime, "quorwin-automation-" + name)
        os.mkdir(path, 0o700)
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.bind(os.path.join(path, "bus"))
        if listening:
            s.listen(1)
        else:
            s.close()
        os.utime(path, (old, old))
        return path, s
    dead, _ = folder("dead01", False)
    live, keep = folder("live01", True)
    unlocked, _ = folder("free01", False)
    open(os.path.join(unlocked, "owner.lock"), "w").close()
    locked, _ = folder("held01", False)
    held = open(os.path.join(locked, "owner.lock"), "w")
    fcntl.flock(held, fcntl.LOCK_EX)

    os.environ["XDG_RUNTIME_DIR"] = runtime
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        peer = str(d.GetPeerAddress())
        own = os.path.dirname(peer.split("path=", 1)[1].split(",", 1)[0])
        for path, kept in ((dead, False), (unlocked, False), (live, True), (locked, True)):
            check(os.path.exists(path) == kept, "%s %s" % (path, "removed" if kept else "left"))
        check(os.path.exists(os.path.join(own, "owner.lock")), "the window's folder has no lock file")

        def connections():
            """The sockets the window holds: its bus connection, its server's
            and those of the direct connections it serves."""
            fds = "/proc/%d/fd" % server.pid
            count = 0
            for fd in os.listdir(fds):
                try:
                    count += os.readlink(os.path.join(fds, fd)).startswith("socket:")
                except FileNotFoundError:  # closed since the listing
                    pass
            return count
        served_before = connections()
        flood = direct_socket(peer)
        call = method_call(1, "GetVersion")
        dropped = False
        try:
            for serial in range(1, 400001):
                flood.sendall(call[:8] + serial.to_bytes(4, "little") + call[12:])
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            dropped = True
        if not dropped:
            # Dropped as the last calls came in: the connection reads its end.
            try:
                flood.settimeout(0.5)
                while flood.recv(1 << 20):
                    pass
            except (socket.timeout, ConnectionResetError):
                pass
            try:
                flood.settimeout(5)
                flood.sendall(call)
                flood.sendall(call)
            except (BrokenPipeError, ConnectionResetError, socket.timeout):
                dropped = True
        flood.close()
        check(dropped, "a client that sends 400000 calls without reading is not dropped")
        direct = dbus.connection.Connection(peer)
        version = str(dbus.Interface(direct.get_object(None, PATH, introspect=False), NAME).GetVersion())
        check(version == str(d.GetVersion()), "a new direct connection after the drop: %r" % version)
        direct.close()

        # Clients that each stay within their own bound may not together
        # fill the window, and what they held goes back when they leave.
        def rss():
            with open("/proc/%d/status" % server.pid) as f:
                return next(int(line.split()[1]) // 1024 for line in f if line.startswith("VmRSS:"))
        base = rss()
        floods = [direct_socket(peer) for _ in range(8)]

        def flood_one(sock):
            try:
                for serial in range(1, 200001):
                    sock.sendall(call[:8] + serial.to_bytes(4, "little") + call[12:])
            except OSError:
                pass
        threads = [threading.Thread(target=flood_one, args=(f,)) for f in floods]
        for t in threads:
            t.start()
        peak = base
        while any(t.is_alive() for t in threads):
            peak = max(peak, rss())
            time.sleep(0.05)
        for f in floods:
            f.close()
        settled = rss()
        for _ in range(50):
            time.sleep(0.1)
            settled = rss()
        print("8 flooding clients: %d MB before, %d MB at the peak, %d MB after" % (base, peak, settled))
        # Without the shared bounds the window went past 600 MB and kept it.
        check(peak - base < 400, "8 flooding clients took the window from %d to %d MB" % (base, peak))
        check(settled - base < 200, "after the clients left the window holds %d MB (%d before)" % (settled, base))
        # The connection of each client that left is let go (one that stopped
        # reading its socket kept its peer's leaving unseen and all it held).
        check(connections() == served_before,
              "after the clients left the window holds %d sockets (%d before)" % (connections(), served_before))

        # A connection past the number served at once is refused.
        many = []
        served = 0
        path = peer.split("path=", 1)[1].split(",", 1)[0]
        for _ in range(70):
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                sock.settimeout(5)
                sock.connect(path)
                sock.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
                if sock.recv(4096).startswith(b"OK "):
                    sock.sendall(b"BEGIN\r\n")
            except OSError:  # closed as it connected
                pass
            many.append(sock)
        for sock in many:
            try:
                sock.settimeout(5)
                sock.sendall(method_call(1, "GetVersion"))
                served += 1 if sock.recv(4096) else 0
            except OSError:
                pass
        for sock in many:
            sock.close()
        check(50 <= served <= 64, "%d of 70 direct connections were served at once" % served)

        server.send_signal(signal.SIGTERM)
        check(wait_exit(server, 30), "SIGTERM did not end the window")
        check(not os.path.exists(own), "the window left its folder %s after SIGTERM" % own)
    finally:
        keep.close()
        held.close()
        if server.poll() is None:
            server.kill()
            server.wait()
        shutil.rmtree(runtime, ignore_errors=True)


def copy_example(work, name):
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    folder = os.path.join(home, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "examples", name), folder)
    return folder


def listing(folder):
    return {n: os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder)}


def refusals(quorwin, quor, work):
    """Members refuse what they cannot do, and the client learns why from
    GetLastError (its own last call's reason): before any model, for folders
    that are no model's, for a setter out of its range; and while client A's
    run goes, client B's CloseModel and client C's OpenModel of another
    model are refused and A's run stays with its model."""
    pooling = copy_example(work, "PoolingAO")
    other = fresh_model(work, "RefineryCopy")
    missing = os.path.join(work, "no-such-folder")
    # The console's run of PoolingAO leaves it as the settings' last model;
    # the client's start opens no model all the same.
    run = subprocess.run([quor, "run", pooling], capture_output=True, text=True, env=environment(work), cwd=work)
    pooling_log = os.path.join(pooling, "ExecutionLog.lst")
    check(os.path.exists(pooling_log), "quor run of PoolingAO wrote no run log: %s" % run.stdout[-500:])
    logged = os.stat(pooling_log).st_mtime_ns if os.path.exists(pooling_log) else None
    server = start_server(quorwin, work)
    try:
        d, _ = interface()
        check(not d.RunModel(False), "RunModel before a model answered TRUE")
        check(str(d.GetLastError()) == "RunModel: no model is open", "before a model: %r" % str(d.GetLastError()))
        check(str(d.GetOutputDatabaseFilePath()) == "", "before a model: a results file %r" %
              str(d.GetOutputDatabaseFilePath()))
        check((os.stat(pooling_log).st_mtime_ns if os.path.exists(pooling_log) else None) == logged,
              "the last model's run log was written before a model was opened")
        for path, words in (("", "no model folder was given"), ("x" * 100000, "100000 characters"),
                            ("/etc", "could not be opened"), (missing, "there is no folder")):
            check(not d.OpenModel(path), "OpenModel(%r) answered TRUE" % path[:40])
            reason = str(d.GetLastError())
            check(reason.startswith("OpenModel: ") and words in reason and len(reason) < 1000,
                  "OpenModel(%r): %r" % (path[:40], reason[:200]))
        check(not d.CleanupModel("/etc"), "CleanupModel of a folder without a model answered TRUE")
        check("holds no model file" in str(d.GetLastError()), "CleanupModel: %r" % str(d.GetLastError()))
        # The reason is the caller's own: another client's last call did well.
        check(client("d.GetVersion()\nprint(repr(str(d.GetLastError())))", work)[0] == "''",
              "another client sees this client's reason")

        check(d.OpenModel(pooling), "OpenModel of PoolingAO failed")
        check(str(d.GetLastError()) == "", "a call that did well leaves a reason: %r" % str(d.GetLastError()))
        columns = int(d.GetTableColumns())
        check(not d.SetTableColumns(2147483647), "SetTableColumns(2147483647) answered TRUE")
        check("TableColumns may be 200 to 15000" in str(d.GetLastError()), "SetTableColumns: %r" % str(d.GetLastError()))
        check(int(d.GetTableColumns()) == columns, "the refused value was stored")

        before = listing(other)
        log = os.path.join(pooling, "ExecutionLog.lst")

        # Clients B and C are connected before the run starts and call as soon
        # as the run has begun its own run log (the open's table load wrote
        # one already), so that a loaded machine's start-up of a client
        # program does not outlast the run.
        opened = os.stat(log) if os.path.exists(log) else None
        mark = (opened.st_mtime_ns, opened.st_size) if opened else None

        def waiting_client(code):
            script = ("import dbus, os, time\nd = dbus.Interface(dbus.SessionBus().get_object(%r, %r), %r)\n"
                      "def mark():\n    try:\n        s = os.stat(%r)\n        return (s.st_mtime_ns, s.st_size)\n"
                      "    except OSError:\n        return None\n"
                      "for _ in range(30000):\n    if mark() != %r:\n        break\n    time.sleep(0.001)\n"
                      % (NAME, PATH, NAME, log, mark)) + code
            return subprocess.Popen([sys.executable, "-c", script], env=environment(work), stdout=subprocess.PIPE,
                                    text=True)

        clients = [waiting_client("d.CloseModel()\nprint(str(d.GetLastError()))"),
                   waiting_client("print(bool(d.OpenModel(%r)))\nprint(str(d.GetLastError()))" % other)]
        runner = subprocess.Popen([sys.executable, "-c", "import dbus\nd = dbus.Interface(dbus.SessionBus().get_object("
                                   "%r, %r), %r)\nprint(bool(d.RunModel(False, timeout=900)))" % (NAME, PATH, NAME)],
                                  env=environment(work), stdout=subprocess.PIPE, text=True)
        b, c = (p.communicate(timeout=120)[0].split("\n") for p in clients)
        going = runner.poll() is None
        runner.communicate(timeout=900)
        check(going, "the run ended before the other clients were served")
        check(b[0] == "CloseModel: a run is going; nothing was changed", "client B's CloseModel: %r" % b)
        check(c[0] == "False" and c[1] == "OpenModel: a run is going; nothing was changed",
              "client C's OpenModel: %r" % c)
        check(str(d.GetTableFile("CASE", 1)).startswith(pooling), "the run's model is no longer open")
        check(listing(other) == before, "the other model's folder changed: %s" % sorted(set(listing(other)) ^ set(before)))
    finally:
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
    if mode == "services":
        services(quorwin, quor, work, os.path.abspath(sys.argv[5]))
        return report()
    modes = {"road": road, "interface": members, "activation": activation, "unattended": unattended, "users": users,
             "bounds": bounds, "refusals": refusals, "modelfiles": modelfiles}
    answer = modes[mode](quorwin, quor, work)
    if answer in (1, 77):
        return answer
    return report(mode)


def report(mode="services"):
    if failures:
        print("\n".join(failures))
        return 1
    print("%s: all checks passed" % mode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
