// The model settings' Output Database page (where a model's results go: an
// Access file or a server, its connection string, an Access copy, the
// output file and folder), the Output Database Options dialog of its
// "Options" button, and the connection dialog of its "..." button: the
// server's host, port, database, user and password with a PostgreSQL driver,
// written as an escaped connection string and tested on the server or on
// the file the page writes to.
#pragma once

#include "ui/settings/SettingsFramework.h"

#include <functional>

constexpr UINT IDC_OUTDB_TYPE = 1169;
constexpr UINT IDC_OUTDB_CONNECTION_TYPE = 1170;
constexpr UINT IDC_OUTDB_CONNECTION = 1846;
constexpr UINT IDC_OUTDB_BUILD_CONNECTION = 1069;
constexpr UINT IDC_OUTDB_ACCESS_ALSO = 1422;
constexpr UINT IDC_OUTDB_SHARED_DIR = 1065;
constexpr UINT IDC_OUTDB_BROWSE_SHARED_DIR = 1066;
constexpr UINT IDC_OUTDB_FILE = 1145;
constexpr UINT IDC_OUTDB_VERSION = 1171;
constexpr UINT IDC_OUTDB_OPTIONS = 15004;
constexpr UINT IDD_OUTPUT_DATABASE_OPTIONS = 1868;
constexpr UINT IDC_OUTOPT_CLASSIC = 1218;
constexpr UINT IDC_OUTOPT_SOLUTION_TRACKING = 1305;
constexpr UINT IDC_OUTOPT_HELP = 57670;

constexpr const char* OUTDB_ACCESS = "Access";
constexpr const char* OUTDB_SQL_SERVER = "SQL Server";
// The program's Access format, shown read-only on the page.
constexpr const char* OUTDB_ACCESS_FORMAT = "@AccessFormat";

// The nine output options and the fifteen legacy table flags, in order.
const std::vector<const char*>& OutputDatabaseOptionNames();
const std::vector<const char*>& LegacyTableFlagNames();

PropertySheetPage MakeOutputDatabasePage(const SettingsSheetContext& c);

// The classic-format rule on the page's values: UseOldOutputDatabaseFormatOn
// off for extended tags, a model database or a server output; the legacy
// table flags follow it (all off with UseQlavOn), the three periodic
// scheduling flags on for a periodic scheduling model.
void ApplyClassicFormatRule(PropertyValues& values, bool qlav, bool extendedTags, bool fromDatabase,
                            bool periodicSchedule);

// The Output Database Options dialog over the values (the database type,
// the Access copy, the nine options and the legacy flags); after OK the
// nine options and the legacy flags are taken back. FALSE after Cancel.
struct OutputDatabaseOptionsInput
{
    bool qlav = false;
    bool extendedTags = false;
    bool fromDatabase = false;
    bool periodicSchedule = false;
};
PropertySheetRun MakeOutputDatabaseOptionsRun(const PropertyValues& values, const OutputDatabaseOptionsInput& in);
bool RunOutputDatabaseOptions(PropertyValues& values, const OutputDatabaseOptionsInput& in);

// --- The connection dialog.

struct ConnectionFields
{
    CString host;
    CString port;
    CString database;
    CString user;
    CString password;
    CString driver;
};
// The fields of a connection string (the results store's reading of it).
ConnectionFields ParseConnectionFields(const CString& connection);
// The connection string of the fields, every value escaped.
CString BuildConnectionString(const ConnectionFields& fields);
// The PostgreSQL drivers unixODBC lists (odbcinst.ini sections naming PostgreSQL).
std::vector<CString> ListPostgresDrivers();
// The fields a new connection starts from: the default port, the first
// PostgreSQL driver and the template password of the program options.
ConnectionFields NewConnectionFields();

// What the connection's Test opens: the server of the connection string
// (failure names host, port and user, never the password), or the SQLite
// file of an Access output. TRUE when it opened; message says what happened.
bool TestServerConnection(const ConnectionFields& fields, CString& message, int timeoutSeconds = 10);
bool TestOutputFile(const CString& path, CString& message);

// The connection dialog, installed by the desktop: edits the connection
// string; its Test also opens the Access file the page writes (empty: none).
// FALSE after Cancel. Without one the "..." button says the dialog is not
// available.
using ConnectionDialogHook = std::function<bool(CString& connection, const CString& accessFile)>;
void SetConnectionDialogHook(ConnectionDialogHook hook);
bool EditConnectionString(CString& connection, const CString& accessFile);
// The Access file the page's controls write to: the output file in the
// alternate folder, else in the model folder; empty when no Access file is written.
CString OutputAccessFilePath(const ControlValues& controls, const CString& modelFolder);
