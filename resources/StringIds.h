// Named string ids of the program's string table.
// Ids without a name here are used by number where they are needed.
#pragma once

#include "platform/afx/Types.h"

constexpr UINT IDS_NO_MODEL = 1;           // "(No Model)"
constexpr UINT IDS_EXECUTION_ABORTED = 35; // "Execution aborted"
constexpr UINT IDS_FILE_MAINTAINED_BY_QUOR = 66;
// The pass report of a scheduling run.
constexpr UINT IDS_SX_INTRAPERIOD_VIOLATIONS = 273; // "Intraperiod Violations:"
constexpr UINT IDS_SX_INTRAPERIOD_FEASIBLE = 276;   // "IntraPeriod Feasible"
constexpr UINT IDS_ERROR_UPDATING_FILE = 279;       // "Error updating file %1"
constexpr UINT IDS_SX_PASS = 358;                   // "Pass"
constexpr UINT IDS_SX_MIP_SKIPPED = 411;            // "MIP skipped because of identical previous solutions"
constexpr UINT IDS_ARCHIVE_FILE_EXISTS = 401;       // "The archive file %1 already exists. ..."
constexpr UINT IDS_UNABLE_TO_WRITE_FILE = 420;      // "Unable to open or write to %1"

constexpr UINT IDS_UNABLE_TO_OPEN_FILE = 2510; // "Unable to open file %1"

constexpr UINT IDS_ERROR = 10001;   // caption of warnings: "Error"
constexpr UINT IDS_WARNING = 10012; // default caption of notices: "Warning"

// Texts of the file error causes 0 to 14 ("%1" is the file name).
constexpr UINT IDS_FILEERROR_NONE = 10281;
constexpr UINT IDS_FILEERROR_GENERIC = 10282;
constexpr UINT IDS_FILEERROR_FILENOTFOUND = 10283;
constexpr UINT IDS_FILEERROR_BADPATH = 10284;
constexpr UINT IDS_FILEERROR_TOOMANYOPENFILES = 10285;
constexpr UINT IDS_FILEERROR_ACCESSDENIED = 10286;
constexpr UINT IDS_FILEERROR_INVALIDFILE = 10287;
constexpr UINT IDS_FILEERROR_REMOVECURRENTDIR = 10288;
constexpr UINT IDS_FILEERROR_DIRECTORYFULL = 10289;
constexpr UINT IDS_FILEERROR_BADSEEK = 10290;
constexpr UINT IDS_FILEERROR_HARDIO = 10291;
constexpr UINT IDS_FILEERROR_SHARINGVIOLATION = 10292;
constexpr UINT IDS_FILEERROR_LOCKVIOLATION = 10293;
constexpr UINT IDS_FILEERROR_DISKFULL = 10294;
constexpr UINT IDS_FILEERROR_ENDOFFILE = 10295;

constexpr UINT IDS_YES = 10296;
constexpr UINT IDS_NO = 10297;

// Messages of the table readers and writers (worksheets, databases, ODBC).
constexpr UINT IDS_TBL_NOTHING_TO_DELETE = 10061; // "Warning -- No Matching Values Found For Deletion."
constexpr UINT IDS_TBL_FORMATTED_COLUMN = 10074;  // " formatted column"
constexpr UINT IDS_TBL_TABLE_MARKER = 10076;
constexpr UINT IDS_TBL_SHEET_NOT_FOUND = 10077;
constexpr UINT IDS_TBL_APPEND_SHEET_HINT = 10079;
constexpr UINT IDS_TBL_FREE_STATEMENT_FAILED = 10091;  // "Can Not Free SQL Statement."
constexpr UINT IDS_TBL_EXTRACT_COLUMN_MISSING = 10092; // "Can Not Find Extract Column."
constexpr UINT IDS_TBL_BINARY_FETCH_FAILED = 10100;    // "SQL BINARY Data Fetch Failed."
constexpr UINT IDS_TBL_UNKNOWN_SQL_TYPE = 10104;       // "Unknown SQL Data Type Encountered."
constexpr UINT IDS_TBL_SOURCE_KEY_UNMATCHED = 10106;   // "No Match for Source Key Value."
constexpr UINT IDS_TBL_NO_DATA_FOR_CELL = 10107;       // "No Data Available To Put Into Cell."
constexpr UINT IDS_TBL_TARGET_KEY_UNMATCHED = 10108;   // "No Match for Target Key Value."
constexpr UINT IDS_TBL_RESULT_COLUMN_MISSING = 10109;  // "Can Not Find Result Column."
constexpr UINT IDS_TBL_DATA_TYPE_UNSUPPORTED = 10110;  // "Data Type Not Yet Supported."
constexpr UINT IDS_TBL_KEY_COUNT_MISMATCH = 10111; // "The number of Key Fields does not match the number of Key Va..."
constexpr UINT IDS_TBL_BAD_KEY_FIELDS = 10112;     // "Key Fields are incorrectly specified."
constexpr UINT IDS_TBL_BAD_KEY_VALUES = 10113;     // "Key Values are incorrectly specified."
constexpr UINT IDS_TBL_SOURCE_TARGET_KEYS_MISMATCH =
    10114; // "Number of Source And Target Key Fields and/or Values Do Not ..."
constexpr UINT IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH =
    10115; // "Number of Extract Columns does not match number of Result Co..."
constexpr UINT IDS_TBL_SOME_SOURCE_KEYS_UNMATCHED = 10116;  // "No Match for Some Source Key Values."
constexpr UINT IDS_TBL_NAMED_RESULT_COLUMN_MISSING = 10122; // "Can Not Find Result Column [%1]."
constexpr UINT IDS_ODBC_GET_TYPE_INFO_FAILED = 10130;       // "ODBC SQLGetTypeInfo Level 1 Function Failed."
constexpr UINT IDS_ODBC_GET_INFO_FAILED = 10133;            // "ODBC SQLGetInfo Level 1 Function Failed."
constexpr UINT IDS_ODBC_NO_DELIMITED_IDENTIFIERS =
    10134;                                        // "Warning:  Database does not support delimited identifiers.  ..."
constexpr UINT IDS_ODBC_ALLOC_ENV_FAILED = 10141; // "ODBC call to SQLAllocEnv failed."
constexpr UINT IDS_ODBC_CHECK_DRIVERS = 10142;    // "Make sure that ODBC drivers are available and properly confi..."
constexpr UINT IDS_ODBC_ALLOC_CONNECT_FAILED = 10143; // "ODBC call to SQLAllocConnect failed."
constexpr UINT IDS_ODBC_SET_TIMEOUT_FAILED = 10144; // "ODBC call to SQLSetConnectOption function to set SQL connect..."
constexpr UINT IDS_ODBC_CONNECT_FAILED = 10145;     // "Failed to connect to ODBC data source."
constexpr UINT IDS_ODBC_CONNECTION_PARAMETERS = 10146; // "The following SQL connection parameters were used:"
constexpr UINT IDS_TBL_COLUMN_ADDED = 10147;           // "[%1] column added to Target Table."
constexpr UINT IDS_TBL_NO_RECORDS = 10149;             // "No records found (internal program errror)."
constexpr UINT IDS_ODBC_ALLOC_STMT_FAILED = 10153;     // "ODBC SQLAllocStmt failed."
constexpr UINT IDS_ODBC_FREE_STMT_FAILED = 10154;      // "ODBC SQLFreeStmt function failed."
constexpr UINT IDS_ODBC_DISCONNECT_FAILED = 10155; // "ODBC SQLDisconnect function failed.  This error will normall..."
constexpr UINT IDS_ODBC_FREE_CONNECT_FAILED = 10156;   // "ODBC SQLFreeConnect function failed."
constexpr UINT IDS_ODBC_FREE_ENV_FAILED = 10157;       // "ODBC SqlFreeEnv function failed."
constexpr UINT IDS_ODBC_TABLE_CREATED = 10200;         // "ODBC Table Created: "
constexpr UINT IDS_ODBC_CREATE_TABLE_FAILED = 10201;   // "ODBC CreateTable Failed."
constexpr UINT IDS_ODBC_INSERT_FAILED = 10203;         // "ODBC Insert Failed.  Unable to add row to table."
constexpr UINT IDS_TBL_FIRST_DATA_ROW_MISSING = 10206; // "Unable to find first data row in table."
constexpr UINT IDS_TBL_BAD_COLUMN_NAME_CELL =
    10207; // "Warning -- Empty or Bad Column Name cell encountered in Row,..."
constexpr UINT IDS_TBL_FURTHER_COLUMNS_IGNORED = 10208; // "Warning -- All further columns will be ignored."
constexpr UINT IDS_ODBC_UPDATE_FAILED = 10209;          // "ODBC Update Failed.  Unable to change value(s) in  table."
constexpr UINT IDS_TBL_COLUMN_ADDITION_FAILED = 10213;  // "Column Addition Failed."
constexpr UINT IDS_TBL_SOURCE_NOT_UPDATED = 10214;      // "Unable to update existing data source."
constexpr UINT IDS_TBL_SOURCE_VALUES_NOT_UPDATED =
    10216;                                         // "Unable to update existing data source with specified values...."
constexpr UINT IDS_TBL_SQL_TYPE_NOT_FOUND = 10217; // "Find SQL type failed."
constexpr UINT IDS_ODBC_COLUMNS_FAILED = 10221;    // "ODBC SQLColumns Level 1 Function Failed."
constexpr UINT IDS_ODBC_REMOVE_FAILED = 10223;     // "ODBC Remove Failed.  Unable to delete row(s) in  table."
constexpr UINT IDS_ODBC_DATA_SOURCE_NAME = 10225;  // "Data Source Name: [%1]"
constexpr UINT IDS_ODBC_NO_DATA_SOURCES = 10255;   // "No ODBC Data Sources were detected."
constexpr UINT IDS_TBL_CREATED_BY = 10256;
constexpr UINT IDS_TBL_FORMATTED_TARGET_COLUMN = 10265; // " formatted column"
constexpr UINT IDS_TBL_APPEND_WITHOUT_ROW_ADDITION =
    10266; // "The APPEND option is invalid when ROW ADDITION has been set ..."
constexpr UINT IDS_TBL_SOME_TARGET_KEYS_UNMATCHED = 10267; // "No Match for Some Target Key Values."
constexpr UINT IDS_TBL_COLUMN_NOT_IN_TABLE = 10268;
constexpr UINT IDS_ODBC_DATA_SOURCE_LIST_FAILED =
    10280;                                          // "An ODBC error occurred while trying to retrieve ODBC Data So..."
constexpr UINT IDS_TBL_DATABASE_NOT_OPENED = 10314; // "Unable to open database [%1]"
constexpr UINT IDS_TBL_TABLE_NOT_OPENED = 10315;    // "Unable to open table [%1]"
constexpr UINT IDS_TBL_COLUMN_INFO_FAILED = 10316;  // "An error occurred while trying to retrieve column informatio..."
constexpr UINT IDS_TBL_UNSUPPORTED_COLUMN_SKIPPED = 10317; // " Column [%1] with unsupported data type skipped."
constexpr UINT IDS_TBL_FIELD_VALUE_FAILED = 10319; // "An error occurred while trying to retrieve a field value in ..."
constexpr UINT IDS_ODBC_USER_NAME = 10326;         // "UserName: [%1]"
constexpr UINT IDS_TBL_UPDATE_FAILED = 10328;      // "Update failed."
constexpr UINT IDS_TBL_VALUES_KEY_COLUMN_MISSING =
    10329; // "[%1] column must exist when using the \"VALUES\" option with..."
constexpr UINT IDS_TBL_EMPTY_KEY_ROW_SKIPPED = 10331;
constexpr UINT IDS_TBL_BAD_DATE_CELL = 10332;
constexpr UINT IDS_TBL_NO_MATCH_FOR = 10333; // "No match for:"
constexpr UINT IDS_TBL_KEY_VALUE_ADDED = 10334;
constexpr UINT IDS_TBL_DELETE_RECORD_FAILED =
    10345; // "An error occurred while trying to delete a record in table %..."
constexpr UINT IDS_TBL_INSERT_RECORD_FAILED =
    10346; // "An error occurred while trying to insert a record into table..."
constexpr UINT IDS_TBL_UPDATE_RECORD_FAILED =
    10347;                                          // "An error occurred while trying to update a record in table %..."
constexpr UINT IDS_TBL_DROP_TABLE_FAILED = 10348;   // "An error occurred while trying to drop table %1."
constexpr UINT IDS_TBL_CREATE_TABLE_FAILED = 10349; // "An error occurred while trying to create table %1."
constexpr UINT IDS_TBL_ADD_COLUMN_FAILED = 10350;   // "An error occurred while trying to add column %2 to table %1."

// Generate Global Model Tables and Multiple Model Execution.
constexpr UINT IDS_SELECT_A_MODEL = 181;              // "Select a Model"
constexpr UINT IDS_MODEL_ALREADY_SELECTED = 182;      // "Model %1 has already been selected."
constexpr UINT IDS_UNABLE_TO_CREATE_TABLE = 733;      // "Unable to create table %1 ..."
constexpr UINT IDS_GLOBAL_TABLES_SUCCEEDED = 914;     // "Generate Global Model tables succeeded. ..."
constexpr UINT IDS_GLOBAL_TABLES_FAILED = 915;        // "Generate Global Model tables failed."
constexpr UINT IDS_EXISTING_TABLE_UNREADABLE = 10262; // "Unable to retrieve data from existing table"

// Text viewer status texts.
constexpr UINT IDS_TXT_PAGE_LINE_COL = 7070; // "Pg %1, Ln %2, Col %3"
constexpr UINT IDS_TXT_LINE_COL = 7071;      // "Ln %1, Col %2"
constexpr UINT IDS_TXT_NOT_FOUND = 7072;     // "The string '%1' was not found."
constexpr UINT IDS_TXT_BANNER = 7073;
constexpr UINT IDS_TXT_CONTENTS = 7074;
constexpr UINT IDS_TXT_PASSED_START = 7075;
constexpr UINT IDS_TXT_PASSED_END = 7076;

// Framework ids.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345; // "For Help, press F1"
constexpr UINT AFX_IDS_SCCLOSE = 61190;
constexpr UINT AFX_IDS_PREVIEW_CLOSE = 61445;
