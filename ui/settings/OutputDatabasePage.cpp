/*
 * Builds the settings page for the results database, its options dialog, and the helpers that
 * split, build and test a server connection. Page values are keyed by control id while the rules
 * work on setting names, so ByName and FromNames translate between the two. Options without a
 * control on the page travel as hidden fields, which the options dialog reads and updates.
 * ApplyClassicFormatRule is shared by page and dialog and keeps the legacy table flags in line
 * with the database type. The connection dialog comes in through a hook.
 */
#include "ui/settings/OutputDatabasePage.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "platform/os/Path.h"
#include "util/HelpTopics.h"
#include "util/MessageBoxes.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// HiddenFields counts up from here: 9 options and 15 legacy flags take 30001 to 30024. The options
// dialog starts 100 higher.
constexpr UINT kHiddenBase = 30000; // ids of the page's values without a control

CString Res(UINT id)
{
    // Registering on each lookup spares callers a set-up step.
    RegisterSettingsStrings();
    return LoadResourceString(id);
}

bool IsSqlServer(const CString& type)
{
    return type == OUTDB_SQL_SERVER;
}

bool IsOn(const PropertyValues& v, const char* name)
{
    return ValueText(v, name) == "1";
}

// The hidden fields of the page: the options and the legacy flags.
FieldTable HiddenFields()
{
    FieldTable fields;
    UINT id = kHiddenBase;
    for (const std::vector<const char*>* names : {&OutputDatabaseOptionNames(), &LegacyTableFlagNames()})
        for (const char* name : *names)
        {
            // The setting name serves as the label too, since a hidden field shows none.
            PropertyField f = SettingCheck(++id, name, name);
            f.hidden = true;
            f.keepOnDefaults = true;
            fields.push_back(f);
        }
    return fields;
}

// The page's controls as values by name, and back.
PropertyValues ByName(const FieldTable& fields, const ControlValues& controls)
{
    // Keyed by setting name, the values suit both the page and the options dialog, which use
    // different control ids for the same setting.
    PropertyValues v;
    for (const PropertyField& f : fields)
        v[f.name] = ControlText(controls, f.controlId);
    return v;
}

void FromNames(const FieldTable& fields, const PropertyValues& v, ControlValues& controls)
{
    for (const PropertyField& f : fields)
    {
        // Only hidden fields are written back. A visible control keeps what the user sees, so a
        // rule that must change one has to set it directly.
        auto it = v.find(f.name);
        if (it != v.end() && f.hidden)
            controls[f.controlId] = it->second;
    }
}

// Copied into the page's callbacks, so the flags are those at the time the page was made. The
// settings pointer is not owned and has to outlive the page.
struct PageContext
{
    bool qlav = false;
    bool extendedTags = false;
    bool fromDatabase = false;
    bool periodicSchedule = false;
    bool fromExecutionDialog = false;
    CModelSettingValues* settings = nullptr;
    CString modelFolder;
};

// Applies the classic rule to the page; of its results only the hidden fields return to the
// controls.
void PageClassicRule(const PageContext& pc, const FieldTable& fields, ControlValues& controls)
{
    PropertyValues v = ByName(fields, controls);
    v["DatabaseOutputFormat"] = ControlText(controls, IDC_OUTDB_TYPE);
    ApplyClassicFormatRule(v, pc.qlav, pc.extendedTags, pc.fromDatabase, pc.periodicSchedule);
    FromNames(fields, v, controls);
}

// The database type chosen: the connection type, the Access copy and the
// file name follow it.
void OnDatabaseTypeChange(const PageContext& pc, const FieldTable& fields, ControlValues& controls)
{
    // The session may have no model, and then there is no cache to reset.
    CQuorModelFile* model = AppSession().Model();
    if (CModelSettingValues* current = model ? &model->m_settings : nullptr)
        current->ResetOutputKindCache();
    const CString type = ControlText(controls, IDC_OUTDB_TYPE);
    // For a server only the connection type is set; the Access copy flag and the file name stay as
    // they were.
    if (IsSqlServer(type))
        controls[IDC_OUTDB_CONNECTION_TYPE] = Res(1877);
    else
    {
        controls[IDC_OUTDB_CONNECTION_TYPE] = Res(10007);
        controls[IDC_OUTDB_ACCESS_ALSO] = "1";
        // The current file name goes through the same function that normalizes typed input, so
        // both ways lead to the same form.
        controls[IDC_OUTDB_FILE] = pc.settings->MakeResultsFileName(ControlText(controls, IDC_OUTDB_FILE));
    }
    // Comes last because the rule reads the database type just chosen.
    PageClassicRule(pc, fields, controls);
}
} // namespace

// RunOutputDatabaseOptions copies back just the names in this list and in LegacyTableFlagNames. An
// option added to the dialog but not here would be lost when the dialog closes.
const std::vector<const char*>& OutputDatabaseOptionNames()
{
    static const std::vector<const char*> names = {"OutputMpsDatabaseTables", "SolutionTrackingDatabaseTables",
                                                   "AlternateDatabaseCols",   "CompactDatabase",
                                                   "CreateIndexes",           "CreateReportWriterQueriesOn",
                                                   "UniversalIdsOn",          "UseOldOutputDatabaseFormatOn",
                                                   "CreateCubeForSqlServer"};
    return names;
}

// The classic rule switches these flags together, and both the page and the dialog carry them as
// hidden fields.
const std::vector<const char*>& LegacyTableFlagNames()
{
    static const std::vector<const char*> names = {
        "CreateQRCASE",   "CreateQRDAYDEM", "CreateQRDAYSUP", "CreateQRLINKS",  "CreateQRMODELS",
        "CreateQRPERIOD", "CreateQRPRIMLC", "CreateQRPRIMLR", "CreateQRSETTNG", "CreateQRTABLES",
        "CreateRWRECIPE", "CreateRWSDSUM",  "CreateRWSTRMID", "CreateRWUNITID", "CreateRWUNITOP"};
    return names;
}

// Works in three steps whose order matters: switch the classic format off where it is not allowed,
// derive the legacy flags from it, then force the period tables on. With an Access database,
// classic "1" and the four flags false, all 15 legacy flags become "1"; with a server, classic and
// all 15 become "0".
void ApplyClassicFormatRule(PropertyValues& v, bool qlav, bool extendedTags, bool fromDatabase, bool periodicSchedule)
{
    if (extendedTags || fromDatabase || IsSqlServer(ValueText(v, "DatabaseOutputFormat")))
        v["UseOldOutputDatabaseFormatOn"] = "0";
    // With qlav the legacy flags go to "0", but the classic option itself is left as it is; the
    // options dialog clears it separately.
    const CString classic = qlav ? CString("0") : (IsOn(v, "UseOldOutputDatabaseFormatOn") ? "1" : "0");
    for (const char* name : LegacyTableFlagNames())
        v[name] = classic;
    // Has to follow the loop, which would otherwise overwrite these three flags.
    if (periodicSchedule)
        v["CreateQRPERIOD"] = v["CreateQRPRIMLC"] = v["CreateQRPRIMLR"] = "1";
}

// Both c.settings and c.model are used without a check and must be set. The callbacks run after
// this function returns, so they capture copies and the settings pointer, not c or the local page.
PropertySheetPage MakeOutputDatabasePage(const SettingsSheetContext& c)
{
    PageContext pc;
    pc.qlav = c.settings->m_UseQlavOn.GetValue() != 0;
    pc.extendedTags = c.settings->m_UseExtendedTagsOn.GetValue() != 0;
    pc.fromDatabase = c.openFromDatabase;
    pc.periodicSchedule = c.openPeriodicSchedule;
    pc.fromExecutionDialog = c.fromExecutionDialog;
    pc.settings = c.settings;
    pc.modelFolder = c.model->GetModelDirectory();

    PropertyField type = KindField(IDC_OUTDB_TYPE, "DatabaseOutputFormat", FieldKind::TextList, "Database Type:");
    type.choices = {OUTDB_ACCESS, OUTDB_SQL_SERVER};
    type.listCount = 2;
    type.listFallback = 0;
    type.defaultValue = DefaultSettingText("DatabaseOutputFormat");
    PropertyField connectionType =
        KindField(IDC_OUTDB_CONNECTION_TYPE, "DatabaseOutputConnectionType", FieldKind::TextList, "Connection Type:");
    // The user cannot pick from this list, as the control is disabled below. The page selects
    // Res(1877) for a server and Res(10007) otherwise.
    connectionType.choices = {Res(10007), Res(1875), Res(1876), Res(1877)};
    connectionType.listCount = 4;
    connectionType.listFallback = 0;
    connectionType.keepOnDefaults = true;
    PropertyField connection = SettingText(IDC_OUTDB_CONNECTION, "DatabaseOutputConnection", "Connection String:");
    // Masked because the connection string can contain the password, which BuildConnectionString
    // writes as PWD.
    connection.masked = true;
    connection.keepOnDefaults = true;
    PropertyField shared =
        SettingText(IDC_OUTDB_SHARED_DIR, "DatabaseSharedDir", "Alternate Output Database Directory:", 256);
    shared.browseId = IDC_OUTDB_BROWSE_SHARED_DIR;
    shared.browseTitle = Res(886);
    PropertyField file = SettingText(IDC_OUTDB_FILE, "DatabaseOutputFile", "Output File:", 256);
    CModelSettingValues* settings = c.settings;
    // Holds the settings pointer, so the settings must still exist whenever a file name is
    // normalized.
    file.normalize = [settings](const CString& text) { return settings->MakeResultsFileName(text); };
    PropertyField version = TextField(IDC_OUTDB_VERSION, OUTDB_ACCESS_FORMAT, "Version:");
    version.keepOnDefaults = true;

    PropertySheetPage page;
    page.caption = "Output Database";
    page.defaultsId = 15003;
    page.fields = {
        type,       connectionType,
        connection, SettingCheck(IDC_OUTDB_ACCESS_ALSO, "CreateAccessDbAlso", "Output to Access Database Also:"),
        shared,     file,
        version};
    const FieldTable hidden = HiddenFields();
    // Hidden fields are added to the page's own table so that their values are kept with the
    // visible ones and the options dialog has somewhere to put its results.
    page.fields.insert(page.fields.end(), hidden.begin(), hidden.end());

    // Opened from the execution dialog, the page can be read but not changed.
    const bool editable = !c.fromExecutionDialog;
    auto sql = [](const ControlValues& v) { return IsSqlServer(ControlText(v, IDC_OUTDB_TYPE)); };
    // An Access file is written for an Access database, or for a server with the copy ticked; only
    // then do the directory and file name matter.
    auto fileEnabled = [sql](const ControlValues& v) { return !sql(v) || IsControlChecked(v, IDC_OUTDB_ACCESS_ALSO); };
    for (PropertyField& f : page.fields)
    {
        // Hidden fields fall to the default case and get no condition.
        switch (f.controlId)
        {
        case IDC_OUTDB_TYPE: f.enabled = [editable](const ControlValues&) { return editable; }; break;
        case IDC_OUTDB_CONNECTION_TYPE:
        case IDC_OUTDB_VERSION: f.enabled = [](const ControlValues&) { return false; }; break;
        case IDC_OUTDB_CONNECTION:
        case IDC_OUTDB_ACCESS_ALSO:
            f.enabled = [editable, sql](const ControlValues& v) { return editable && sql(v); };
            break;
        case IDC_OUTDB_SHARED_DIR:
        case IDC_OUTDB_FILE:
            f.enabled = [editable, fileEnabled](const ControlValues& v) { return editable && fileEnabled(v); };
            break;
        default: break;
        }
    }
    page.defaultsEnabled = [editable](const ControlValues&) { return editable; };

    // Copied only after the hidden fields and the conditions are in place; the callbacks need the
    // full table to translate names and ids.
    const FieldTable fields = page.fields;
    // Opened, the page shows the model's values: the rules that follow a
    // change of the database type (the Access copy, the file name, the
    // classic tables) act when the type changes, not on what was stored.
    page.onInit = [](ControlValues& v)
    { v[IDC_OUTDB_CONNECTION_TYPE] = IsSqlServer(ControlText(v, IDC_OUTDB_TYPE)) ? Res(1877) : Res(10007); };
    // Only the type has dependent values, so changes of other controls start no rule.
    page.onChange = [pc, fields](UINT id, ControlValues& v)
    {
        if (id == IDC_OUTDB_TYPE)
            OnDatabaseTypeChange(pc, fields, v);
    };
    // Defaults can change the database type, so the values that depend on it are worked out again.
    page.onDefaults = [pc, fields](ControlValues& v) { OnDatabaseTypeChange(pc, fields, v); };
    page.validate = [fields](const ControlValues& v)
    {
        std::vector<FieldError> errors = Validate(fields, v);
        // The connection is checked only when the fields themselves are valid, so its warning does
        // not come on top of other errors. An Access database may leave the string empty.
        if (errors.empty() && IsSqlServer(ControlText(v, IDC_OUTDB_TYPE)) &&
            ControlText(v, IDC_OUTDB_CONNECTION).IsEmpty())
        {
            ShowWarningId(1938);
            errors.push_back({IDC_OUTDB_CONNECTION, 1938, CString()});
        }
        return errors;
    };

    PageButton build;
    build.controlId = IDC_OUTDB_BUILD_CONNECTION;
    build.caption = "&...";
    build.enabled = [editable, sql](const ControlValues& v) { return editable && sql(v); };
    const CString folder = pc.modelFolder;
    build.onClick = [folder](ControlValues& v)
    {
        CString text = ControlText(v, IDC_OUTDB_CONNECTION);
        // The control changes only when the editor was confirmed with a non-empty text; otherwise
        // the old connection stays.
        if (EditConnectionString(text, OutputAccessFilePath(v, folder)) && !text.IsEmpty())
            v[IDC_OUTDB_CONNECTION] = text;
    };
    PageButton options;
    options.controlId = IDC_OUTDB_OPTIONS;
    options.caption = "Options";
    options.enabled = [editable](const ControlValues&) { return editable; };
    options.onClick = [pc, fields](ControlValues& v)
    {
        // The dialog works on a copy keyed by name. If it is cancelled the copy is dropped and the
        // page is unchanged.
        PropertyValues values = ByName(fields, v);
        values["DatabaseOutputFormat"] = ControlText(v, IDC_OUTDB_TYPE);
        values["CreateAccessDbAlso"] = ControlText(v, IDC_OUTDB_ACCESS_ALSO);
        OutputDatabaseOptionsInput in;
        in.qlav = pc.qlav;
        in.extendedTags = pc.extendedTags;
        in.fromDatabase = pc.fromDatabase;
        in.periodicSchedule = pc.periodicSchedule;
        if (RunOutputDatabaseOptions(values, in))
            FromNames(fields, values, v);
    };
    page.buttons = {build, options};
    return page;
}

// --- The Output Database Options dialog.

PropertySheetRun MakeOutputDatabaseOptionsRun(const PropertyValues& values, const OutputDatabaseOptionsInput& in)
{
    const CString type = ValueText(values, "DatabaseOutputFormat");
    const bool access = type == OUTDB_ACCESS;
    const bool sql = IsSqlServer(type);
    const bool copy = ValueText(values, "CreateAccessDbAlso") == "1";
    // True when a file in Access format results. For a server without the copy it is false, which
    // disables the four options that depend on such a file, while the cube option is enabled.
    const bool accessFile = access || (sql && copy);
    // Turns a fixed answer into the callback form the fields expect. The type cannot change while
    // this dialog is open, so one evaluation is enough.
    auto on = [](bool enabled) { return [enabled](const ControlValues&) { return enabled; }; };

    PropertySheetPage page;
    page.caption = "Output Database Options";
    page.defaultsId = 15003;
    page.fields = {
        SettingCheck(1304, "OutputMpsDatabaseTables", "Output MpsB&cd Database Data"),
        SettingCheck(IDC_OUTOPT_SOLUTION_TRACKING, "SolutionTrackingDatabaseTables",
                     "&Output Solution Tracking Database Data"),
        SettingCheck(1307, "UniversalIdsOn", "Uni&versal Streams IDs"),
        SettingCheck(1212, "AlternateDatabaseCols", "&Use QR_ Col Names (Must be off for Data Assistants)"),
        SettingCheck(1272, "CompactDatabase", "&Compact Database"),
        SettingCheck(1274, "CreateIndexes", "Create &Indexes"),
        SettingCheck(1275, "CreateReportWriterQueriesOn", "Create &Report Writer Queries"),
        SettingCheck(1422, "CreateCubeForSqlServer", "Create Cube (Sql Server Only)"),
        SettingCheck(IDC_OUTOPT_CLASSIC, "UseOldOutputDatabaseFormatOn", "Use &Classic Output Database Format")};
    // The flags get 30101 to 30115, clear of the page's hidden ids.
    UINT id = kHiddenBase + 100;
    for (const char* name : LegacyTableFlagNames())
    {
        PropertyField f = SettingCheck(++id, name, name);
        f.hidden = true;
        f.keepOnDefaults = true;
        page.fields.push_back(f);
    }
    // The first three are the conditions under which ApplyClassicFormatRule clears the classic
    // option; with qlav the rule below clears it. Locking the box keeps the user from ticking what
    // would be reset.
    const bool classicLocked = in.extendedTags || in.fromDatabase || sql || in.qlav;
    for (PropertyField& f : page.fields)
    {
        switch (f.controlId)
        {
        case 1304:
        case 1307: f.enabled = on(access || sql); break;
        case IDC_OUTOPT_SOLUTION_TRACKING: f.enabled = on((access || sql) && !in.qlav); break;
        case 1212:
        case 1272:
        case 1274:
        case 1275: f.enabled = on(accessFile); break;
        case 1422: f.enabled = on(sql); break;
        case IDC_OUTOPT_CLASSIC:
            f.enabled = on(!classicLocked);
            f.keepOnDefaults = in.qlav;
            break;
        default: break;
        }
    }
    const FieldTable fields = page.fields;
    // Brings the dialog into a consistent state when it opens, after defaults, and when the
    // classic box changes. The type is captured because the dialog has no control for it.
    auto rule = [fields, in, type](ControlValues& v)
    {
        if (in.qlav)
            v[IDC_OUTOPT_SOLUTION_TRACKING] = "0";
        PropertyValues byName = ByName(fields, v);
        byName["DatabaseOutputFormat"] = type;
        // Cleared here because ApplyClassicFormatRule does not touch the classic option on account
        // of qlav.
        if (in.qlav)
            byName["UseOldOutputDatabaseFormatOn"] = "0";
        ApplyClassicFormatRule(byName, in.qlav, in.extendedTags, in.fromDatabase, in.periodicSchedule);
        // The classic box is a visible field, which FromNames skips, so it has to be set by hand.
        v[IDC_OUTOPT_CLASSIC] = byName["UseOldOutputDatabaseFormatOn"];
        FromNames(fields, byName, v);
    };
    page.onInit = rule;
    page.onDefaults = rule;
    page.onChange = [rule](UINT id, ControlValues& v)
    {
        // No other box feeds the rule, so ticking one does not run it.
        if (id == IDC_OUTOPT_CLASSIC)
            rule(v);
    };
    PageButton help;
    help.controlId = IDC_OUTOPT_HELP;
    help.caption = "&Help";
    help.onClick = [](ControlValues&) { ShowHtmlHelpTopic("HIDD_OUTPUT_DATABASE"); };
    page.buttons = {help};

    PropertySheetRun run;
    run.title = "Output Database Options";
    run.sheetId = IDD_OUTPUT_DATABASE_OPTIONS;
    run.pages = {page};
    // Starts from all of the caller's values, including those the dialog has no field for.
    run.values = values;
    return run;
}

bool RunOutputDatabaseOptions(PropertyValues& values, const OutputDatabaseOptionsInput& in)
{
    PropertySheetRun run = MakeOutputDatabaseOptionsRun(values, in);
    // On cancel the caller's values are left untouched.
    if (!RunPropertySheet(run))
        return false;
    // Only option and flag names are copied, so the database type and the Access copy flag that
    // were passed in stay the caller's.
    for (const std::vector<const char*>* names : {&OutputDatabaseOptionNames(), &LegacyTableFlagNames()})
        for (const char* name : *names)
            values[name] = ValueText(run.values, name);
    return true;
}

// --- The connection dialog.

ConnectionFields ParseConnectionFields(const CString& connection)
{
    // Six items are taken over. Anything else in the string is not kept, and a string rebuilt by
    // BuildConnectionString will not contain it.
    const CStoreConnectItems items = CStoreConnectItems::Parse(connection);
    ConnectionFields f;
    f.host = items.host;
    f.port = items.port;
    f.database = items.database;
    f.user = items.user;
    f.password = items.password;
    f.driver = items.driver;
    return f;
}

CString BuildConnectionString(const ConnectionFields& f)
{
    CDbConnectParts parts = {{"Driver", f.driver}, {"Server", f.host}};
    // An empty port is left out altogether; the other items are added even when empty.
    if (!f.port.IsEmpty())
        parts.push_back({"Port", f.port});
    parts.push_back({"Database", f.database});
    parts.push_back({"UID", f.user});
    parts.push_back({"PWD", f.password});
    return BuildConnectString(parts);
}

// Reads the section names of the ODBC driver file. The file in the ODBCSYSINI folder is tried
// before the one in /etc, and the search ends at the first file that yields a match. A missing
// file gives no lines and is passed over.
std::vector<CString> ListPostgresDrivers()
{
    std::vector<CString> drivers;
    std::vector<std::string> files;
    if (const char* sysconf = std::getenv("ODBCSYSINI"))
        files.push_back(std::string(sysconf) + "/odbcinst.ini");
    files.push_back("/etc/odbcinst.ini");
    for (const std::string& path : files)
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
        {
            // A usable section line has at least three characters, such as "[x]", starts with a
            // bracket and has a closing one.
            if (line.size() < 3 || line.front() != '[' || line.find(']') == std::string::npos)
                continue;
            // For "[PostgreSQL ANSI]" the closing bracket is at index 16, so 15 characters are
            // taken from index 1: "PostgreSQL ANSI".
            const std::string name = line.substr(1, line.find(']') - 1);
            CString text(name.c_str());
            CString upper = text;
            upper.MakeUpper();
            // Compared in capitals so that case does not matter; the name is kept as spelled in
            // the file, since the connection string has to name the driver.
            if (upper.Find("POSTGRES") >= 0)
                drivers.push_back(text);
        }
        if (!drivers.empty())
            break;
    }
    return drivers;
}

// Starting values for a new connection. Database and user are not filled in, and a fixed driver
// name is used when no installed one is found.
ConnectionFields NewConnectionFields()
{
    ConnectionFields f;
    f.host = "localhost";
    f.port = "5432";
    const std::vector<CString> drivers = ListPostgresDrivers();
    f.driver = drivers.empty() ? CString("PostgreSQL ANSI") : drivers.front();
    f.password = GetProgramOptions().ConnectionTemplatePassword;
    return f;
}

// Opens and closes a connection to try the fields out. The outcome is told in message in both
// cases, and a database exception becomes a false result instead of reaching the caller.
bool TestServerConnection(const ConnectionFields& f, CString& message, int timeoutSeconds)
{
    CStoreConnectItems items;
    items.host = f.host;
    items.port = f.port;
    items.database = f.database;
    items.user = f.user;
    items.password = f.password;
    items.driver = f.driver;
    // Shows the usual host and port where the fields are empty, and leaves the password out
    // because this text ends up in the message.
    const CString where = "host " + (f.host.IsEmpty() ? CString("localhost") : f.host) + ", port " +
                          (f.port.IsEmpty() ? CString("5432") : f.port) + ", user " + f.user;
    try
    {
        CDbConnection db;
        db.OpenOdbc(items.OdbcString(), true, where, timeoutSeconds);
        db.Close();
        message = "The connection to " + items.Describe() + " (user " + f.user + ") succeeded.";
        return true;
    }
    catch (CDbException* e)
    {
        // The text is copied before Delete, after which the exception object may no longer be
        // used.
        CString detail = e->m_strError;
        e->Delete();
        // The driver's error text may repeat parts of the connection string, so the password is
        // replaced before the text is shown.
        if (!f.password.IsEmpty())
            detail.Replace(f.password, "*****");
        message = "The connection to database \"" + f.database + "\" failed (" + where + "):\n" + detail;
        return false;
    }
}

// The counterpart for a database file: success or failure is put into message and no database
// exception leaves the function.
bool TestOutputFile(const CString& path, CString& message)
{
    try
    {
        CDbConnection db;
        db.OpenFile(path, true);
        db.Close();
        message = "The output database " + path + " opened.";
        return true;
    }
    catch (CDbException* e)
    {
        // Built before Delete, because it reads the text inside the exception.
        message = "The output database " + path + " cannot be opened:\n" + e->m_strError;
        e->Delete();
        return false;
    }
}

namespace
{
// Empty until SetConnectionDialogHook is called; EditConnectionString tests for that before
// calling it.
ConnectionDialogHook& Hook()
{
    static ConnectionDialogHook hook;
    return hook;
}
} // namespace

void SetConnectionDialogHook(ConnectionDialogHook hook)
{
    Hook() = std::move(hook);
}

// Without a hook it warns, returns false and leaves the connection as it was. Otherwise the hook
// edits the string in place and its result is passed on.
bool EditConnectionString(CString& connection, const CString& accessFile)
{
    if (!Hook())
    {
        ShowWarning(FormatNotAvailableWithoutWindow("The connection dialog of a server results database",
                                                    "editing the connection"));
        return false;
    }
    return Hook()(connection, accessFile);
}

CString OutputAccessFilePath(const ControlValues& v, const CString& modelFolder)
{
    // A server without the Access copy writes no such file, and an empty path tells the caller so.
    if (IsSqlServer(ControlText(v, IDC_OUTDB_TYPE)) && !IsControlChecked(v, IDC_OUTDB_ACCESS_ALSO))
        return CString();
    // Trimmed, so a directory of blanks counts as none and the file goes to the model folder.
    const CString shared = ControlText(v, IDC_OUTDB_SHARED_DIR).Trim();
    return JoinPath(shared.IsEmpty() ? modelFolder : shared, ControlText(v, IDC_OUTDB_FILE));
}
