// The one table of the program's named string ids, with the start of each text (the texts are in
// resources/StringTable.cpp or the subsystems' blocks); each number has one name, defined only here.
#pragma once

#include "platform/afx/Types.h"

constexpr UINT IDS_NO_MODEL = 1;                 // "(No Model)"
constexpr UINT IDS_EXECUTION_ABORTED = 35;       // "Execution aborted"
constexpr UINT IDS_FILE_MAINTAINED_BY_QUOR = 66; // "This file is maintained by QUOR.  Do not modify or try to read ..."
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
constexpr UINT IDS_FILEERROR_NONE = 10281;             // "No error occurred for file %1"
constexpr UINT IDS_FILEERROR_GENERIC = 10282;          // "An unspecified file error occurred for file %1"
constexpr UINT IDS_FILEERROR_FILENOTFOUND = 10283;     // "The file %1 could not be located."
constexpr UINT IDS_FILEERROR_BADPATH = 10284;          // "All or part of the path %1 is invalid."
constexpr UINT IDS_FILEERROR_TOOMANYOPENFILES = 10285; // "The permitted number of open files was exceeded with %1"
constexpr UINT IDS_FILEERROR_ACCESSDENIED = 10286;     // "The file %1 could not be accessed."
constexpr UINT IDS_FILEERROR_INVALIDFILE = 10287;      // "There was an attempt to use an invalid file handle with %1"
constexpr UINT IDS_FILEERROR_REMOVECURRENTDIR = 10288; // "There current working directory cannot be removed with %1"
constexpr UINT IDS_FILEERROR_DIRECTORYFULL = 10289;    // "The are no more directory entries for  %1"
constexpr UINT IDS_FILEERROR_BADSEEK = 10290;          // "There was an error trying to set the file pointer for %1"
constexpr UINT IDS_FILEERROR_HARDIO = 10291;           // "There was a hardware error while using %1"
constexpr UINT IDS_FILEERROR_SHARINGVIOLATION = 10292; // "Sharing software was not loaded, or a shared region was l..."
constexpr UINT IDS_FILEERROR_LOCKVIOLATION = 10293; // "There was an attempt to lock a region that was already locke..."
constexpr UINT IDS_FILEERROR_DISKFULL = 10294;      // "The disk is full while using %1"
constexpr UINT IDS_FILEERROR_ENDOFFILE = 10295;     // "The end of file was reached for %1"

constexpr UINT IDS_YES = 10296; // "Yes"
constexpr UINT IDS_NO = 10297;  // "No"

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

// The table requests of the engine library and the run records' tables.
constexpr UINT IDS_REPORT_TABLE_NOT_OPENED = 180; // "Unable to open the table %1."
constexpr UINT IDS_MERGING_CASE_VALUES = 455;     // "Merging case values for table: %1"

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
constexpr UINT IDS_TXT_BANNER = 7073;        // "Banner"
constexpr UINT IDS_TXT_CONTENTS = 7074;      // "Table of Contents"
constexpr UINT IDS_TXT_PASSED_START = 7075;  // "Passed the start of the file"
constexpr UINT IDS_TXT_PASSED_END = 7076;    // "Passed the end of the file"

// The matrix generator, the table-load run and the advanced optimisation commands.
constexpr UINT IDS_MG_START_FAILED = 1797;          // "Unhandled exception starting the QVT matrix generator."
constexpr UINT IDS_MG_LOAD_FAILED = 1798;           // "Unhandled exception loading the model data in the QVT matrix..."
constexpr UINT IDS_MG_CASES_FAILED = 1799;          // "Unhandled exception loading the cases in the QVT matrix gene..."
constexpr UINT IDS_MG_VALIDATION_FAILED = 1800;     // "Unhandled exception performing validation in the QVT matrix ..."
constexpr UINT IDS_MG_STACKING_FAILED = 1802;       // "Unhandled exception performing case stacking in the QVT matr..."
constexpr UINT IDS_MG_INVALID_DATA = 1813;          // "There was invalid data in Excel during table loading.  Pleas..."
constexpr UINT IDS_MG_INVALID_DATA_NO_SOLVE = 2654; // "There was invalid data in Excel during table loading.  Pleas..."
constexpr UINT IDS_MG_CASE_ERRORS = 2662;           // "Error processing cases. One or more cases had generation err..."
constexpr UINT IDS_MG_VALIDATION_CANCELED = 2663;   // "User Canceled Data Validation."
constexpr UINT IDS_MG_EXECUTION_CANCELED = 2665;    // "User Canceled Model Execution."
constexpr UINT IDS_MG_TABLE_LOAD_CANCELED = 2666;   // "User Canceled Table Loading. Closing Model."
constexpr UINT IDS_TABLE_LOAD_NO_SOLVE = 2653;      // "The generate/solve did not occur due to errors in the table ..."
constexpr UINT IDS_TABLE_LOAD_NO_VALIDATION = 2655; // "The validation did not occur due to errors in the table load..."
constexpr UINT IDS_CASE_NOT_GENERATED = 62614;      // "Errors in case.  Matrix not generated."
constexpr UINT IDS_GENERATE_THE_MATRIX = 62622;     // "Please generate the matrix."
constexpr UINT IDS_MODEL_NAME_TOO_LONG = 63501;     // "Please Reduce the Length of the Model Name"
constexpr UINT IDS_RVQ_UNUSABLE = 61448;            // "The RVQ file is not found or it does not contain any usable ..."
constexpr UINT IDS_AO_REPORT_FILES = 62611;         // "AO Execution Report Files %s"
constexpr UINT IDS_AO_REPORT_GENERATING = 62612;    // "Generating AO Execution Report ..."

// The text viewer.
constexpr UINT IDS_TXT_CLIPBOARD_FAILED = 7069; // "Open of Clipboard Failed"

// The schedule checks of a run.
constexpr UINT IDS_INTRAPERIOD_INFEASIBILITIES = 277; // "IntraPeriod Infeasibilities"

// The model settings report.
constexpr UINT IDS_NON_DEFAULT_MODEL_SETTINGS = 62572; // "Non-Default Model Settings"

// Opening a model and reading its input tables.
constexpr UINT IDS_LOCAL_CAPS_ROWNAMES = 972; // "Please check the ROWNAMES of table CAPS for local models.\nT..."
constexpr UINT IDS_CONVERSION_REQUIRED_ARCHIVE =
    2000;                                           // "A model conversion is required to use this version of QUOR. ..."
constexpr UINT IDS_CONVERTING_MODEL = 2001;         // "Converting Model"
constexpr UINT IDS_CONVERT_CONTINUE = 2002;         // "Continue"
constexpr UINT IDS_CONVERT_ARCHIVE = 2003;          // "Archive"
constexpr UINT IDS_CONVERSION_QUESTION = 2618;      // "A model conversion is required to use this version of QUOR. ..."
constexpr UINT IDS_CANCEL_BUTTON = 605;             // "Cancel"
constexpr UINT IDS_ORIGINAL_SAVE_ERROR = 61451;     // "Error occurred while saving the original model file."
constexpr UINT IDS_PROFIT = 2626;                   // "Profit"
constexpr UINT IDS_PROFIT_THOUSANDS = 2627;         // "k"
constexpr UINT IDS_LEGACY_TABLE_MISSING = 153;      // "Unable to find table in model: %1\n\n%2\n\nThis error usuall..."
constexpr UINT IDS_MODEL_CONVERSION_ERROR = 154;    // "Model Conversion Error"
constexpr UINT IDS_LEGACY_SETUP_INVALID = 155;      // "Table SETUP in model %1 is invalid.\n\nAbort model conversio..."
constexpr UINT IDS_RFORMAT_IMPORTED = 481;          // "The Report Format settings have been imported from the RFORM..."
constexpr UINT IDS_UNABLE_TO_COPY_MODEL = 882;      // "Unable to copy files to model %1"
constexpr UINT IDS_DATA_ASSISTANT_ERROR = 15026;    // "An internal Data Assistant error has occurred."
constexpr UINT IDS_MIXED_ROWNAMES = 15289;          // "Mixed numeric/text data cells in ROWNAMES column"
constexpr UINT IDS_REQUIRED_COLUMN_MISSING = 15016; // "Required column missing"
constexpr UINT IDS_NO_COLUMNS_DETECTED = 15355;     // "No columns were detected in the table.\n\nPlease make sure t..."
constexpr UINT IDS_SERVERS_IMPORTED = 208;          // "The following SERVERS tables were imported into the model fi..."
constexpr UINT IDS_MODEL_FOLDER_MISSING = 61460;    // "The model folder %1 does not exist or is not a folder."
constexpr UINT IDS_MODEL_WORKBOOKS_MISSING = 61461; // "The model file of %1 names workbooks that do not exist:\n\n%..."

// The receipt workbook rows.
constexpr UINT IDS_TEXT_COLUMN_DETECTED = 15615;    // "Text column [%1] detected in [%2].\n\nThis column must be nu..."
constexpr UINT IDS_COLUMN_MISSING_IN_TABLE = 15616; // "Required column %1 is missing in %2"
constexpr UINT IDS_RECEIPT_DUPLICATE_COLUMN = 15617; // "Duplicate column [%1] in [%2]."

// The case code.
constexpr UINT IDS_CASE_EMPTY_CASE = 15607;      // "Empty Case"
constexpr UINT IDS_CASE_REASON_GENERATE = 15604; // "GENERATE keyword in case %1"
constexpr UINT IDS_CASE_REASON_EXPERT = 15605;   // "EXPERT keyword in case %1"
constexpr UINT IDS_CASE_REASON_SETTINGS = 15606; // "SETTINGS specified in case %1"
constexpr UINT IDS_CASE_REASON_TABLE = 15609;    // "Table %1 modified in case %2"
constexpr UINT IDS_CASE_REASON_COLUMN = 15610;   // "Modifications to column %1 in table %2 causes generate in ca..."
constexpr UINT IDS_CASE_REASON_SETTINGS_MODIFIED = 15612; // "Settings modified in case %1"
constexpr UINT IDS_CASE_REASON_REPLACE = 15613;           // "REPLACE keyword in case %1"
constexpr UINT IDS_CASE_REASON_REPLACEALL = 15614;        // "REPLACEALL keyword in case %1"
constexpr UINT IDS_CASE_PREVIOUS_CURRENT = 15602;         // "\n\nPrevious Value: %1\nCurrent Value: %2"
constexpr UINT IDS_CASE_ROWS_CONFLICT = 15603;    // "Table ROWS entry conflicts with row %1 column %2 of table %3..."
constexpr UINT IDS_CASE_EXTENDED_TAGS = 681;      // "Extended Tag models require case regeneration."
constexpr UINT IDS_CASE_PROPSPECS = 831;          // "Case %1 requires a matrix regeneration because the global mo..."
constexpr UINT IDS_CASE_NEW_ROW = 619;            // "New row %1 in table %2 causes generate in case %3"
constexpr UINT IDS_CASE_BASE_COLUMN = 582;        // "Modifications to column %1 by row %2 in table %3 by case col..."
constexpr UINT IDS_CASE_COLUMN_ROW = 519;         // "Modifications to column %1 row %2 in table %3 causes generat..."
constexpr UINT IDS_CASE_READING = 406;            // "Reading and combining CASE Table(s) ..."
constexpr UINT IDS_CASE_DB_MISSING_COLUMN = 364;  // "The database format CASE table %1[%2] is missing the %3 colu..."
constexpr UINT IDS_CASE_INVALID_CASE = 374;       // "Invalid CASE cell %1 in table CASE %2[%3]."
constexpr UINT IDS_CASE_INVALID_MODIFIES = 375;   // "Invalid MODIFIES cell %1 in table CASE %2[%3]."
constexpr UINT IDS_CASE_MODIFIES_GREATER = 376;   // "The MODIFIES cell %1 in table %2[%3] is greater than the cas..."
constexpr UINT IDS_CASE_TABLE_EMPTY = 377;        // "The  TABLE name is empty in case %1 in table CASE %2[%3]"
constexpr UINT IDS_CASE_DUPLICATE_HEADER = 378;   // "Duplicate column name row detected in case %1 in row %2 of C..."
constexpr UINT IDS_CASE_TABLE_MISSING = 379;      // "TABLE row missing at row %1 in case %2 of table CASE %3[%4]"
constexpr UINT IDS_CASE_VALUE_DIFFERENT = 384;    // "Value different than previous value at row %1 in case %2 of ..."
constexpr UINT IDS_CASE_DUPLICATE_COLUMN = 387;   // "Duplicate column %1 detected at row %2 in case %3 of table C..."
constexpr UINT IDS_CASE_MODIFIES_DIFFERENT = 388; // "The MODIFIES cell %1 at row %2 is different than the previou..."
constexpr UINT IDS_CASE_PERIOD_INVALID = 397;     // "The PERIOD cell %1 at row %2 is invalid in case %3 of table ..."
constexpr UINT IDS_CASE_PERIOD_DIFFERENT = 398;   // "The PERIOD cell %1 at row %2 is different than the previous ..."
constexpr UINT IDS_CASE_MODEL_INVALID = 738;      // "The model name %1 after the MODEL keyword at row %2 is inval..."
constexpr UINT IDS_CASE_TABLE_INVALID = 764;      // "Invalid TABLE name %1 in case %2 in table CASE %3[%4]"
constexpr UINT IDS_CASE_SOLUTION_INVALID = 917;   // "The specified solution value %1 at row %2 is invalid in case..."
constexpr UINT IDS_CASE_REPLACE_INVALID = 1810;   // "Invalid case keyword REPLACE or REPLACEALL for TABLE %1 in c..."
constexpr UINT IDS_CASE_SUBMODEL_ROW_SKIPPED =
    1817;                                           // "Row %1 of submodel table %2 in case %3 of table CASE %4 is s..."
constexpr UINT IDS_CASE_ILLEGAL_CHARACTERS = 1904;  // "W920*** Warning.  Error in %s table. Value %s contains illeg..."
constexpr UINT IDS_CASE_DB_CASE_REQUIRED = 521;     // "An entry in required in the CASE of the database format CASE..."
constexpr UINT IDS_CASE_DB_CASE_INVALID = 522;      // "An  invalid case number %1 was detected in the CASE column o..."
constexpr UINT IDS_CASE_DB_VALUE_REQUIRED = 523;    // "A value for column %1 is required in row %2 of case %3 in th..."
constexpr UINT IDS_CASE_DB_MODEL_INVALID = 937;     // "The model name %1 at row %2 is not valid in table CASE %3"
constexpr UINT IDS_CASE_OFFENDING_COLUMN = 61909;   // "\n\nOffending Column: "
constexpr UINT IDS_CASE_TABLE_NOT_IN_MODEL = 61452; // "W901*** Warning. TABLE %s does not exist in the model. The u..."
constexpr UINT IDS_CASE_CANT_CREATE_FILE = 62156;   // "Can't create file:"
constexpr UINT IDS_CASE_FILE_IN_USE = 62157;        // "\n\nPlease make sure that this file is not in use."
constexpr UINT IDS_CASE_UNRECOGNIZED_COMMAND = 62155; // "Unrecognized command: "
constexpr UINT IDS_CASE_TOO_MANY_CASES = 928;      // "The requested number of cases exceeds 999.\n\nCase numbers a..."
constexpr UINT IDS_CASE_RAW_INFO = 389;            // "Raw Case Information"
constexpr UINT IDS_CASE_ASSEMBLED_INFO = 390;      // "Assembled Case Information"
constexpr UINT IDS_CASE_LABEL_CASE = 1457;         // "Case:"
constexpr UINT IDS_CASE_LABEL_TITLE = 1469;        // "Title:"
constexpr UINT IDS_CASE_LABEL_MODEL = 1456;        // "Model:"
constexpr UINT IDS_CASE_LOCAL_MODEL_CASES = 807;   // "Local Model Cases:"
constexpr UINT IDS_HEADING_TABLE = 135;            // "Table"
constexpr UINT IDS_CASE_MODEL_SETTINGS = 28;       // "Model Settings"
constexpr UINT IDS_CASE_STACK_BOUNDS = 447;        // "Case Stack Bounds Update Option"
constexpr UINT IDS_CASE_USE_EXPERT = 550;          // "Use table EXPERT"
constexpr UINT IDS_CASE_REGENERATED = 446;         // "Matrix will be regenerated."
constexpr UINT IDS_CASE_DOCUMENTOR = 392;          // "Executing Case Documentor..."
constexpr UINT IDS_SCENARIO_POSITION = 450;        // "Error at position %d."
constexpr UINT IDS_SCENARIO_OK = 2572;             // "The formula is valid."
constexpr UINT IDS_SCENARIO_BAD_NAME = 2573;       // "Error: Invalid identifier %1"
constexpr UINT IDS_SCENARIO_ENDS_COLON = 2574;     // "Error: Identifier ends with a colon:"
constexpr UINT IDS_SCENARIO_PREFIX_PLACE = 2575;   // "Error: Base or Parent is not allowed here"
constexpr UINT IDS_SCENARIO_RESULT_PLACE = 2576;   // "Error: Infeasible, MaterialOutOfBalance, Penalties or Noncon..."
constexpr UINT IDS_SCENARIO_KIND_PLACE = 2577;     // "Error: PURC, SELL or CCAP is not allowed here"
constexpr UINT IDS_SCENARIO_ATTRIBUTE = 2578;      // "Error: Invalid attribute for this variable kind"
constexpr UINT IDS_SCENARIO_OBJFN_PLACE = 2579;    // "Error: OBJFN is not allowed here"
constexpr UINT IDS_SCENARIO_KEYWORD_NEEDED = 2580; // "Error: A keyword is expected"
constexpr UINT IDS_SCENARIO_ATTRIBUTE_NEEDED = 2581; // "Error: An attribute is expected"
constexpr UINT IDS_SCENARIO_NO_PLACE = 2583;         // "Error: Unexpected identifier part"
constexpr UINT IDS_SCENARIO_INCOMPLETE = 2584;       // "Error: Incomplete identifier"
constexpr UINT IDS_SCENARIO_NO_PLACE_REF = 2586;     // "Error: Unexpected identifier part"
constexpr UINT IDS_SCENARIO_EMPTY = 2587;            // "Error: The formula is empty"
constexpr UINT IDS_SCENARIO_TWO_OPERATORS = 2588;    // "Error: More than one comparison in one part of the formula"
constexpr UINT IDS_SCENARIO_LEADING_COLON = 2589;    // "Error: The formula cannot begin with a colon"

// The generated table workbooks (receipts, shipments and the scheduling product).
constexpr UINT IDS_GEN_RECEIVE_TITLE = 207;         // "* Created from RECEIVE using start date %1"
constexpr UINT IDS_GEN_TIBO_PROCESS_REFUSED = 245;  // "Unable to set Tibo process name %1\n\nPlease make sure that ..."
constexpr UINT IDS_GEN_TIBO_TABLE_FAILED = 246;     // "Unable to open Tibo table %1\nPlease make sure that the tabl..."
constexpr UINT IDS_GEN_TIBO_ROWSET_FAILED = 247;    // "Unable to open Tibo row set for table %1\nPlease make sure t..."
constexpr UINT IDS_GEN_TIBO_COLSET_FAILED = 248;    // "Unable to open Tibo col set for table %1\nPlease make sure t..."
constexpr UINT IDS_GEN_TIBO_TITLE = 249;            // "* Created from Tibo table %1"
constexpr UINT IDS_GEN_TIBO_READING = 256;          // "Reading Tibo Tables ..."
constexpr UINT IDS_GEN_RECEIVE_NONE_IN_RANGE = 367; // "None of the entries in table RECEIVE have dates within the r..."
constexpr UINT IDS_GEN_SHIP_NONE_IN_RANGE = 395;    // "None of the entries in table SHIP have dates within the rang..."
constexpr UINT IDS_GEN_SHIP_TITLE = 396;            // "* Created from SHIP using start date %1"
constexpr UINT IDS_GEN_CRUDE_MIX_CONFLICT = 452;    // "Crude mix for row %1 column %2 has conflicting values of %3%..."
constexpr UINT IDS_GEN_TANK_NOT_DESIGNATED = 465;   // "*** WARNING. RECEIVE material %1 for Tank %2 not designated ..."
constexpr UINT IDS_GEN_TIBO_READ_FAILED = 506;      // "Unable to read Tibo table %1\n\nPlease make sure that the Ti..."
constexpr UINT IDS_GEN_TIBO_NO_PROCESS = 510;       // "A valid Tibo Process Name is required to access Tibo table %..."

// The shutdown table.
constexpr UINT IDS_SHUTDOWN_NO_ENTRY_IN_RANGE =
    434; // "None of the entries in table SHUTDOWN have dates within the ..."
constexpr UINT IDS_SHUTDOWN_DAYS_EXCEED_PERIOD =
    435; // "Accumulated shutdown days requested shutdown %1 days for uni..."

// The case status pane.
constexpr UINT IDS_SOLVING = 63174;                 // "Solving"
constexpr UINT IDS_COMPLETED = 63175;               // "Completed"
constexpr UINT IDS_MATRIX_GENERATION_ERROR = 63176; // "Error in Matrix Generation"
constexpr UINT IDS_OVERALL_PROGRESS = 63502;        // "Optimization Overall Progress:"

// The data validation choices.
constexpr UINT IDS_BAD_START_DATE = 15532; // "An invalid Schedule Start Date has been specified."

// The solution comparison.
constexpr UINT IDS_RESULTS_DATABASE_NOT_OPEN = 176; // "Unable to open the results database"
constexpr UINT IDS_TABLE_NOT_OPENED = 202;          // "Unable to open table %1"

// The solution comparison choices.
constexpr UINT IDS_OUTPUT_FILE_REQUIRED = 407; // "A non-blank output file must be specified.\n\nSolutionCompar..."
constexpr UINT IDS_TOLERANCE_REQUIRED = 408;   // "A relative tolerance must be specified.\n\n0.001 is the defa..."
constexpr UINT IDS_NAME_MASK_REQUIRED = 409;   // "A non-blank name mask must be specified.\n\n* is the default..."

// The error assistant.
constexpr UINT IDS_HEADING_ROW = 132;            // "Row"
constexpr UINT IDS_HEADING_COLUMN = 133;         // "Column"
constexpr UINT IDS_HEADING_MESSAGE = 134;        // "Message"
constexpr UINT IDS_HEADING_CODE = 136;           // "Code"
constexpr UINT IDS_TABLE_NOT_IN_MODEL = 137;     // "Unable to find table %1 in model"
constexpr UINT IDS_HEADING_MODEL = 159;          // "Model"
constexpr UINT IDS_ERRORLOG_EXPORT_FAILED = 160; // "Export to ErrorLog table failed."
constexpr UINT IDS_ERRORLOG_EXPORTED = 161;      // "Table ErrorLog was successfully exported in your specifed da..."

// The solution evaluation.
constexpr UINT IDS_CANNOT_OPEN_FILE = 278;        // "Can not open file %1"
constexpr UINT IDS_EVALUATION_NOT_LAUNCHED = 920; // "Unable to launch solution evaluation component"
constexpr UINT IDS_LAUNCHING_EVALUATION = 927;    // "Launching Solution Evaluation ..."
constexpr UINT IDS_EVALUATION_TITLE = 62605;      // "Solution Evaluation"

// The recursion validation dialog.
constexpr UINT IDS_FILE_NAME_REQUIRED = 505; // "A File Name must be specified."

// The nonlinear model generation: status texts of its steps.
constexpr UINT IDS_READING_MPS = 500;              // "Reading MPS File ..."
constexpr UINT IDS_GETTING_PCALC = 501;            // "Getting PCALCed Streams and Grouped Pools ..."
constexpr UINT IDS_NLP_FAILED = 593;               // "Unable to create the NLP Input File\n\n%1\n\nusing the input..."
constexpr UINT IDS_GLOBAL_EQUATIONS_UNUSED = 2657; // "Nonlinear equations defined at the global level will not be ..."
constexpr UINT IDS_NLP_DONE = 594;                 // "Done creating NLP Input File ..."
constexpr UINT IDS_INITIAL_LINEAR = 612;           // "Getting Initial Values for Linear Variables ..."
constexpr UINT IDS_BUILDING_COLUMNS = 900;         // "Building Columns ..."
constexpr UINT IDS_BUILDING_ROWS = 901;            // "Building Rows ..."
constexpr UINT IDS_BUILDING_EQUATIONS = 902;       // "Building Nonlinear Equations ..."
constexpr UINT IDS_BUILDING_DORF = 903;            // "Building DORF Equations ..."
constexpr UINT IDS_BUILDING_EXTERNAL_MODELS = 904; // "Building External Models ..."
constexpr UINT IDS_BUILDING_SI = 905;              // "Building SI structures ..."
constexpr UINT IDS_INITIALIZING_NEXF = 906;        // "Initializing NEXF ..."
constexpr UINT IDS_WRITING_NEXF = 907;             // "Writing NEXF ..."
constexpr UINT IDS_CONVERTING_NEXF = 61959;        // "Converting Nexf to Mps file ..."

// The external nonlinear export.
constexpr UINT IDS_ZEQA_MISSING_VARIABLES = 61954; // "*** Warning. Missing %d QUOR names from external variables, ..."

// The simulation sections.
constexpr UINT IDS_CURVE_LEFT_END = 718;       // "Warning: Extrapolating Beyond Left End of Curve for %1 / %2..."
constexpr UINT IDS_CURVE_RIGHT_END = 719;      // "Warning: Extrapolating Beyond Right End of Curve for %1 / %2..."
constexpr UINT IDS_CURVE_PROBLEM = 720;        // "Interpolation Problems on Curve for %1 / %2\n"
constexpr UINT IDS_ZEQA_UPDATE_FAILED = 61947; // "\n   Failed to Update ZEQA Equations.\n"

// Model management.
constexpr UINT IDS_MGMT_NOTHING_TO_CLEAN = 2;     // "No models require a Cleanup based on the current Cleanup Opt..."
constexpr UINT IDS_MGMT_ARCHIVING_STATUS = 15;    // "Archiving Status"
constexpr UINT IDS_MGMT_UNARCHIVING_STATUS = 16;  // "Un-Archiving Status"
constexpr UINT IDS_MGMT_OUTPUT_ARCHIVE_FILE = 17; // "Output Archive File"
constexpr UINT IDS_MGMT_COLUMN_DATE_TIME = 27;    // "Date Time"
constexpr UINT IDS_MGMT_UNZIP_FAILED = 57;        // "UnZip Failed"
constexpr UINT IDS_MGMT_COLUMN_TOTAL = 61;        // "Total"
constexpr UINT IDS_MGMT_COLUMN_TEMPORARY = 62;    // "Temporary"
constexpr UINT IDS_MGMT_COLUMN_MODELS = 63;       // "Models"
constexpr UINT IDS_MGMT_DIRECTORY_EXISTS = 174;   // "The directory %1 already exists.\n\nA new directory name mus..."
constexpr UINT IDS_COL_DESCRIPTION = 175;         // "Description"
constexpr UINT IDS_MGMT_PURGE_FAILED = 179;       // "An unknown error occurred during the database purge operatio..."
constexpr UINT IDS_MGMT_HOME_DIRECTORY_MISSING = 203; // "The Home Directory %1 does not exist."
constexpr UINT IDS_MGMT_REPLACE_FILE = 223;      // "File %1 already exists\n\nWould you like to replace this fil..."
constexpr UINT IDS_MGMT_COLUMN_MODEL_NAME = 288; // "MODEL NAME:"
constexpr UINT IDS_MGMT_SELECT_HOME_DIRECTORY = 307;   // "Please select a QUOR Home Directory"
constexpr UINT IDS_MGMT_ARCHIVE_ALL_DESTINATION = 399; // "Archive File Output Destination Directory"
constexpr UINT IDS_MGMT_ARCHIVE_ALL_FOLDER_MISSING =
    400; // "The specified archive file output destination directory does..."
constexpr UINT IDS_MGMT_CANT_CREATE_DIRECTORY = 613;    // "Can't create directory %1"
constexpr UINT IDS_MGMT_SAVE_MODEL_AS = 725;            // "Save Model As"
constexpr UINT IDS_MGMT_NEW_MODEL = 730;                // "New Model"
constexpr UINT IDS_MGMT_SELECT_ARCHIVE_DIRECTORY = 773; // "Select Directory To Include In Archive"
constexpr UINT IDS_MGMT_COLUMN_CASE_ID = 811;           // "Case ID"
constexpr UINT IDS_MGMT_COLUMN_CASE_NAME = 812;         // "Case Name"
constexpr UINT IDS_MGMT_UNABLE_TO_DELETE_ALL = 883;     // "Unable to delete all %1 in model %2"
constexpr UINT IDS_MGMT_UNABLE_TO_REMOVE_MODEL = 884;   // "Unable to remove model %1"
constexpr UINT IDS_MGMT_UNABLE_TO_CLEANUP_MODEL = 885;  // "Unable to cleanup model %1"
constexpr UINT IDS_MGMT_UNABLE_TO_DELETE_FILE = 891;    // "Unable to delete file %1"
constexpr UINT IDS_MGMT_COLUMN_SOLUTION_STATUS = 1470;  // "Solution Status:"
constexpr UINT IDS_MGMT_COLUMN_OBJECTIVE = 1650;        // "Objective Function"
constexpr UINT IDS_MGMT_SELECT_MODELS = 1878;           // "Select Model(s)"
constexpr UINT IDS_MGMT_ARCHIVE_FILE_FILTER = 61900;    // "Archive Files (*.zip)|*.zip|All Files (*.*)|*.*||"

// The submodel calculator.
constexpr UINT IDS_SMC_TITLE = 538;                 // "Submodel Calculator for: "
constexpr UINT IDS_SMC_BALANCE = 539;               // "Balance"
constexpr UINT IDS_SMC_USE = 540;                   // "Use"
constexpr UINT IDS_SMC_CALC = 543;                  // "Calc"
constexpr UINT IDS_SMC_RESET = 544;                 // "Reset"
constexpr UINT IDS_SMC_HELP = 545;                  // "Help"
constexpr UINT IDS_SMC_COLS_COUNT = 546;            // "%1 Cols"
constexpr UINT IDS_SMC_ROWS_COUNT = 547;            // "%1 Rows"
constexpr UINT IDS_SMC_PLACEHOLDER_COUNT = 548;     // "%1 -999"
constexpr UINT IDS_SMC_NO_SOLUTION = 549;           // "Unable to find a solution with the column activities specifi..."
constexpr UINT IDS_SMC_RESOLVE = 63120;             // "Resolve"
constexpr UINT IDS_SMC_LEGEND = 624;                // "Legend"
constexpr UINT IDS_SMC_IMPORT_SOLUTION = 768;       // "Import Solution"
constexpr UINT IDS_SMC_CLIPBOARD = 769;             // ">> Clipboard"
constexpr UINT IDS_SMC_RESET_PLACEHOLDER = 771;     // "Reset Placeholder"
constexpr UINT IDS_SMC_NO_TABLE_CACHE = 789;        // "Submodel Calculator requires *.map and *.fil files. Verify t..."
constexpr UINT IDS_SMC_INVALID_FILE = 790;          // "Invalid submodel calculator SMC file detected.\n\nA version ..."
constexpr UINT IDS_SMC_REFRESH = 809;               // "Refresh"
constexpr UINT IDS_SMC_NOT_SQUARE = 2691;           // "Error performing Calc for Submodel Calculator.  System is no..."
constexpr UINT IDS_SMC_ROW = 10183;                 // "Row"
constexpr UINT IDS_SMC_TEXT = 10240;                // "Text"
constexpr UINT IDS_SMC_TABLE_NOT_OPENED = 15619;    // "Unable to open table %1"
constexpr UINT IDS_SMC_DUPLICATE_VALUES = 15620;    // "Duplicate values %1 %2 detected in Submodel %3 for row %4 co..."
constexpr UINT IDS_SMC_SELECT_SMC_FILE = 63101;     // "Select an SMC file"
constexpr UINT IDS_SMC_ADDED_COLUMN = 63102;        // "Added New Column: %s\n"
constexpr UINT IDS_SMC_DELETED_COLUMN = 63103;      // "Deleted Existing Column: %s\n"
constexpr UINT IDS_SMC_PLACEHOLDER_CHANGED = 63104; // "Added/replaced/deleted -999/999: %s/%s\n"
constexpr UINT IDS_SMC_USED_IN_CALC = 63105;        // "Used in Calc"
constexpr UINT IDS_SMC_NOT_USED_IN_CALC = 63106;    // "not Used in Calc"
constexpr UINT IDS_SMC_ADDED_COEFFICIENT = 63107;   // "Added Coefficient to %s/%s - %s\n"
constexpr UINT IDS_SMC_DELETED_COEFFICIENT = 63108; // "Deleted Coefficient from %s/%s - %s\n"
constexpr UINT IDS_SMC_ADDED_ROW = 63109;           // "Added New Row: %s - %s\n"
constexpr UINT IDS_SMC_DELETED_ROW = 63110;         // "Deleted Existing Row: %s - %s\n"
constexpr UINT IDS_SMC_REFRESH_RESULTS = 63111;     // "Results of refreshing: %s\n"
constexpr UINT IDS_SMC_REFRESH_DONE = 63112;        // "Done refreshing ..."
constexpr UINT IDS_SMC_NOT_LOADED = 63113;          // "Error: SMC file is not loaded\n"
constexpr UINT IDS_SMC_COEFFICIENT_CHANGED = 63114; // "Row: %s Col: %s Old: %g New: %g\n"
constexpr UINT IDS_SMC_DATE_TIME = 62645;           // "Date Time"
constexpr UINT IDS_SMC_TAG = 62647;                 // "Tag"
constexpr UINT IDS_SMC_CASE_ID = 63167;             // "Case ID"
constexpr UINT IDS_SMC_SOLUTION_ID = 63169;         // "Solution ID"
constexpr UINT IDS_SMC_NODE_ID = 63170;             // "Node ID"
constexpr UINT IDS_SMC_PERIOD_ID = 63171;           // "Period ID"
constexpr UINT IDS_SMC_MODEL_NAME = 63172;          // "Model Name"

// The schedule build: the table readers, the matrix reader, the receipt
// allocation and the build's own status texts and lines.
// The frame of the table readers.
constexpr UINT IDS_SX_READING_TABLE = 257; // status text with the table name (no text of its own)
// RECEIVE, SHIP and the receipt allocation.
constexpr UINT IDS_SX_INVALID_TANK_TAG = 410;       // "Invalid crude tank tag [%1] specified in table RECEIVE.\n\nA..."
constexpr UINT IDS_SX_ALLOCATING_RECEIPTS = 433;    // "Allocating Receipts ..."
constexpr UINT IDS_SX_SHIPMENT_NOT_SENT = 437;      // "Shipment of material %1 in period %2 has not been sent %3 to..."
constexpr UINT IDS_SX_SHIPMENT_DUMPED = 438;        // "Shipment of material %1 in period %2 dumped %3 on the ground"
constexpr UINT IDS_SX_RECEIPT_NOT_SENT = 402;       // "Receipt of material %1 in period %2 has not been sent %3 to ..."
constexpr UINT IDS_SX_RECEIPT_DUMPED = 403;         // "Receipt of material %1 in period %2 dumped %3 on the ground"
constexpr UINT IDS_SX_RECEIPT_EXCEEDS_MAXIMUM = 53; // "Receipt of material %1 to tankage in period %2 exceeds table..."
constexpr UINT IDS_SX_PURCHASE_OUT_OF_BALANCE = 54; // "Purchased material %1 is out of balance."
// SEQUENCE.
constexpr UINT IDS_SX_INVALID_TIMESLICE = 350;     // "Invalid TimeSlice %1 in table SEQUENCE.\n\nA TimeSlice must ..."
constexpr UINT IDS_SX_DUPLICATE_TIMESLICE = 351;   // "Duplicate TimeSlice %1 in table SEQUENCE."
constexpr UINT IDS_SX_MAXRATE_MISSING = 352;       // "A MaxRate entry is missing for TimeSlice %1 in table SEQUENC..."
constexpr UINT IDS_SX_MAXRATE_INVALID = 353;       // "MaxRate entry %1 is invalid for TimeSlice %2 in table SEQUEN..."
constexpr UINT IDS_SX_MINRATE_INVALID = 355;       // "MinRate entry %1 is invalid for TimeSlice %2 in table SEQUEN..."
constexpr UINT IDS_SX_MODEMINBATCH_INVALID = 356;  // "ModeMinBatch entry %1 is invalid for TimeSlice %2 in table S..."
constexpr UINT IDS_SX_SUBMINBATCH_INVALID = 357;   // "SubMinBatch entry %1 is invalid for TimeSlice %2 in table SE..."
constexpr UINT IDS_SX_MOVEINCREMENT_INVALID = 596; // "BatchMoveIncrement entry %1 is invalid for TimeSlice %2 in t..."
constexpr UINT IDS_SX_SPLITBATCH_INVALID = 597;    // "SplitBatch entry %1 is invalid for TimeSlice %2 in table SEQ..."
constexpr UINT IDS_SX_TYPE_INVALID = 598;          // "Type entry %1 is invalid for TimeSlice %2 in table SEQUENCE:..."
// TNK2TNK.
constexpr UINT IDS_SX_TRANSFER_VALUE_MISSING = 576; // "A value is missing in column %1 of table\n\n%2."
constexpr UINT IDS_SX_TRANSFER_RATE_NEGATIVE = 577; // "Rate column values must be positive for Line %1 TankFrom %2 ..."
constexpr UINT IDS_SX_TRANSFER_HOURS_NEGATIVE =
    578;                                        // "MinHours column values must be positive in table TNK2TNK\n\n..."
constexpr UINT IDS_SX_TRANSFER_DUPLICATE = 579; // "Duplicate tank transfer specified for Line %1 TrankFrom %2 T..."
constexpr UINT IDS_SX_SHIP_LINE_UNKNOWN = 642;  // "Transfer line [%1] specified in the Line column of table SHI..."
// The build.
constexpr UINT IDS_SX_GENERATING_BATCHES = 260;       // "Generating Batches..."
constexpr UINT IDS_SX_GENERATING_INFO = 261;          // "Generating INFO-file ..."
constexpr UINT IDS_SX_GENERATING_SCALES = 262;        // "Generating scale-factors ..."
constexpr UINT IDS_SX_GENERATING_ARRIVALS = 264;      // "Generating arrivals ..."
constexpr UINT IDS_SX_GENERATING_SALES = 265;         // "Generating sales ..."
constexpr UINT IDS_SX_GENERATING_TANK_FLOWS = 266;    // "Generating tank IN/OUTs ..."
constexpr UINT IDS_SX_CALCULATING_LEVELS = 267;       // "Calculating tank levels ..."
constexpr UINT IDS_SX_TARGETS_MISSED = 271;           // "Final Target Inventories Missed:"
constexpr UINT IDS_SX_MISSED_BY = 272;                // "missed by"
constexpr UINT IDS_SX_RECURSION_MESSAGES = 275;       // "QUOR-SX Recursion Messages"
constexpr UINT IDS_SX_COMBINATORIAL_SEQUENCING = 623; // "Exhaustive Combinatorial Batch Sequencing..."
constexpr UINT IDS_SX_INVENTORY_DEFICITS = 62569;     // "Value of inventory deficits: %35.4f"
constexpr UINT IDS_SX_INVENTORY_EXCESSES = 62570;     // "Value of inventory excesses: %35.4f"
// The result tables and the link tables they read.
constexpr UINT IDS_SX_OUTPUTTING_TABLES = 336;      // "Outputing QUOR-SX Database Tables"
constexpr UINT IDS_SX_EMPTY_MODE = 513;             // "An empy mode entry was detected in table SXSKDLNK %1"
constexpr UINT IDS_SX_DUPLICATE_COMBINE_UNIT = 514; // "Duplicate CombineUnit %1 entry specified for Code %2 Mode %3..."
constexpr UINT IDS_SX_EMPTY_ENTRY = 524;            // "An empy %1 entry was detected in table %2 %3"
constexpr UINT IDS_SX_DUPLICATE_ENTRY = 525;        // "An duplicate %1 entry %2 was detected in table %3 %4"
constexpr UINT IDS_SX_DUPLICATE_SLICEMAP_ROW = 643; // "Duplicate rowname %1 detected in table SLICEMAP\n\nOnly uniq..."

// The schedule document.
constexpr UINT IDS_SHD_VERSION_OUT_OF_DATE = 459; // "The file version %1 of the loaded SHD file is out of date wi..."

// The schedule checks.
constexpr UINT IDS_OVER_MAXIMUM = 270;       // "        %1 violates maximum inventory limit in period %2 by ..."
constexpr UINT IDS_UNDER_MINIMUM = 370;      // "        %1 violates minimum inventory limit in period %2 by ..."
constexpr UINT IDS_SUB_MIN_BATCH = 475;      // "        %1 material batch with TimeSlice %2 is SubMinBatch i..."
constexpr UINT IDS_EMPTYING = 554;           // "        %1 emptying constraint in period %2 by %3"
constexpr UINT IDS_TRANSITION = 620;         // "        For unit %1 mode %2 to %3 violates minimum mode tran..."
constexpr UINT IDS_TOTAL_LIMITS = 430;       // "Total underflow and overflow infeasibilities:  %1"
constexpr UINT IDS_TOTAL_EMPTYING = 555;     // "Total static tank emptying infeasibilities:    %1"
constexpr UINT IDS_TOTAL_TRANSITIONS = 622;  // "Total mode transition time infeasibilities:    %1"
constexpr UINT IDS_TOTAL_INFEASIBLE = 573;   // "Total Infeasible Amount: %1"
constexpr UINT IDS_TOTAL_ESX = 599;          // "Total Esxp/Esxe:         %1"
constexpr UINT IDS_STOP_STATIC_TIME = 62163; // "QUOR-SX Stopped because the total static tank infeasibility ..."
constexpr UINT IDS_STOP_EQUAL_TOTAL = 62164; // "QUOR-SX Stopped because of the infeasibility total is the sa..."

// The schedule commands.
constexpr UINT IDS_READ_LP_DATA_FIRST = 62162; // "Read LP data first!"
constexpr UINT IDS_MOVING_BLEND_BATCHES = 268; // "Moving blend batches ..."

// The schedule drawing.
constexpr UINT IDS_SCHED_STATIC = 440;       // "Static"
constexpr UINT IDS_SCHED_TARGET = 641;       // "Target"
constexpr UINT IDS_SCHED_DAY = 62563;        // "Day:"
constexpr UINT IDS_SCHED_TANK_LEVEL = 62564; // "Tank level:"
constexpr UINT IDS_SCHED_MIN = 1463;         // "Min"
constexpr UINT IDS_SCHED_MAX = 1464;         // "Max"

// The schedule information dialogs.
constexpr UINT IDS_COL_TYPE = 139;              // "Type"
constexpr UINT IDS_COL_QUALITY = 250;           // "Quality"
constexpr UINT IDS_COL_COMPONENT = 339;         // "Component"
constexpr UINT IDS_COL_VOLUME_PERCENT = 340;    // "Volume %"
constexpr UINT IDS_COL_WEIGHT_PERCENT = 341;    // "Weight %"
constexpr UINT IDS_COL_AMOUNT = 342;            // "Amount"
constexpr UINT IDS_TYPE_FEED = 344;             // "Feed"
constexpr UINT IDS_TYPE_YIELD = 345;            // "Yield"
constexpr UINT IDS_COL_RATE = 15181;            // "Rate"
constexpr UINT IDS_RATE_PER_DAY = 61904;        // "%6.3f %s/Day"
constexpr UINT IDS_FEED_YIELD_MISMATCH = 61905; // "Feed: %6.3f   Yield: %6.3f"

// The schedule listings.
constexpr UINT IDS_MIP_ACTIVATED = 451; // "MIP activated because of active Esxp or Esxe values.\nMIP va..."

// The schedule results.
constexpr UINT IDS_COM_ERROR = 15608;      // "Error\nCode = %1\nCode meaning = %2\nSource = %3\nDescriptio..."
constexpr UINT IDS_GROSS_MARGIN = 274;     // "Gross Margin"
constexpr UINT IDS_ECONOMIC_SUMMARY = 572; // "Economic Summary Information\n"
constexpr UINT IDS_ECONOMIC_HEADING = 592; // "--Scheduling Periods  ---------Last Period  ----------------..."

// The schedule screens.
constexpr UINT IDS_NO_TANKS_FOR_SCREEN = 368;    // "No tanks specified for QUOR-SX screen %1"
constexpr UINT IDS_INVALID_TIME_SLICE = 422;     // "Invalid TimeSlice %1 detected for %2 %3 in mode %4 submode %..."
constexpr UINT IDS_INVALID_THROUGHPUT = 423;     // "Invalid Throughput %1 detected for %2 %3 in mode %4 submode ..."
constexpr UINT IDS_INVALID_J_VARIABLE = 424;     // "Invalid J Variable %1 detected for %2 %3 in mode %4 submode ..."
constexpr UINT IDS_INVALID_TANK_FEED = 425;      // "Invalid Material Balance Tank Feed %1 detected for %2 %3 in ..."
constexpr UINT IDS_INVALID_TANK_PRODUCT = 426;   // "Invalid Material Balance Tank Product %1 detected for %2 %3 ..."
constexpr UINT IDS_INVALID_FEED_VECTOR = 427;    // "Invalid Tank Feed Vector %1 detected for %2 %3 in mode %4 su..."
constexpr UINT IDS_INVALID_PRODUCT_VECTOR = 428; // "Invalid Tank Product Vector %1 detected for %2 %3 in mode %4..."
constexpr UINT IDS_INVALID_TANK = 429;           // "Invalid Tank %1 detectect for screen %2.\nPlease edit your Q..."
constexpr UINT IDS_MODEL_TXT_NOT_FOUND = 62142;  // "File not found: MODEL.TXT"

// The schedule solution.
constexpr UINT IDS_SOLUTION_HEADER_DAMAGED = 282;  // "The solution file %1 is damaged: its header gives fewer reco..."
constexpr UINT IDS_DEPOOLING_PENALTY_ACTIVE = 575; // "Depooling Penalty Active for %1: %2"

// Status texts of the schedule view.
constexpr UINT IDS_SCHED_MOVE_TANK = 61906; // "Move the tank"
constexpr UINT IDS_SCHED_MOVE_UNIT = 61907; // "Move the unit"
constexpr UINT IDS_SCHED_READY = 61908;     // "Ready"

// The schedule structure.
constexpr UINT IDS_TIMESLICE_NOT_IN_SEQUENCE = 211; // "Time Slice variable %1 not found in table SEQUENCE for unit ..."
constexpr UINT IDS_WRONG_J_VARIABLE = 372;          // "An incorrect J variable %1 has been specified for Time Slice..."
constexpr UINT IDS_J_VARIABLE_NOT_IN_SEQUENCE =
    373;                                       // "The Time Slice %1 variable is no found in table SEQUENCE for..."
constexpr UINT IDS_ROW_NOT_SEVEN = 308;        // "A valid material balance row with 7 characters starting with..."
constexpr UINT IDS_FEED_NOT_SEVEN = 309;       // "A valid feed vector with 7 characters must be specified."
constexpr UINT IDS_PRODUCT_NOT_SEVEN = 310;    // "A valid product vector with 7 characters must be specified."
constexpr UINT IDS_ROW_NOT_WBAL_OR_VBAL = 311; // "The material balance row must start with WBAL or VBAL for th..."
constexpr UINT IDS_ROW_NOT_VBAL = 312;         // "The material balance row must start with VBAL for the specif..."

// The schedule structure dialogs.
constexpr UINT IDS_FILE_NOT_FOUND = 63129;     // "File not found: MODEL.TXT"
constexpr UINT IDS_GENERATE_STRUCTURE = 63115; // "Would you like to generate a new model file?\n\nIf yes is se..."
constexpr UINT IDS_SAVE_GENERATED_STRUCTURE =
    63116;                                    // "Would you like to save the automatically generated model fil..."
constexpr UINT IDS_SCREEN_PROMPT = 63117;     // "Enter description of the screen:"
constexpr UINT IDS_UNIT_TEXT_PROMPT = 63118;  // "Enter screen text of the unit:"
constexpr UINT IDS_MODE_PROMPT = 63119;       // "Enter screen text of the mode:"
constexpr UINT IDS_THROUGHPUT_PROMPT = 63121; // "Enter througput variable:"
constexpr UINT IDS_VBAL_TANK_PROMPT = 63127;  // "Enter tank name (VBALxxx):"
constexpr UINT IDS_WBAL_TANK_PROMPT = 63128;  // "Enter tank name (WBALxxx):"

// The model wizard.
constexpr UINT IDS_WIZ_ERROR_EXECUTING = 10005;        // "Error Executing %1"
constexpr UINT IDS_WIZ_CREATE_TABLE_FAILED = 10198;    // "Create Table Failed."
constexpr UINT IDS_WIZ_FORMAT_EXCEL3 = 10236;          // "Excel3"
constexpr UINT IDS_WIZ_FORMAT_EXCEL4 = 10237;          // "Excel4"
constexpr UINT IDS_WIZ_FORMAT_EXCEL4_WORKBOOK = 10238; // "Excel4Workbook"
constexpr UINT IDS_WIZ_FORMAT_EXCEL5 = 10251;          // "Excel5"
constexpr UINT IDS_WIZ_CLOSE_FAILED = 10263;           // "Unable to close Excel 5."
constexpr UINT IDS_WIZ_UPDATE_FAILED = 10264;          // "Update Failed.  Unable to change value(s) in  table."
constexpr UINT IDS_WIZ_OR = 15017;                     // "or"
constexpr UINT IDS_WIZ_CREATE_BLENDS = 15018;          // "Unable to locate QUOR table BLENDS\n\nCreate new table?"
constexpr UINT IDS_WIZ_CREATE_BLNMIX = 15021;          // "Unable to locate QUOR table BLNMIX\n\nCreate new table?"
constexpr UINT IDS_WIZ_CREATE_BLNSPEC = 15027;         // "Unable to locate QUOR table BLNSPEC\n\nCreate new table?"
constexpr UINT IDS_WIZ_BLNPROP_MISSING = 15045;        // "Unable to open BLNPROP specified table"
constexpr UINT IDS_WIZ_LIST_XLS5 = 15028;              // "XLS\t(Excel 5.0x)"
constexpr UINT IDS_WIZ_LIST_XLS4 = 15073;              // "XLS\t(Excel 4.0x)"
constexpr UINT IDS_WIZ_LIST_XLS3 = 15074;              // "XLS\t(Excel 3.0x)"
constexpr UINT IDS_WIZ_LIST_XLW4 = 15078;              // "XLW\t(Excel 4.0x)"
constexpr UINT IDS_WIZ_NO_CONFIGURATION = 15130;   // "QUOR configuration information not found.\n\nPlease make sur..."
constexpr UINT IDS_WIZ_READ_ONLY_WILL_NOT = 15234; // "One or more of the tables being accessed are Read Only or Co..."
constexpr UINT IDS_WIZ_OPEN_ELSEWHERE_WILL_NOT =
    15235;                                        // "One or more of the tables being accessed are open by another..."
constexpr UINT IDS_WIZ_FORMULAS_REMOVED = 15236;  // "One or more of the tables being accessed contains formulas...."
constexpr UINT IDS_WIZ_READ_ONLY_CAN_NOT = 15237; // "One or more of the tables being accessed are Read Only or Co..."
constexpr UINT IDS_WIZ_OPEN_ELSEWHERE_CAN_NOT =
    15238;                                        // "One or more of the tables being accessed are open by another..."
constexpr UINT IDS_WIZ_UPDATE_QUESTION = 15239;   // "Update Table(s)?"
constexpr UINT IDS_WIZ_CAPTION = 15242;           // "QUOR Data Assistant"
constexpr UINT IDS_WIZ_OLD_CRDCUTS = 15260;       // "An unsupported older style CRDCUTS table has been encountere..."
constexpr UINT IDS_WIZ_SUBMODEL_MISSING = 15262;  // "Unable to open SUBMODS specified table"
constexpr UINT IDS_WIZ_RECURSION_BALANCE = 15271; // "RECURSION BALANCE"
constexpr UINT IDS_WIZ_PROPERTY_OF = 15272;       // " OF"
constexpr UINT IDS_WIZ_RESULTS_TABLE_MISSING =
    15277;                                          // "Unable to open required result database table %1\n\nPlease r..."
constexpr UINT IDS_WIZ_RUN_LOG_DISCREPANCY = 15281; // "A discrepency was found between the number of RUNID %1 recor..."
constexpr UINT IDS_WIZ_OUTPUT_DATABASE_FORMAT =
    15283;                                         // "Unable to open the Output Database with the specified format..."
constexpr UINT IDS_WIZ_REQUIRED_TABLE = 15291;     // "QUOR Table required by Data Assistant not found:"
constexpr UINT IDS_WIZ_LOCAL_BUY_MISSING = 15292;  // "Unable to open local BUY table:"
constexpr UINT IDS_WIZ_LOCAL_SELL_MISSING = 15310; // "Unable to open local SELL table:"
constexpr UINT IDS_WIZ_CREATED_BY = 15300;         // "Created by the QUOR Data Assistant"
constexpr UINT IDS_WIZ_CANNOT_LAUNCH = 15480;      // "Unable to launch LibreOffice, which edits .xls workbooks\n\n..."
constexpr UINT IDS_WIZ_BAD_CLOSE_ARGUMENT = 20001; // "Internal Error--Incorrect CloseOleProgram argument specified..."
constexpr UINT IDS_WIZ_METHOD_NOT_AVAILABLE =
    20006; // "Internal Error--Specfied UpdateTable method not yet availabl..."

// The data assistants.
constexpr UINT IDS_ASSIST_CREATE_PERIODS = 15019; // "Unable to locate QUOR table PERIODS\n\nCreate new table?"
constexpr UINT IDS_ASSIST_NEW = 15067;            // "NEW"
constexpr UINT IDS_ASSIST_CELL_ERROR = 15088;     // "A cell error has been detected.\n\nError cells are drawn in ..."
constexpr UINT IDS_ASSIST_ROW = 15111;            // "Row"
constexpr UINT IDS_ASSIST_FORMULA_ROWS = 15112;   // "The table update CAN NOT be completed as requested.\n\nRow o..."
constexpr UINT IDS_ASSIST_EMPTY_ROW = 15113;      // "Invalid empty row."
constexpr UINT IDS_ASSIST_BLANK_CODE = 15114;     // "A blank Property Code has been detected."
constexpr UINT IDS_ASSIST_MISSING_LENGTH = 15115; // "Missing Period Length."
constexpr UINT IDS_ASSIST_ALL_SALEABLE = 15091;   // "All Saleable Products"
constexpr UINT IDS_ASSIST_TOO_MANY_PLANTS_DLG = 15103;   // "A MAXIMUM of 4 plants may be specified in a DEMALLOC code."
constexpr UINT IDS_ASSIST_MATERIAL_REQUIRED = 15104;     // "A material must be specified."
constexpr UINT IDS_ASSIST_MARKET_REQUIRED = 15105;       // "A market must be specified."
constexpr UINT IDS_ASSIST_ONE_PLANT = 15245;             // "At least ONE plant must be specified."
constexpr UINT IDS_ASSIST_DEMALLOC_EXISTS = 15246;       // "Code %1 already exists in DEMALLOC table."
constexpr UINT IDS_ASSIST_GSUPPLY_NOT_IN_SUPPLY = 15295; // "GSUPPLY specified material %1 not found in table SUPPLY."
constexpr UINT IDS_ASSIST_VOL_STATUS = 15296;       // "The Volume (VOL) status of the GSUPPLY specified material %1..."
constexpr UINT IDS_ASSIST_NOT_IN_LOCAL_BUY = 15297; // "SUPPLY specified material %1 not found in local model %2 BUY..."
constexpr UINT IDS_ASSIST_LOCAL_MIN_OVER_MAX =
    15298; // "The total local MIN for material %1 is greater than the glob..."
constexpr UINT IDS_ASSIST_MIN_OVER_LOCAL_MAX =
    15304;                                         // "The global MIN for material %1 is greater than the total loc..."
constexpr UINT IDS_ASSIST_MIN_OVER_MAX = 15305;    // "The MIN for material %1 is greater than the MAX."
constexpr UINT IDS_ASSIST_BAD_PLANT_CODE = 15306;  // "Invalid local model code character for material %1 in table ..."
constexpr UINT IDS_ASSIST_NO_ERRORS = 15312;       // "No errors detected."
constexpr UINT IDS_ASSIST_DEMAND_EXISTS = 15313;   // "Code %1 already exists in DEMAND table."
constexpr UINT IDS_ASSIST_FIX_AND_BOUND = 15314;   // "A MIN or MAX value is specified in addition to the FIX value..."
constexpr UINT IDS_ASSIST_SAVE_ANYWAY = 15315;     // "\n\nSave table anyway?"
constexpr UINT IDS_ASSIST_BAD_MARKET = 15316;      // "Invalid Market code %1 in code %2"
constexpr UINT IDS_ASSIST_NOT_IN_ANY_SELL = 15317; // "Unable to find material code %1 in local SELL tables in code..."
constexpr UINT IDS_ASSIST_NO_PLANTS = 15318;       // "Plant(s) not specified in code %1"
constexpr UINT IDS_ASSIST_TOO_MANY_PLANTS = 15319; // "Too many plants specified in code %1"
constexpr UINT IDS_ASSIST_NOT_IN_LOCAL_SELL =
    15320;                                         // "Unable to find material code %1 in local model %2 SELL table..."
constexpr UINT IDS_ASSIST_NOT_ALLOCATED = 15321;   // "Demand %1 not allocated in DEMALLOC table."
constexpr UINT IDS_ASSIST_BOUNDS_CONFLICT = 15322; // "The MIN and MAX values conflict for %1 table code %2"
constexpr UINT IDS_ASSIST_MIN_OVER_ALLOCATED = 15323;  // "MIN value for DEMAND code %1 exceeds MAX allocated."
constexpr UINT IDS_ASSIST_MAX_UNDER_ALLOCATED = 15324; // "MAX value for DEMAND code %1 is less than MIN allocated."

// The blend assistant.
constexpr UINT IDS_BLEND_FORMULA = 15227;           // "Formula"
constexpr UINT IDS_BLEND_SPECIFICATION = 15228;     // "Specification Blend"
constexpr UINT IDS_BLEND_SPEC_DUPLICATE = 15052;    // "Duplicate Blend Spec [%1]"
constexpr UINT IDS_BLEND_CODE_EXISTS = 15057;       // "The specified new Blend Code already exists.\n\nPlease speci..."
constexpr UINT IDS_BLEND_CODE_BLANK = 15058;        // "A blank Blend Code has been detected."
constexpr UINT IDS_BLEND_SPEC_CODE_INVALID = 15055; // "Invalid Blend Spec Code detected.\n\nUnable to modify."
constexpr UINT IDS_BLEND_SPEC_NEW_TEXT = 15054;     // "New Blend Spec"
constexpr UINT IDS_BLEND_SPEC_CODE_BLANK = 15060;   // "A blank Blend Specification Code has been detected."
constexpr UINT IDS_BLEND_SPEC_VIEW_OPEN = 15224;    // "The Blend Spec window must first be closed."
constexpr UINT IDS_BLEND_STOCK_VIEW_OPEN = 15243;   // "The Blend Stock window must first be closed."
constexpr UINT IDS_BLEND_PROPERTY_VIEW_OPEN = 15244; // "The Blend Property window must first be closed."
constexpr UINT IDS_BLEND_STOCK_CODE_BLANK = 15251;   // "A blank Blend Stock Code has been detected."
constexpr UINT IDS_BLEND_SPEC_ON_FORMULA = 15404;    // "Can not add a spec to a formula blend."
constexpr UINT IDS_BLEND_STOCK_NEW_TEXT = 15050;     // "New Blend Stock"
constexpr UINT IDS_BLEND_STOCK_SHARED = 15051;      // "Warning!\n\nThe specified Blend Stock is being used by other..."
constexpr UINT IDS_BLEND_REPORT_WITH_LIMIT = 15053; // "A Minimum and/or Maximum value has been detected in conjunct..."
constexpr UINT IDS_BLEND_PROPERTY_BLANK = 15059;    // "A blank property code has been detected."
constexpr UINT IDS_BLEND_STATIC_VALUE_BLANK = 15232;  // "A blank Static Property Value has been detected."
constexpr UINT IDS_BLEND_DESIGNATION_BLANK = 15250;   // "A blank BLNPROP table designation has been detected."
constexpr UINT IDS_BLEND_FORMULA_VALUE_BLANK = 15252; // "A blank Formula Value has been detected."

// The recursion pool form.
constexpr UINT IDS_POOL_SUBMODEL_INVALID = 15263;  // "Invalid Submodel code.\n\nA Submodel code starts with the le..."
constexpr UINT IDS_POOL_RBAL_EXISTS = 15264;       // "A RBAL row with the specified code already exists."
constexpr UINT IDS_POOL_BALANCE_EXISTS = 15265;    // "A WBAL or VBAL row with the specified code already exists."
constexpr UINT IDS_POOL_NO_STREAM = 15266;         // "A new pool must have at least ONE stream."
constexpr UINT IDS_POOL_NO_PROPERTY = 15267;       // "A new pool must have at least ONE property."
constexpr UINT IDS_POOL_EXISTING_SUBMODEL = 15268; // "Add new pool to existing Submodel?"
constexpr UINT IDS_POOL_CODE_INVALID = 15269;      // "Invalid new Pool code.\n\nA pool code must be 3 characters l..."
constexpr UINT IDS_POOL_SUBMODEL_TEXT = 15270;     // "Recursion Pool"
constexpr UINT IDS_POOL_COLUMN_EXISTS = 15274;     // "Pool code column [%1]already exists in table %2"
constexpr UINT IDS_POOL_BALANCE_ROW_USED = 15275;  // "Existing WBAL or VBAL row [%1] already has a non-blank entry..."

// The submodel assistant.
constexpr UINT IDS_SUBMOD_CODE_MISSING = 15335; // "A Submodel code must be specified."
constexpr UINT IDS_SUBMOD_CODE_INVALID = 15336; // "Invalid Submodel code %1\n\nA Submodel code must be 4 charac..."

// The matrix comparison command.
constexpr UINT IDS_NO_ASSOCIATION = 7052;     // "No association found for %1 file extension.  Please associat..."
constexpr UINT IDS_REPORT_NOT_OPENED = 62609; // "Fail to open report!"

// The case comparison command.
constexpr UINT IDS_OUTPUT_FILE_NOT_SPECIFIED = 25; // "Output file not specified."
constexpr UINT IDS_INPUT_FILE_MISSING = 26;        // "Input file %1 does not exist."
constexpr UINT IDS_NO_CASE_DATA = 2672;            // "No case data was retrieved from the output database."

// The workbook lock checks of a run.
constexpr UINT IDS_FILE_SHARING_VIOLATION = 1835; // "File sharing violation with %1"

// The solution tracking command.
constexpr UINT IDS_TRACKING_TABLES_OFF = 765;   // "In order to be able to use the Solution Tracking Data Assist..."
constexpr UINT IDS_SERVER_NOT_SUPPORTED = 1940; // "SQL Server is not supported for this option."
constexpr UINT IDS_TRACKING_NOT_LAUNCHED = 706; // "Unable to Launch Solution Tracking Component.\n\nPlease make..."
constexpr UINT IDS_RESULTS_MISSING = 62502;     // "Database Results.mdb is missing. Please update the database ..."

// Framework ids.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345; // "For Help, press F1"
constexpr UINT AFX_IDS_SCCLOSE = 61190;
constexpr UINT AFX_IDS_PREVIEW_CLOSE = 61445;
