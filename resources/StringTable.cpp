// The built-in texts of the program's string table and their look-up.
#include "resources/StringTable.h"

#include "resources/StringIds.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace
{

// Texts are Windows-1252; bytes above 0x7F are written as octal escapes.
constexpr StringTableEntry kBuiltinStrings[] = {
    {IDS_NO_MODEL, "(No Model)"},
    {11, "%1\nis currently open! Save or close it now if desired."},
    {IDS_MGMT_ARCHIVING_STATUS, "Archiving Status"},
    {IDS_OUTPUT_FILE_NOT_SPECIFIED, "Output file not specified."},
    {IDS_INPUT_FILE_MISSING, "Input file %1 does not exist."},
    {IDS_EXECUTION_ABORTED, "Execution aborted"},
    {43, "INVDIST failed."},
    {56, "Table: %1\nis currently open!\n\nClose it for open to proceed!"},
    {IDS_FILE_MAINTAINED_BY_QUOR,
     "This file is maintained by QUOR.  Do not modify or try to read values from this file!"},
    {74, "Recursion"},
    {81, "Can't open report file %1"},
    {82, "Processing:"},
    {85, "Summary Solution"},
    {86, "Full Solution"},
    {87, "Across the Page"},
    {88, "Down the Page"},
    {96, "General"},
    {97, "L.P."},
    {101, "Standard"},
    {102, "Periodic"},
    {103, "Global"},
    {104, "Global Periodic"},
    {105, "Local Model"},
    {172, "Open a %1 file..."},
    {IDS_SELECT_A_MODEL, "Select a Model"},
    {IDS_MODEL_ALREADY_SELECTED, "Model %1 has already been selected."},
    {IDS_MOVING_BLEND_BATCHES, "Moving blend batches ..."},
    {IDS_OVER_MAXIMUM, "        %1 violates maximum inventory limit in period %2 by %3"},
    {IDS_SX_INTRAPERIOD_VIOLATIONS, "Intraperiod Violations:"},
    {IDS_GROSS_MARGIN, "Gross Margin"},
    {IDS_SX_INTRAPERIOD_FEASIBLE, "IntraPeriod Feasible"},
    {IDS_INTRAPERIOD_INFEASIBILITIES, "IntraPeriod Infeasibilities"},
    {IDS_CANNOT_OPEN_FILE, "Can not open file %1"},
    {IDS_ERROR_UPDATING_FILE, "Error updating file %1"},
    {IDS_SOLUTION_HEADER_DAMAGED,
     "The solution file %1 is damaged: its header gives fewer records than rows, or a negative number of rows."},
    {284, "Unable to create %1 Primal/Dual Report File"},
    {285, "QUOR PRIMAL/DUAL SOLUTION REPORT"},
    {286, "PAGE"},
    {287, "FUNCTION VALUE:"},
    {IDS_MGMT_COLUMN_MODEL_NAME, "MODEL NAME:"},
    {289, "STATUS:"},
    {290, "OPTIMAL Basic Solution"},
    {291, "UNBOUNDED Solution"},
    {292, "NON-OPTIMAL Solution"},
    {293, "   INDEX ROW.NAME  ST    ACTIVITY   ROW.SLACK     LO.RHS      UP.RHS    PI.VALUE"},
    {296, "   INDEX COL.NAME  ST    ACTIVITY   COL.PRICE     LO.BND      UP.BND  MARG.VALUE"},
    {297, "CASE:"},
    {IDS_SX_PASS, "Pass"},
    {IDS_NO_TANKS_FOR_SCREEN, "No tanks specified for QUOR-SX screen %1"},
    {IDS_UNDER_MINIMUM, "        %1 violates minimum inventory limit in period %2 by %3"},
    {IDS_ARCHIVE_FILE_EXISTS,
     "The archive file %1 already exists.\n\nEither delete this file or turn on the option to overwrite existing "
     "archive files."},
    {IDS_SX_MIP_SKIPPED, "MIP skipped because of identical previous solutions"},
    {IDS_UNABLE_TO_WRITE_FILE, "Unable to open or write to %1"},
    {IDS_INVALID_TIME_SLICE,
     "Invalid TimeSlice %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model screen "
     "configuration to resolve this problem.\n\n"},
    {IDS_INVALID_THROUGHPUT,
     "Invalid Throughput %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model screen "
     "configuration to resolve this problem.\n\n"},
    {IDS_INVALID_J_VARIABLE,
     "Invalid J Variable %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model screen "
     "configuration to resolve this problem.\n\n"},
    {IDS_INVALID_TANK_FEED,
     "Invalid Material Balance Tank Feed %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX "
     "model screen configuration to resolve this problem.\n\n"},
    {IDS_INVALID_TANK_PRODUCT,
     "Invalid Material Balance Tank Product %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your "
     "QUOR-SX model screen configuration to resolve this problem.\n\n"},
    {IDS_INVALID_FEED_VECTOR,
     "Invalid Tank Feed Vector %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model "
     "screen configuration to resolve this problem.\n\n"},
    {IDS_INVALID_PRODUCT_VECTOR,
     "Invalid Tank Product Vector %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model "
     "screen configuration to resolve this problem.\n\n"},
    {IDS_INVALID_TANK,
     "Invalid Tank %1 detectect for screen %2.\nPlease edit your QUOR-SX model screen configuration to resolve "
     "this problem.\n\n"},
    {IDS_TOTAL_LIMITS, "Total underflow and overflow infeasibilities:  %1"},
    {IDS_SCHED_STATIC, "Static"},
    {IDS_MIP_ACTIVATED,
     "MIP activated because of active Esxp or Esxe values.\nMIP variables ignored for the present SX outer "
     "recursion pass."},
    {IDS_SHD_VERSION_OUT_OF_DATE,
     "The file version %1 of the loaded SHD file is out of date with the current SHD file version %2 of "
     "QUOR-SX.\n\nUse an older matching version of QUOR-SX to view this file."},
    {IDS_SUB_MIN_BATCH, "        %1 material batch with TimeSlice %2 is SubMinBatch infeasible in period %3 by %4."},
    {498, "Unable to create the Recursion Validation Report\n\n%1\n\nusing the input MPS file\n\n%2"},
    {499, "There are no recursed pools for the input MPS file\n\n%1"},
    {IDS_READING_MPS, "Reading MPS File ..."},
    {IDS_GETTING_PCALC, "Getting PCALCed Streams and Grouped Pools ..."},
    {IDS_FILE_NAME_REQUIRED, "A File Name must be specified."},
    {IDS_EMPTYING, "        %1 emptying constraint in period %2 by %3"},
    {IDS_TOTAL_EMPTYING, "Total static tank emptying infeasibilities:    %1"},
    {558, "Feedstock Purchases"},
    {559, "Product Sales"},
    {560, "Utility Purchases"},
    {561, "Utility Sales"},
    {562, "Inventory Change"},
    {563, "Inventory Holding Costs"},
    {564, "Target Inventory Holding Costs"},
    {570, "Submodel Costs"},
    {IDS_ECONOMIC_SUMMARY, "Economic Summary Information\n"},
    {IDS_TOTAL_INFEASIBLE, "Total Infeasible Amount: %1"},
    {IDS_DEPOOLING_PENALTY_ACTIVE, "Depooling Penalty Active for %1: %2"},
    {IDS_ECONOMIC_HEADING,
     "--Scheduling Periods  ---------Last Period  -----------------Sum  ----------------------Type"},
    {IDS_NLP_FAILED, "Unable to create the NLP Input File\n\n%1\n\nusing the input MPS file\n\n%2"},
    {IDS_NLP_DONE, "Done creating NLP Input File ..."},
    {IDS_TOTAL_ESX, "Total Esxp/Esxe:         %1"},
    {IDS_INITIAL_LINEAR, "Getting Initial Values for Linear Variables ..."},
    {IDS_MGMT_CANT_CREATE_DIRECTORY, "Can't create directory %1"},
    {IDS_TRANSITION,
     "        For unit %1 mode %2 to %3 violates minimum mode transition time in period %4 by %5 days [%6]"},
    {IDS_TOTAL_TRANSITIONS, "Total mode transition time infeasibilities:    %1"},
    {IDS_SCHED_TARGET, "Target"},
    {645, "Local model %1 is not \"Standard\" single period.\n\nPlease change the model type to \"Standard\""},
    {646, "Local model %1 is not multi-period.\n\nPlease change the model type to \"Periodic\""},
    {644, "Transfer Costs"},
    {684, "Suppress all local model spreadsheets as well?"},
    {IDS_TRACKING_NOT_LAUNCHED,
     "Unable to Launch Solution Tracking Component.\n\nPlease make sure that this component has been properly "
     "installed and the .NET framework is working properly."},
    {IDS_CURVE_LEFT_END, "Warning: Extrapolating Beyond Left End of Curve for %1 / %2\n"},
    {IDS_CURVE_RIGHT_END, "Warning: Extrapolating Beyond Right End of Curve for %1 / %2\n"},
    {IDS_CURVE_PROBLEM, "Interpolation Problems on Curve for %1 / %2\n"},
    {723, "Home directory %1 does not exist"},
    {724, "Home directory %1 does not contain a model %2"},
    {IDS_MGMT_SAVE_MODEL_AS, "Save Model As"},
    {IDS_MGMT_NEW_MODEL, "New Model"},
    {IDS_UNABLE_TO_CREATE_TABLE,
     "Unable to create table %1\n\nPlease make sure that this table is not open and that the destination "
     "directory is not read only."},
    {IDS_TRACKING_TABLES_OFF,
     "In order to be able to use the Solution Tracking Data Assistant, the model setting \"Output Solution "
     "Tracking Database Tables\" must be on.  This setting is located in the \"Output Database\" tab"},
    {IDS_SMC_NO_TABLE_CACHE,
     "Submodel Calculator requires *.map and *.fil files. Verify that the Report Settings \221Delete *.map and "
     "*.fil Files at the End of Run\222 option is not selected, then regenerate the model."},
    {827, "Reporting"},
    {863, "Unable to launch Tarvo Assay Management\n\nPlease verify that Tarvo Assay Management has been properly "
          "installed and registered."},
    {IDS_UNABLE_TO_COPY_MODEL, "Unable to copy files to model %1"},
    {IDS_MGMT_UNABLE_TO_DELETE_ALL, "Unable to delete all %1 in model %2"},
    {IDS_MGMT_UNABLE_TO_REMOVE_MODEL, "Unable to remove model %1"},
    {IDS_MGMT_UNABLE_TO_DELETE_FILE, "Unable to delete file %1"},
    {IDS_BUILDING_COLUMNS, "Building Columns ..."},
    {IDS_BUILDING_ROWS, "Building Rows ..."},
    {IDS_BUILDING_EQUATIONS, "Building Nonlinear Equations ..."},
    {IDS_BUILDING_DORF, "Building DORF Equations ..."},
    {IDS_BUILDING_EXTERNAL_MODELS, "Building External Models ..."},
    {IDS_BUILDING_SI, "Building SI structures ..."},
    {IDS_INITIALIZING_NEXF, "Initializing NEXF ..."},
    {IDS_WRITING_NEXF, "Writing NEXF ..."},
    {IDS_GLOBAL_TABLES_SUCCEEDED,
     "Generate Global Model tables succeeded.\n\nPlease look in your global model directory for the newly created "
     "tables starting with AUTO_GLOBAL."},
    {IDS_GLOBAL_TABLES_FAILED, "Generate Global Model tables failed."},
    {IDS_CASE_LABEL_MODEL, "Model:"},
    {1458, "Page"},
    {IDS_SCHED_MIN, "Min"},
    {IDS_SCHED_MAX, "Max"},
    {IDS_MGMT_COLUMN_SOLUTION_STATUS, "Solution Status:"},
    {1476, "QUOR MODEL DOCUMENTOR REPORT"},
    {1477, "COM Error"},
    {1478, "Error Source"},
    {1479, "Banner"},
    {1481, "Refinery Planning Workstation"},
    {1482, "Version"},
    {1485, "Table of Contents"},
    {1486, "+inf"},
    {1487, "-inf"},
    {1488, "TABLE:"},
    {1489, "FILE:"},
    {1490, "QUOR"},
    {1509, "Tarvo QUOR"},
    {1526, "Writing report"},
    {1649, "Generating Table of Contents ..."},
    {1762, "QUOR Matrix Listing Report"},
    {1763, "Bad or missing MPS file"},
    {1764, "Name:"},
    {1766, "The following columns are bounded:"},
    {1767, "The following columns are declared free:"},
    {1768, "Column Bounds:"},
    {1769, "*** Warning. Row %s has no negative entries"},
    {1770, "Type:"},
    {1771, "Rhs:"},
    {1772, "Range:"},
    {1773, "*** Warning.  %d additional warnings sent to report file"},
    {1774, "*** Warning. Row %s has no positive entries"},
    {IDS_MG_START_FAILED, "Unhandled exception starting the QVT matrix generator."},
    {IDS_MG_LOAD_FAILED, "Unhandled exception loading the model data in the QVT matrix generator."},
    {IDS_MG_CASES_FAILED, "Unhandled exception loading the cases in the QVT matrix generator."},
    {IDS_MG_VALIDATION_FAILED, "Unhandled exception performing validation in the QVT matrix generator."},
    {IDS_MG_STACKING_FAILED, "Unhandled exception performing case stacking in the QVT matrix generator."},
    {1805, "No SCD files were found."},
    {IDS_MG_INVALID_DATA,
     "There was invalid data in Excel during table loading.  Please see the %s for more information.  These cell "
     "entries will be ignored if you execute the model."},
    {IDS_FILE_SHARING_VIOLATION, "File sharing violation with %1"},
    {IDS_MGMT_SELECT_MODELS, "Select Model(s)"},
    {1902, "Compiling Assays..."},
    {1903, "Compiling Assays Complete!"},
    {IDS_SERVER_NOT_SUPPORTED, "SQL Server is not supported for this option."},
    {1967, "Toggle QUOR-AO option\nTurn on QUOR-AO"},
    {1968, "Turn off QUOR-AO"},
    {1975, "Save Model to Extended Tags Format complete."},
    {1999, "Toggle QUOR-AO option"},
    {IDS_UNABLE_TO_OPEN_FILE, "Unable to open file %1"},
    {2646,
     "The Input Database connection failed. Please reset the connection in General Model Settings, Input Database tab"},
    {IDS_TABLE_LOAD_NO_SOLVE, "The generate/solve did not occur due to errors in the table load.  Please refer to %s."},
    {IDS_MG_INVALID_DATA_NO_SOLVE,
     "There was invalid data in Excel during table loading.  Please see the %s for more information.  These table load "
     "errors will prevent a QVT solve due to the option being enabled - Prevent QVT solve if table load has errors."},
    {IDS_TABLE_LOAD_NO_VALIDATION,
     "The validation did not occur due to errors in the table load.  Please refer to %s."},
    {IDS_GLOBAL_EQUATIONS_UNUSED, "Nonlinear equations defined at the global level will not be used for VENK."},
    {2658, "Database Maintenance: Purge Existing"},
    {2659, "Database Maintenance: Keep Only Unique Cases"},
    {2660, "Database Maintenance"},
    {IDS_MG_CASE_ERRORS, "Error processing cases. One or more cases had generation errors and will not be solved."},
    {IDS_MG_VALIDATION_CANCELED, "User Canceled Data Validation."},
    {IDS_MG_EXECUTION_CANCELED, "User Canceled Model Execution."},
    {IDS_MG_TABLE_LOAD_CANCELED, "User Canceled Table Loading. Closing Model."},
    {IDS_NO_CASE_DATA, "No case data was retrieved from the output database."},
    {2673, "The model directory does not exist - %1"},
    {2693, "Change the Excel extension to XLSX in the QUOR Model Settings."},
    {2694, "The solution data was not written to the database. No reports will be created."},
    {7050, "User Tools"},
    {7051, "ShellExecute failure=%2 launching %1"},
    {IDS_NO_ASSOCIATION, "No association found for %1 file extension.  Please associate extension in Explorer"},
    {IDS_TXT_CLIPBOARD_FAILED, "Open of Clipboard Failed"},
    {IDS_TXT_PAGE_LINE_COL, "Pg %1, Ln %2, Col %3"},
    {IDS_TXT_LINE_COL, "Ln %1, Col %2"},
    {IDS_TXT_NOT_FOUND, "The string '%1' was not found."},
    {IDS_TXT_BANNER, "Banner"},
    {IDS_TXT_CONTENTS, "Table of Contents"},
    {IDS_TXT_PASSED_START, "Passed the start of the file"},
    {IDS_TXT_PASSED_END, "Passed the end of the file"},
    {IDS_ERROR, "Error"},
    {IDS_WIZ_ERROR_EXECUTING, "Error Executing %1"},
    {IDS_WARNING, "Warning"},
    {10025, "Show help file information?"},
    {IDS_TBL_NOTHING_TO_DELETE, "Warning -- No Matching Values Found For Deletion."},
    {10063, "No Key Values Specified."},
    {IDS_TBL_FORMATTED_COLUMN, " formatted column"},
    {IDS_TBL_FREE_STATEMENT_FAILED, "Can Not Free SQL Statement."},
    {IDS_TBL_EXTRACT_COLUMN_MISSING, "Can Not Find Extract Column."},
    {IDS_TBL_BINARY_FETCH_FAILED, "SQL BINARY Data Fetch Failed."},
    {IDS_TBL_UNKNOWN_SQL_TYPE, "Unknown SQL Data Type Encountered."},
    {IDS_TBL_SOURCE_KEY_UNMATCHED, "No Match for Source Key Value."},
    {IDS_TBL_NO_DATA_FOR_CELL, "No Data Available To Put Into Cell."},
    {IDS_TBL_TARGET_KEY_UNMATCHED, "No Match for Target Key Value."},
    {IDS_TBL_RESULT_COLUMN_MISSING, "Can Not Find Result Column."},
    {IDS_TBL_DATA_TYPE_UNSUPPORTED, "Data Type Not Yet Supported."},
    {IDS_TBL_KEY_COUNT_MISMATCH, "The number of Key Fields does not match the number of Key Values."},
    {IDS_TBL_BAD_KEY_FIELDS, "Key Fields are incorrectly specified."},
    {IDS_TBL_BAD_KEY_VALUES, "Key Values are incorrectly specified."},
    {IDS_TBL_SOURCE_TARGET_KEYS_MISMATCH, "Number of Source And Target Key Fields and/or Values Do Not  Match."},
    {IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH, "Number of Extract Columns does not match number of Result Columns."},
    {IDS_TBL_SOME_SOURCE_KEYS_UNMATCHED, "No Match for Some Source Key Values."},
    {IDS_TBL_NAMED_RESULT_COLUMN_MISSING, "Can Not Find Result Column [%1]."},
    {10128, "ODBC SQL Invalid Handle Error encountered."},
    {10129, "ODBC SQLBindCol Statement Execution Error encountered."},
    {IDS_ODBC_GET_TYPE_INFO_FAILED, "ODBC SQLGetTypeInfo Level 1 Function Failed."},
    {IDS_ODBC_GET_INFO_FAILED, "ODBC SQLGetInfo Level 1 Function Failed."},
    {IDS_ODBC_NO_DELIMITED_IDENTIFIERS,
     "Warning:  Database does not support delimited identifiers.  Column names with blanks will not be "
     "supported.  Other features may also not work."},
    {IDS_ODBC_ALLOC_ENV_FAILED, "ODBC call to SQLAllocEnv failed."},
    {IDS_ODBC_CHECK_DRIVERS, "Make sure that ODBC drivers are available and properly configuerd."},
    {IDS_ODBC_ALLOC_CONNECT_FAILED, "ODBC call to SQLAllocConnect failed."},
    {IDS_ODBC_SET_TIMEOUT_FAILED, "ODBC call to SQLSetConnectOption function to set SQL connection timeout failed."},
    {IDS_ODBC_CONNECT_FAILED, "Failed to connect to ODBC data source."},
    {IDS_ODBC_CONNECTION_PARAMETERS, "The following SQL connection parameters were used:"},
    {IDS_TBL_COLUMN_ADDED, "[%1] column added to Target Table."},
    {IDS_TBL_NO_RECORDS, "No records found (internal program errror)."},
    {10151, "ODBC SQLError function failed to return error condition information."},
    {10152, "Bad Handle passed to ODBC SQLError function."},
    {IDS_ODBC_ALLOC_STMT_FAILED, "ODBC SQLAllocStmt failed."},
    {IDS_ODBC_FREE_STMT_FAILED, "ODBC SQLFreeStmt function failed."},
    {IDS_ODBC_DISCONNECT_FAILED,
     "ODBC SQLDisconnect function failed.  This error will normally occur if the program failed to connect to a "
     "specified ODBC data source."},
    {IDS_ODBC_FREE_CONNECT_FAILED, "ODBC SQLFreeConnect function failed."},
    {IDS_ODBC_FREE_ENV_FAILED, "ODBC SqlFreeEnv function failed."},
    {10160, "Warning:  ODBC Data type skipped.  Please check your data results carefully."},
    {IDS_WIZ_CREATE_TABLE_FAILED, "Create Table Failed."},
    {IDS_ODBC_TABLE_CREATED, "ODBC Table Created: "},
    {IDS_ODBC_CREATE_TABLE_FAILED, "ODBC CreateTable Failed."},
    {IDS_ODBC_INSERT_FAILED, "ODBC Insert Failed.  Unable to add row to table."},
    {IDS_TBL_FIRST_DATA_ROW_MISSING, "Unable to find first data row in table."},
    {IDS_TBL_BAD_COLUMN_NAME_CELL, "Warning -- Empty or Bad Column Name cell encountered in Row, Column: "},
    {IDS_TBL_FURTHER_COLUMNS_IGNORED, "Warning -- All further columns will be ignored."},
    {IDS_ODBC_UPDATE_FAILED, "ODBC Update Failed.  Unable to change value(s) in  table."},
    {IDS_TBL_COLUMN_ADDITION_FAILED, "Column Addition Failed."},
    {IDS_TBL_SOURCE_NOT_UPDATED, "Unable to update existing data source."},
    {IDS_TBL_SOURCE_VALUES_NOT_UPDATED, "Unable to update existing data source with specified values.."},
    {IDS_TBL_SQL_TYPE_NOT_FOUND, "Find SQL type failed."},
    {IDS_ODBC_COLUMNS_FAILED, "ODBC SQLColumns Level 1 Function Failed."},
    {IDS_ODBC_REMOVE_FAILED, "ODBC Remove Failed.  Unable to delete row(s) in  table."},
    {IDS_ODBC_DATA_SOURCE_NAME, "Data Source Name: [%1]"},
    {IDS_WIZ_FORMAT_EXCEL3, "Excel3"},
    {IDS_WIZ_FORMAT_EXCEL4, "Excel4"},
    {IDS_WIZ_FORMAT_EXCEL4_WORKBOOK, "Excel4Workbook"},
    {IDS_WIZ_FORMAT_EXCEL5, "Excel5"},
    {IDS_ODBC_NO_DATA_SOURCES, "No ODBC Data Sources were detected."},
    {IDS_EXISTING_TABLE_UNREADABLE, "Unable to retrieve data from existing table"},
    {IDS_WIZ_CLOSE_FAILED, "Unable to close Excel 5."},
    {IDS_WIZ_UPDATE_FAILED, "Update Failed.  Unable to change value(s) in  table."},
    {IDS_TBL_FORMATTED_TARGET_COLUMN, " formatted column"},
    {IDS_TBL_APPEND_WITHOUT_ROW_ADDITION, "The APPEND option is invalid when ROW ADDITION has been set to off."},
    {IDS_TBL_SOME_TARGET_KEYS_UNMATCHED, "No Match for Some Target Key Values."},
    {IDS_ODBC_DATA_SOURCE_LIST_FAILED, "An ODBC error occurred while trying to retrieve ODBC Data Source Names."},
    {IDS_FILEERROR_NONE, "No error occurred for file %1"},
    {IDS_FILEERROR_GENERIC, "An unspecified file error occurred for file %1"},
    {IDS_FILEERROR_FILENOTFOUND, "The file %1 could not be located."},
    {IDS_FILEERROR_BADPATH, "All or part of the path %1 is invalid."},
    {IDS_FILEERROR_TOOMANYOPENFILES, "The permitted number of open files was exceeded with %1"},
    {IDS_FILEERROR_ACCESSDENIED, "The file %1 could not be accessed."},
    {IDS_FILEERROR_INVALIDFILE, "There was an attempt to use an invalid file handle with %1"},
    {IDS_FILEERROR_REMOVECURRENTDIR, "There current working directory cannot be removed with %1"},
    {IDS_FILEERROR_DIRECTORYFULL, "The are no more directory entries for  %1"},
    {IDS_FILEERROR_BADSEEK, "There was an error trying to set the file pointer for %1"},
    {IDS_FILEERROR_HARDIO, "There was a hardware error while using %1"},
    {IDS_FILEERROR_SHARINGVIOLATION, "Sharing software was not loaded, or a shared region was locked while using %1"},
    {IDS_FILEERROR_LOCKVIOLATION, "There was an attempt to lock a region that was already locked for %1"},
    {IDS_FILEERROR_DISKFULL, "The disk is full while using %1"},
    {IDS_FILEERROR_ENDOFFILE, "The end of file was reached for %1"},
    {IDS_YES, "Yes"},
    {IDS_NO, "No"},
    {IDS_TBL_DATABASE_NOT_OPENED, "Unable to open database [%1]"},
    {IDS_TBL_TABLE_NOT_OPENED, "Unable to open table [%1]"},
    {IDS_TBL_COLUMN_INFO_FAILED, "An error occurred while trying to retrieve column information from table [%1]"},
    {IDS_TBL_UNSUPPORTED_COLUMN_SKIPPED, " Column [%1] with unsupported data type skipped."},
    {10318, "An error occurred while trying to close table [%1]"},
    {IDS_TBL_FIELD_VALUE_FAILED, "An error occurred while trying to retrieve a field value in table %1."},
    {10320, "An error occurred while trying to retrieve a record in table %1."},
    {IDS_ODBC_USER_NAME, "UserName: [%1]"},
    {IDS_TBL_UPDATE_FAILED, "Update failed."},
    {IDS_TBL_VALUES_KEY_COLUMN_MISSING,
     "[%1] column must exist when using the \"VALUES\" option with existing tables."},
    {10330, "Column Name: "},
    {IDS_TBL_NO_MATCH_FOR, "No match for:"},
    {IDS_TBL_DELETE_RECORD_FAILED, "An error occurred while trying to delete a record in table %1."},
    {IDS_TBL_INSERT_RECORD_FAILED, "An error occurred while trying to insert a record into table %1."},
    {IDS_TBL_UPDATE_RECORD_FAILED, "An error occurred while trying to update a record in table %1."},
    {IDS_TBL_DROP_TABLE_FAILED, "An error occurred while trying to drop table %1."},
    {IDS_TBL_CREATE_TABLE_FAILED, "An error occurred while trying to create table %1."},
    {IDS_TBL_ADD_COLUMN_FAILED, "An error occurred while trying to add column %2 to table %1."},
    {IDS_REQUIRED_COLUMN_MISSING, "Required column missing"},
    {IDS_WIZ_OR, "or"},
    {IDS_WIZ_CREATE_BLENDS, "Unable to locate QUOR table BLENDS\n\nCreate new table?"},
    {IDS_ASSIST_CREATE_PERIODS, "Unable to locate QUOR table PERIODS\n\nCreate new table?"},
    {IDS_WIZ_CREATE_BLNMIX, "Unable to locate QUOR table BLNMIX\n\nCreate new table?"},
    {IDS_DATA_ASSISTANT_ERROR, "An internal Data Assistant error has occurred."},
    {IDS_WIZ_CREATE_BLNSPEC, "Unable to locate QUOR table BLNSPEC\n\nCreate new table?"},
    {IDS_WIZ_LIST_XLS5, "XLS\t(Excel 5.0x)"},
    {IDS_WIZ_BLNPROP_MISSING, "Unable to open BLNPROP specified table"},
    {IDS_ASSIST_NEW, "NEW"},
    {IDS_WIZ_LIST_XLS4, "XLS\t(Excel 4.0x)"},
    {IDS_WIZ_LIST_XLS3, "XLS\t(Excel 3.0x)"},
    {IDS_WIZ_LIST_XLW4, "XLW\t(Excel 4.0x)"},
    {15080, "Table PERIODS"},
    {IDS_ASSIST_CELL_ERROR,
     "A cell error has been detected.\n\nError cells are drawn in highlighted colors.\n\nPlease correct any errors "
     "before proceeding."},
    {IDS_ASSIST_ALL_SALEABLE, "All Saleable Products"},
    {IDS_ASSIST_TOO_MANY_PLANTS_DLG, "A MAXIMUM of 4 plants may be specified in a DEMALLOC code."},
    {IDS_ASSIST_MATERIAL_REQUIRED, "A material must be specified."},
    {IDS_ASSIST_MARKET_REQUIRED, "A market must be specified."},
    {IDS_ASSIST_ROW, "Row"},
    {IDS_ASSIST_FORMULA_ROWS,
     "The table update CAN NOT be completed as requested.\n\nRow operations such as removal or repositioning "
     "were detected.  These operations could adversely affect formulas."},
    {IDS_ASSIST_EMPTY_ROW, "Invalid empty row."},
    {IDS_ASSIST_BLANK_CODE, "A blank Property Code has been detected."},
    {IDS_ASSIST_MISSING_LENGTH, "Missing Period Length."},
    {15116, "Table PERIODS - Read Only"},
    {15117, "Blending Data Assistant"},
    {15118, "Blending Data Assistant - Read Only"},
    {IDS_BLEND_STOCK_NEW_TEXT, "New Blend Stock"},
    {IDS_BLEND_STOCK_SHARED,
     "Warning!\n\nThe specified Blend Stock is being used by other blends.\n\nRemoving this Blend Stock will "
     "remove it from ALL other blends.\n\nRemove?"},
    {IDS_BLEND_SPEC_DUPLICATE, "Duplicate Blend Spec [%1]"},
    {IDS_BLEND_REPORT_WITH_LIMIT,
     "A Minimum and/or Maximum value has been detected in conjunction with the Report Only option.\n\nThe "
     "Report Only option is mutually exclusive with Minimum and Maximum values."},
    {IDS_BLEND_SPEC_NEW_TEXT, "New Blend Spec"},
    {IDS_BLEND_SPEC_CODE_INVALID, "Invalid Blend Spec Code detected.\n\nUnable to modify."},
    {IDS_BLEND_CODE_EXISTS, "The specified new Blend Code already exists.\n\nPlease specify another new Blend Code."},
    {IDS_BLEND_CODE_BLANK, "A blank Blend Code has been detected."},
    {IDS_BLEND_PROPERTY_BLANK, "A blank property code has been detected."},
    {IDS_BLEND_SPEC_CODE_BLANK, "A blank Blend Specification Code has been detected."},
    {IDS_BLEND_SPEC_VIEW_OPEN, "The Blend Spec window must first be closed."},
    {IDS_BLEND_FORMULA, "Formula"},
    {IDS_BLEND_SPECIFICATION, "Specification Blend"},
    {IDS_BLEND_STATIC_VALUE_BLANK, "A blank Static Property Value has been detected."},
    {IDS_BLEND_STOCK_VIEW_OPEN, "The Blend Stock window must first be closed."},
    {IDS_BLEND_PROPERTY_VIEW_OPEN, "The Blend Property window must first be closed."},
    {IDS_ASSIST_ONE_PLANT, "At least ONE plant must be specified."},
    {IDS_ASSIST_DEMALLOC_EXISTS, "Code %1 already exists in DEMALLOC table."},
    {IDS_BLEND_DESIGNATION_BLANK, "A blank BLNPROP table designation has been detected."},
    {IDS_BLEND_STOCK_CODE_BLANK, "A blank Blend Stock Code has been detected."},
    {IDS_BLEND_FORMULA_VALUE_BLANK, "A blank Formula Value has been detected."},
    {IDS_POOL_SUBMODEL_INVALID,
     "Invalid Submodel code.\n\nA Submodel code starts with the letter S and must be 4 characters long."},
    {IDS_POOL_RBAL_EXISTS, "A RBAL row with the specified code already exists."},
    {IDS_POOL_BALANCE_EXISTS, "A WBAL or VBAL row with the specified code already exists."},
    {IDS_POOL_NO_STREAM, "A new pool must have at least ONE stream."},
    {IDS_POOL_NO_PROPERTY, "A new pool must have at least ONE property."},
    {IDS_POOL_EXISTING_SUBMODEL, "Add new pool to existing Submodel?"},
    {IDS_POOL_CODE_INVALID, "Invalid new Pool code.\n\nA pool code must be 3 characters long."},
    {IDS_POOL_SUBMODEL_TEXT, "Recursion Pool"},
    {IDS_POOL_COLUMN_EXISTS, "Pool code column [%1]already exists in table %2"},
    {IDS_POOL_BALANCE_ROW_USED,
     "Existing WBAL or VBAL row [%1] already has a non-blank entry for column in table %2\n\nCreate a new "
     "recursion pool without creating new material balance rows?"},
    {IDS_ASSIST_GSUPPLY_NOT_IN_SUPPLY, "GSUPPLY specified material %1 not found in table SUPPLY."},
    {IDS_ASSIST_VOL_STATUS,
     "The Volume (VOL) status of the GSUPPLY specified material %1 is different in at least one related SUPPLY "
     "specified material."},
    {IDS_ASSIST_NOT_IN_LOCAL_BUY, "SUPPLY specified material %1 not found in local model %2 BUY table."},
    {IDS_ASSIST_LOCAL_MIN_OVER_MAX, "The total local MIN for material %1 is greater than the global MAX."},
    {IDS_ASSIST_MIN_OVER_LOCAL_MAX, "The global MIN for material %1 is greater than the total local MAX."},
    {IDS_ASSIST_MIN_OVER_MAX, "The MIN for material %1 is greater than the MAX."},
    {IDS_ASSIST_BAD_PLANT_CODE, "Invalid local model code character for material %1 in table SUPPLY."},
    {IDS_ASSIST_NO_ERRORS, "No errors detected."},
    {IDS_ASSIST_DEMAND_EXISTS, "Code %1 already exists in DEMAND table."},
    {IDS_ASSIST_FIX_AND_BOUND,
     "A MIN or MAX value is specified in addition to the FIX value specified for %1 table code %2"},
    {IDS_ASSIST_SAVE_ANYWAY, "\n\nSave table anyway?"},
    {IDS_ASSIST_BAD_MARKET, "Invalid Market code %1 in code %2"},
    {IDS_ASSIST_NOT_IN_ANY_SELL, "Unable to find material code %1 in local SELL tables in code %2"},
    {IDS_ASSIST_NO_PLANTS, "Plant(s) not specified in code %1"},
    {IDS_ASSIST_TOO_MANY_PLANTS, "Too many plants specified in code %1"},
    {IDS_ASSIST_NOT_IN_LOCAL_SELL, "Unable to find material code %1 in local model %2 SELL table."},
    {IDS_ASSIST_NOT_ALLOCATED, "Demand %1 not allocated in DEMALLOC table."},
    {IDS_ASSIST_BOUNDS_CONFLICT, "The MIN and MAX values conflict for %1 table code %2"},
    {IDS_ASSIST_MIN_OVER_ALLOCATED, "MIN value for DEMAND code %1 exceeds MAX allocated."},
    {IDS_ASSIST_MAX_UNDER_ALLOCATED, "MAX value for DEMAND code %1 is less than MIN allocated."},
    {IDS_BLEND_SPEC_ON_FORMULA, "Can not add a spec to a formula blend."},
    {IDS_WIZ_NO_CONFIGURATION,
     "QUOR configuration information not found.\n\nPlease make sure that QUOR has been properly installed on "
     "your computer."},
    {15233, "Supply & Demand Data Assistant"},
    {IDS_WIZ_READ_ONLY_WILL_NOT,
     "One or more of the tables being accessed are Read Only or Combined.\n\nChanges WILL NOT be saved!\n\n"},
    {IDS_WIZ_OPEN_ELSEWHERE_WILL_NOT,
     "One or more of the tables being accessed are open by another program.\n\nChanges WILL NOT be saved!"},
    {IDS_WIZ_FORMULAS_REMOVED,
     "One or more of the tables being accessed contains formulas.\n\nFormulas WILL BE REMOVED from all updated "
     "tables!"},
    {IDS_WIZ_READ_ONLY_CAN_NOT,
     "One or more of the tables being accessed are Read Only or Combined.\n\nChanges CAN NOT be saved!"},
    {IDS_WIZ_OPEN_ELSEWHERE_CAN_NOT,
     "One or more of the tables being accessed are open by another program.\n\nChanges CAN NOT be saved!"},
    {IDS_WIZ_UPDATE_QUESTION, "Update Table(s)?"},
    {IDS_WIZ_CAPTION, "QUOR Data Assistant"},
    {15254, "Supply & Demand Data Assistant - Read Only"},
    {15256, "Recursion Data Assistant"},
    {15257, "Recursion Data Assistant - Read Only"},
    {IDS_WIZ_OLD_CRDCUTS,
     "An unsupported older style CRDCUTS table has been encountered.\n\nPlease update your CRDCUTS table."},
    {IDS_WIZ_SUBMODEL_MISSING, "Unable to open SUBMODS specified table"},
    {IDS_WIZ_RECURSION_BALANCE, "RECURSION BALANCE"},
    {IDS_WIZ_PROPERTY_OF, " OF"},
    {IDS_WIZ_RESULTS_TABLE_MISSING,
     "Unable to open required result database table %1\n\nPlease rerun your model with the Output Database "
     "option set to \"Model\""},
    {IDS_WIZ_RUN_LOG_DISCREPANCY,
     "A discrepency was found between the number of RUNID %1 records in QUORLOGX compared to the number in "
     "QRCASE"},
    {IDS_WIZ_OUTPUT_DATABASE_FORMAT,
     "Unable to open the Output Database with the specified format:  %1\n\nPlease rerun your model with the "
     "Output Database option set to \"Model\""},
    {15276, "Infeasibility Data Assistant"},
    {15288, "Global Supply & Demand Data Assistant - Read Only"},
    {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
    {15290, "Global Supply & Demand Data Assistant"},
    {IDS_WIZ_REQUIRED_TABLE, "QUOR Table required by Data Assistant not found:"},
    {IDS_WIZ_LOCAL_BUY_MISSING, "Unable to open local BUY table:"},
    {IDS_WIZ_CREATED_BY, "Created by the QUOR Data Assistant"},
    {IDS_WIZ_LOCAL_SELL_MISSING, "Unable to open local SELL table:"},
    {15325, "Solution Status Data Assistant"},
    {15330, "Table SUBMODS - Read Only"},
    {15331, "Table SUBMODS"},
    {IDS_SUBMOD_CODE_MISSING, "A Submodel code must be specified."},
    {IDS_SUBMOD_CODE_INVALID,
     "Invalid Submodel code %1\n\nA Submodel code must be 4 characters and must start with 'S'"},
    {15341, "Stream Data Assistant"},
    {IDS_NO_COLUMNS_DETECTED,
     "No columns were detected in the table.\n\nPlease make sure that there are no blank rows in the table."},
    {15473, "Crude Data Assistant - Read Only"},
    {15474, "Crude Data Assistant"},
    {IDS_WIZ_CANNOT_LAUNCH,
     "Unable to launch LibreOffice, which edits .xls workbooks\n\n\nMake sure:\n\n1) LibreOffice Calc is installed "
     "(the program soffice)\n\n2) There is enough free memory to run it\n\n3) The workbook can be converted: "},
    {IDS_COM_ERROR, "Error\nCode = %1\nCode meaning = %2\nSource = %3\nDescription = %4"},
    {IDS_WIZ_BAD_CLOSE_ARGUMENT, "Internal Error--Incorrect CloseOleProgram argument specified."},
    {IDS_WIZ_METHOD_NOT_AVAILABLE, "Internal Error--Specfied UpdateTable method not yet available."},
    {32794, "Open Model"},
    {32798, "Delete Model"},
    {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
    {59146, "%1 %2MB free"},
    {59148, "Low Disk Space: %1MB !"},
    {61446, "W699*** Warning.  Case %d has been truncated.  SEL formula: %s"},
    {IDS_RVQ_UNUSABLE, "The RVQ file is not found or it does not contain any usable data."},
    {61902, "Report Failed! "},
    {IDS_SCHED_MOVE_TANK, "Move the tank"},
    {IDS_SCHED_MOVE_UNIT, "Move the unit"},
    {IDS_SCHED_READY, "Ready"},
    {61911, "FEEDSTOCK PURCHASES"},
    {61912, "UTILITY PURCHASES"},
    {61913, "PRODUCT SALES"},
    {61914, "UTILITY SALES"},
    {61915, "CAPACITY UTILIZATION"},
    {61916, "Process Limit"},
    {61917, "MATERIALS OUT OF BALANCE"},
    {61918, "ECONOMIC SUMMARY ANALYSIS"},
    {61919, "COSTS & PRICES"},
    {61920, "BLENDING CAPACITY SUMMARY"},
    {61921, "PROCESS CAPACITY LIMIT"},
    {61922, "Selected Sections"},
    {61923, "MATERIAL TRANSFERS"},
    {61924, "LOCAL PURCHASES"},
    {61925, "PLANT CAPACITIES"},
    {61926, "GLOBAL PURCHASES"},
    {61927, "PLANT PROCESS LIMIT"},
    {61928, "GLOBAL GROUP PURCHASES"},
    {61929, "OPENING INVENTORY"},
    {61930, "CLOSING INVENTORY"},
    {61931, "TARGET INVENTORY"},
    {61936, "Error:"},
    {IDS_ZEQA_UPDATE_FAILED, "\n   Failed to Update ZEQA Equations.\n"},
    {61952, " Read solution file %s"},
    {61953, " Cannot open solution file %s"},
    {IDS_ZEQA_MISSING_VARIABLES,
     "*** Warning. Missing %d QUOR names from external variables, see nexf-log.txt for details."},
    {IDS_CONVERTING_NEXF, "Converting Nexf to Mps file ..."},
    {61960, "Writing global Nexf file ..."},
    {61961, "Appending local Nexf files ..."},
    {61962, "Converting global Mps file ..."},
    {61963, "Converting global Mps file - Columns ..."},
    {61964, "Converting global Mps file - RHS ..."},
    {61965, "Converting global Mps file - Ranges ..."},
    {61966, "Converting global Mps file - GO bounds ..."},
    {61967, "*** WARNING. VENK Settings GO Lower Bound Overwritten by GO_Bounds Table Value of %g in Model %s.\n"},
    {61968, "*** WARNING. VENK Settings GO Upper Bound Overwritten by GO_Bounds Table Value of %g in Model %s.\n"},
    {61969, "*** WARNING. VENK Settings GO Lower Bound Overwritten by GO_Bounds Table Value of %g in Model %s.\n"},
    {61970, "*** WARNING. VENK Settings GO Lower Bound Overwritten by GO_Bounds Table Value of %g.\n"},
    {61971, "*** WARNING. VENK Settings GO Upper Bound Overwritten by GO_Bounds Table Value of %g in Model %s.\n"},
    {61972, "*** WARNING. VENK Settings GO Upper Bound Overwritten by GO_Bounds Table Value of %g.\n"},
    {62131, "Single Assay Sheet"},
    {IDS_MODEL_TXT_NOT_FOUND, "File not found: MODEL.TXT"},
    {62148, "Reporting has successfully finished."},
    {62149, "Reporting has been suspended by the user!"},
    {62150, "Reporting has failed!"},
    {62151, "Range"},
    {62152, "Summary"},
    {62153, "Result"},
    {62158, "Unable to retrieve table CASE cases."},
    {IDS_READ_LP_DATA_FIRST, "Read LP data first!"},
    {IDS_STOP_STATIC_TIME,
     "QUOR-SX Stopped because the total static tank infeasibility time %.3f is less than the threshold %g"},
    {IDS_STOP_EQUAL_TOTAL, "QUOR-SX Stopped because of the infeasibility total is the same as the Esxp/Esxe total."},
    {62165, "Default Printer-Size !"},
    {IDS_RESULTS_MISSING, "Database Results.mdb is missing. Please update the database or rerun the model."},
    {IDS_SCHED_DAY, "Day:"},
    {IDS_SCHED_TANK_LEVEL, "Tank level:"},
    {62571, "Case Chart"},
    {IDS_REPORT_NOT_OPENED, "Fail to open report!"},
    {62610, "Can not find %s"},
    {IDS_AO_REPORT_FILES, "AO Execution Report Files %s"},
    {IDS_AO_REPORT_GENERATING, "Generating AO Execution Report ..."},
    {IDS_CASE_NOT_GENERATED, "Errors in case.  Matrix not generated."},
    {IDS_GENERATE_THE_MATRIX, "Please generate the matrix."},
    {62707, "Write heading..."},
    {63130, " -> Warning: %s is not recursed\n"},
    {63131, "Error opening"},
    {63132, "\n\n Removed a total of %d Recursed Variables"},
    {63133, "$ Simplification Log File for MPS File Name:  %s\n"},
    {63173, "Start Page"},
    {IDS_MODEL_NAME_TOO_LONG, "Please Reduce the Length of the Model Name"},
    // The schedule build.
    {52, "Could not open CPLEX environment.\n"},
    {IDS_SX_RECEIPT_EXCEEDS_MAXIMUM,
     "Receipt of material %1 to tankage in period %2 exceeds table RECEIVE maximum value by %3."},
    {IDS_SX_PURCHASE_OUT_OF_BALANCE, "Purchased material %1 is out of balance."},
    {IDS_RESULTS_DATABASE_NOT_OPEN, "Unable to open the results database"},
    {IDS_TABLE_NOT_OPENED, "Unable to open table %1"},
    {IDS_SX_GENERATING_BATCHES, "Generating Batches..."},
    {IDS_SX_GENERATING_INFO, "Generating INFO-file ..."},
    {IDS_SX_GENERATING_SCALES, "Generating scale-factors ..."},
    {IDS_SX_GENERATING_ARRIVALS, "Generating arrivals ..."},
    {IDS_SX_GENERATING_SALES, "Generating sales ..."},
    {IDS_SX_GENERATING_TANK_FLOWS, "Generating tank IN/OUTs ..."},
    {IDS_SX_CALCULATING_LEVELS, "Calculating tank levels ..."},
    {IDS_SX_TARGETS_MISSED, "Final Target Inventories Missed:"},
    {IDS_SX_MISSED_BY, "missed by"},
    {IDS_SX_RECURSION_MESSAGES, "QUOR-SX Recursion Messages"},
    {IDS_SX_OUTPUTTING_TABLES, "Outputing QUOR-SX Database Tables"},
    {IDS_SX_INVALID_TIMESLICE,
     "Invalid TimeSlice %1 in table SEQUENCE.\n\nA TimeSlice must be 7 characters with the format SuuuCms where uuu is "
     "a three character unit code, m is a single character mode code and s is a single character sub-mode code."},
    {IDS_SX_DUPLICATE_TIMESLICE, "Duplicate TimeSlice %1 in table SEQUENCE."},
    {IDS_SX_MAXRATE_MISSING, "A MaxRate entry is missing for TimeSlice %1 in table SEQUENCE."},
    {IDS_SX_MAXRATE_INVALID, "MaxRate entry %1 is invalid for TimeSlice %2 in table SEQUENCE."},
    {IDS_SX_MINRATE_INVALID, "MinRate entry %1 is invalid for TimeSlice %2 in table SEQUENCE."},
    {IDS_SX_MODEMINBATCH_INVALID, "ModeMinBatch entry %1 is invalid for TimeSlice %2 in table SEQUENCE."},
    {IDS_SX_SUBMINBATCH_INVALID,
     "SubMinBatch entry %1 is invalid for TimeSlice %2 in table SEQUENCE\n\nA SubMinBatch value must be less than "
     "the ModeMinBatch value %3."},
    {IDS_SX_RECEIPT_NOT_SENT, "Receipt of material %1 in period %2 has not been sent %3 to tankage."},
    {IDS_SX_RECEIPT_DUMPED, "Receipt of material %1 in period %2 dumped %3 on the ground"},
    {IDS_SX_INVALID_TANK_TAG,
     "Invalid crude tank tag [%1] specified in table RECEIVE.\n\nA valid crude tank tag  has 3 characters."},
    {IDS_SX_ALLOCATING_RECEIPTS, "Allocating Receipts ..."},
    {IDS_SX_SHIPMENT_NOT_SENT, "Shipment of material %1 in period %2 has not been sent %3 to tankage."},
    {IDS_SX_SHIPMENT_DUMPED, "Shipment of material %1 in period %2 dumped %3 on the ground"},
    {IDS_SX_EMPTY_MODE, "An empy mode entry was detected in table SXSKDLNK %1"},
    {IDS_SX_DUPLICATE_COMBINE_UNIT,
     "Duplicate CombineUnit %1 entry specified for Code %2 Mode %3 in table SXSKDLNK %4"},
    {IDS_SX_EMPTY_ENTRY, "An empy %1 entry was detected in table %2 %3"},
    {IDS_SX_DUPLICATE_ENTRY, "An duplicate %1 entry %2 was detected in table %3 %4"},
    {IDS_SX_TRANSFER_VALUE_MISSING, "A value is missing in column %1 of table\n\n%2."},
    {IDS_SX_TRANSFER_RATE_NEGATIVE,
     "Rate column values must be positive for Line %1 TankFrom %2 TankTo %3 in table TNK2TNK\n\n%4."},
    {IDS_SX_TRANSFER_HOURS_NEGATIVE, "MinHours column values must be positive in table TNK2TNK\n\n%1."},
    {IDS_SX_TRANSFER_DUPLICATE, "Duplicate tank transfer specified for Line %1 TrankFrom %2 TankTo %3 in\n\n%4."},
    {IDS_SX_MOVEINCREMENT_INVALID, "BatchMoveIncrement entry %1 is invalid for TimeSlice %2 in table SEQUENCE."},
    {IDS_SX_SPLITBATCH_INVALID, "SplitBatch entry %1 is invalid for TimeSlice %2 in table SEQUENCE."},
    {IDS_SX_TYPE_INVALID,
     "Type entry %1 is invalid for TimeSlice %2 in table SEQUENCE: UnitOp or TankTransfer expected."},
    {IDS_SX_COMBINATORIAL_SEQUENCING, "Exhaustive Combinatorial Batch Sequencing..."},
    {IDS_SX_SHIP_LINE_UNKNOWN,
     "Transfer line [%1] specified in the Line column of table SHIP not found in table TNK2TNK."},
    {IDS_SX_DUPLICATE_SLICEMAP_ROW,
     "Duplicate rowname %1 detected in table SLICEMAP\n\nOnly unique rownames are allowed."},
    // The model structure dialog and its editing dialogs.
    {IDS_TIMESLICE_NOT_IN_SEQUENCE,
     "Time Slice variable %1 not found in table SEQUENCE for unit %2 of screen %3\n\nAbort screen configuration "
     "editing?"},
    {IDS_ROW_NOT_SEVEN, "A valid material balance row with 7 characters starting with WBAL or VBAL must be specified."},
    {IDS_FEED_NOT_SEVEN, "A valid feed vector with 7 characters must be specified."},
    {IDS_PRODUCT_NOT_SEVEN, "A valid product vector with 7 characters must be specified."},
    {IDS_ROW_NOT_WBAL_OR_VBAL, "The material balance row must start with WBAL or VBAL for the specified material."},
    {IDS_ROW_NOT_VBAL, "The material balance row must start with VBAL for the specified material."},
    {IDS_WRONG_J_VARIABLE,
     "An incorrect J variable %1 has been specified for Time Slice %2 for unit %3 of screen %4.\n\nReplace this J "
     "variable with %5 ?"},
    {IDS_J_VARIABLE_NOT_IN_SEQUENCE,
     "The Time Slice %1 variable is no found in table SEQUENCE for the specified %2 J variable for unit %3 of "
     "screen %4.\n\nAbort screen configuration editing?"},
    {IDS_GENERATE_STRUCTURE,
     "Would you like to generate a new model file?\n\nIf yes is selected, please click OK in the following "
     "dialog to save the new model file."},
    {IDS_SAVE_GENERATED_STRUCTURE,
     "Would you like to save the automatically generated model file and overwrite your existing model.txt "
     "file?"},
    {IDS_SCREEN_PROMPT, "Enter description of the screen:"},
    {IDS_UNIT_TEXT_PROMPT, "Enter screen text of the unit:"},
    {IDS_MODE_PROMPT, "Enter screen text of the mode:"},
    {IDS_THROUGHPUT_PROMPT, "Enter througput variable:"},
    {IDS_VBAL_TANK_PROMPT, "Enter tank name (VBALxxx):"},
    {IDS_WBAL_TANK_PROMPT, "Enter tank name (WBALxxx):"},
    {IDS_FILE_NOT_FOUND, "File not found: MODEL.TXT"},
    // The batch information and qualities dialogs.
    {IDS_COL_TYPE, "Type"},
    {IDS_COL_DESCRIPTION, "Description"},
    {IDS_COL_QUALITY, "Quality"},
    {IDS_COL_COMPONENT, "Component"},
    {IDS_COL_VOLUME_PERCENT, "Volume %"},
    {IDS_COL_WEIGHT_PERCENT, "Weight %"},
    {IDS_COL_AMOUNT, "Amount"},
    {IDS_TYPE_FEED, "Feed"},
    {IDS_TYPE_YIELD, "Yield"},
    {IDS_COL_RATE, "Rate"},
    {IDS_RATE_PER_DAY, "%6.3f %s/Day"},
    {IDS_FEED_YIELD_MISMATCH, "Feed: %6.3f   Yield: %6.3f"},
    {IDS_TEXT_COLUMN_DETECTED, "Text column [%1] detected in [%2].\n\nThis column must be numeric."},
    {IDS_COLUMN_MISSING_IN_TABLE, "Required column %1 is missing in %2"},
    {IDS_SX_INVENTORY_DEFICITS, "Value of inventory deficits: %35.4f"},
    {IDS_SX_INVENTORY_EXCESSES, "Value of inventory excesses: %35.4f"},
    {62705, "Error %d during %s"},
    {62706, "Optimizer error %d during receipt allocation\n\nThis message should normally never appear.  Please "
            "contact Tarvo QUOR."},
};

// The built-in ids in order, each with the place of its first text in the
// list: found by a binary search, without a map of nodes made at every start
// for the few texts a run asks for.
struct BuiltinPlace
{
    // The sort key of kBuiltinOrder and the value FindBuiltin searches by. Being unsigned, ids
    // compare by plain magnitude, so the high ids such as 61446 or 63173 sort after the low ones
    // with no sign to consider.
    UINT nID;
    // Position of the entry in kBuiltinStrings, not in the sorted array. It leads from a found id
    // back to its text, and it breaks the tie when two entries carry the same id. It is only
    // meaningful while kBuiltinOrder is built from the very same list, which holds here because
    // both are fixed at compile time.
    unsigned index;
};

// Number of entries in the list, taken from the array itself, so adding or removing a text needs
// no count to be kept by hand. It counts entries and not ids: an id listed twice counts twice
// here, while kBuiltinIds counts it once.
constexpr std::size_t kBuiltinCount = std::size(kBuiltinStrings);

// Built by a lambda that is called on the spot and evaluated at compile time. The finished array
// is therefore constant data, ready before any initialiser runs at start, and FindBuiltin can be
// called from other static initialisers and from several threads without a lock. The list above
// may stay in any order: 52 stands near its end, after 56, and is still found, because only this
// array has to be sorted.
constexpr std::array<BuiltinPlace, kBuiltinCount> kBuiltinOrder = []
{
    // Starts as all zeros. The loop below overwrites every element, because the array and the list
    // share the size kBuiltinCount, so no zero place is left to be mistaken for an entry with id
    // 0.
    std::array<BuiltinPlace, kBuiltinCount> order{};
    // Pairs each id with its position before sorting loses the original order. For example, the
    // second entry of the list gives {11, 1} and the seventh gives {43, 6}. The cast is needed
    // because a size_t that is not a constant may not be narrowed to unsigned inside braces where
    // size_t is the wider type.
    for (std::size_t i = 0; i < kBuiltinCount; ++i)
        order[i] = {kBuiltinStrings[i].nID, static_cast<unsigned>(i)};
    // Orders by id first and by list position second. The second key matters because std::sort
    // does not keep equal elements in their old order: without it, which text an id listed twice
    // yields would be left to the sort. With places {43, 9}, {11, 1} and {43, 6} the result is
    // {11, 1}, {43, 6}, {43, 9}, so the earlier text of 43 comes first.
    std::sort(order.begin(), order.end(),
              [](const BuiltinPlace& a, const BuiltinPlace& b)
              { return a.nID != b.nID ? a.nID < b.nID : a.index < b.index; });
    // From here on the order is fixed. FindBuiltin relies on it for its binary search, and
    // kBuiltinIds relies on equal ids standing side by side, so a change to the sort above has to
    // keep both properties.
    return order;
}();

// Number of different built-in ids, worked out at compile time from the sorted array.
// GetStringTableSize needs this and not kBuiltinCount, since a repeated id still gives only one
// text that can be looked up. It has to be defined after kBuiltinOrder, whose value it reads.
constexpr std::size_t kBuiltinIds = []
{
    // Counts the places where a new id begins, which equals the number of different ids as long as
    // the array is sorted.
    std::size_t n = 0;
    // An element counts when it is the first or differs from its left neighbour. The test for i ==
    // 0 must come first, since it keeps i - 1 from wrapping round to a huge index. The conditional
    // operator binds more loosely than the || before it, so the whole condition selects between 1
    // and 0. For the sorted ids 11, 43, 43, 56 the steps add 1, 1, 0 and 1, which makes 3.
    for (std::size_t i = 0; i < kBuiltinCount; ++i)
        n += i == 0 || kBuiltinOrder[i].nID != kBuiltinOrder[i - 1].nID ? 1 : 0;
    // Never larger than kBuiltinCount, and equal to it exactly when no id is listed twice.
    return n;
}();

// The first built-in text of the id, or nullptr.
const char* FindBuiltin(UINT nID)
{
    // Finds the first place whose id is not below nID, in about ten comparisons for a list of this
    // size. Among equal ids that is the one with the lowest index, which is how the first listed
    // text wins. The comparison takes an element on the left and a bare id on the right, the order
    // in which std::lower_bound passes them.
    const auto it = std::lower_bound(kBuiltinOrder.begin(), kBuiltinOrder.end(), nID,
                                     [](const BuiltinPlace& p, UINT id) { return p.nID < id; });
    // The search also stops somewhere when the id is absent, so both checks are needed. With
    // places for 11, 43 and 56 alone, a search for 50 stops at 56 and fails the comparison of ids,
    // while a search for 60 runs to end(), which must be ruled out before it is dereferenced. A
    // null result can stand for "not built in" only because each entry of the list has a text; an
    // entry with a null text would look absent to the callers.
    return it != kBuiltinOrder.end() && it->nID == nID ? kBuiltinStrings[it->index].pszText : nullptr;
}

// The texts added by the program's subsystems, none of a built-in id.
struct Table
{
    // Guards texts. FindStringResource and GetStringTableSize take it shared, so look-ups do not
    // hold each other up, and AddStringTableEntries takes it exclusively. The built-in list needs
    // no guard because it is constant. Code added here that touches texts has to hold this lock in
    // the matching mode.
    std::shared_mutex mutex;
    // Maps an id to the pointer that was handed in; the characters themselves are neither copied
    // nor owned. Entries are added but not removed or replaced, which is what lets
    // FindStringResource give out a pointer that stays good after the lock is gone.
    std::unordered_map<UINT, const char*> texts;

    // Sets up the buckets in advance, so the map does not have to rehash while the first 512 texts
    // are added. Each added text still takes a node of its own.
    Table() { texts.reserve(kAddedTextsExpected); }
    // A sizing hint and not a limit: a 513th text is still accepted, and the map merely rehashes
    // when it has to grow. The constructor above may use the name before this line because the
    // bodies of member functions see the complete class.
    static constexpr std::size_t kAddedTextsExpected = 512; // the program's blocks add some 220
};

// Never destroyed: nothing but memory, which the process's exit hands back
// whole, and any text asked for while other objects go at the exit is still
// there.
Table& GetTable()
{
    // The table comes into being on the first call, and the language guarantees that this happens
    // once even when several threads arrive together. Creation on first use also means that a
    // static initialiser in another source file can add texts whatever the order in which the
    // files are initialised. What is static here is a reference to a heap object, so no destructor
    // is registered for the exit; a plain static Table would be destroyed there, and late look-ups
    // would then use a dead map and mutex.
    static Table& table = *new Table;
    // Hands back the same object on each call but takes no lock. The caller has to lock the mutex
    // before it touches texts, as the three functions below do.
    return table;
}

// Adapter between the hook of CString::LoadString and FindStringResource. The result tells whether
// the id has a text, and out is written only in that case, so after false the caller's string is
// as this function received it.
bool LoadFromTable(UINT nID, CString& out)
{
    // Goes through the same look-up as direct callers, so a text loaded through the hook and one
    // fetched by FindStringResource cannot differ: built-in ids come first, then the added ones.
    // The lock is already released when this call returns, and the pointer is still good to read
    // because stored texts are not replaced.
    const char* psz = FindStringResource(nID);
    // Tests the pointer and not the characters. An id whose text is the empty string therefore
    // counts as found and gives true with an empty string, while only an id without an entry gives
    // false.
    if (!psz)
        return false;
    // The text goes over as it stands in the table, with its line breaks, leading blanks and
    // markers such as %1 intact. Filling in the markers is left to whoever asked for the string.
    out = psz;
    // Reached only after out has been set, so true always goes together with a text from the
    // table.
    return true;
}

// Makes CString::LoadString work as soon as the table is linked into a program.
const bool g_installed = (InstallStringTable(), true);

} // namespace

// Looks in the built-in list first and in the added texts second, and gives nullptr when neither
// has the id. The result is the stored pointer itself, so the caller must not free it. The text is
// raw: some entries carry numbered markers, such as "Can't open report file %1" for 81, and others
// printf ones, such as "Can not find %s" for 62610, so the caller has to pick the formatting that
// suits the id. Bytes above 0x7F are passed on as Windows-1252 and not as UTF-8.
const char* FindStringResource(UINT nID)
{
    // Needs no lock and does not even create the added table, because the list and its order are
    // constants. Asking here first also settles the precedence, although AddStringTableEntries
    // already keeps built-in ids out of the map.
    if (const char* builtin = FindBuiltin(nID))
        return builtin;
    // Reached only when the id is not built in. If no texts have been added so far, this creates
    // an empty table, and the search below simply finds nothing.
    Table& table = GetTable();
    // Held until the function returns, so no writer can change the map while the search runs or
    // while the iterator is read. Shared mode lets several threads look up texts at the same time;
    // they wait only while a block of texts is being added.
    std::shared_lock lock(table.mutex);
    // Uses find and not operator[], because the latter would insert a null text for an unknown id,
    // and that would be a write to the map under a lock that allows only reading.
    auto it = table.texts.find(nID);
    // The pointer is copied into the return value before the lock is released. The iterator must
    // not outlive the lock, since a later insertion may rehash the map and invalidate it, but the
    // text pointer does not depend on the map's layout.
    return it == table.texts.end() ? nullptr : it->second;
}

// Adds a block of texts and returns TRUE only if every entry was taken. FALSE does not mean that
// nothing happened: a refused entry is skipped and the others stay in the table. The array
// pEntries may go away after the call, but the texts it points to must live as long as look-ups
// can happen, because only their addresses are kept; string literals meet this. Adding the same
// block a second time gives FALSE, as its ids are then already there.
BOOL AddStringTableEntries(const StringTableEntry* pEntries, size_t nCount)
{
    // A null array is acceptable only as an empty block: null with a count of 0 gives TRUE, null
    // with a count of 3 gives FALSE. Returning here keeps the loop from reading through the null
    // pointer, and neither creates the table nor takes the lock.
    if (!pEntries)
        return nCount == 0;
    // Fetched before locking because the mutex lives inside the table. When a static initialiser
    // makes the first call, this is the point at which the table is created.
    Table& table = GetTable();
    // Taken once for the whole block and not per entry. Other threads therefore find either none
    // of the block's new texts or all that were accepted, never a half-added block. Code under
    // this lock must not call FindStringResource or GetStringTableSize, because they would try to
    // lock the same mutex again on the same thread, which std::shared_mutex does not allow.
    std::unique_lock lock(table.mutex);
    // Starts as TRUE and can only fall to FALSE, so one refused entry decides the result whatever
    // follows it. A block with a count of 0 passes the loop untouched and reports TRUE.
    BOOL bAllNew = TRUE;
    // Goes through the whole block even after a refusal, so that one bad or repeated entry does
    // not cost the program the texts that come after it.
    for (size_t i = 0; i < nCount; ++i)
    {
        // The order of the tests matters, since emplace does the actual adding and runs only if
        // the first two have let the entry through. A null text is refused because a look-up could
        // not tell it from a missing id. A built-in id is refused because its text could never be
        // reached and GetStringTableSize would count the id twice. For an id already in the map,
        // emplace changes nothing and reports false, so the first text added stays. FindBuiltin
        // takes no lock and may be called here.
        if (!pEntries[i].pszText || FindBuiltin(pEntries[i].nID) != nullptr ||
            !table.texts.emplace(pEntries[i].nID, pEntries[i].pszText).second)
            bAllNew = FALSE;
    }
    // Tells that something was refused but not which entry or why. For a block of three new ids
    // whose second entry has the id 11 instead, the first and third are added, 11 keeps its
    // built-in text, and the result is FALSE.
    return bAllNew;
}

// Gives the number of ids that have a text, built-in and added together, and not the number of
// entries that were listed or offered. Refused entries and repeated ids do not raise it.
size_t GetStringTableSize()
{
    // Creates the empty table if this happens to be its first use, in which case the result is
    // just the number of built-in ids.
    Table& table = GetTable();
    // Needed even though only a count is read, because size() may not run while another thread is
    // inserting. The figure is right for the moment of the call; a block added straight afterwards
    // is not in it.
    std::shared_lock lock(table.mutex);
    // Plain addition is correct because the two sets of ids cannot overlap: AddStringTableEntries
    // refuses any id that FindBuiltin knows. With built-in ids 11, 43, 43 and 56 and two added
    // texts, this gives 3 + 2 = 5.
    return kBuiltinIds + table.texts.size();
}

// Runs by itself during the start of the program, through the initialiser of g_installed, and may
// also be called directly, for instance by code that needs LoadString before that initialiser has
// had its turn. Repeated calls just register the same function again. The cast of g_installed to
// void reads no value, which matters because the first call can come while that variable is still
// being initialised. FindStringResource does not depend on this call, as it works without the
// hook.
void InstallStringTable()
{
    (void)g_installed;
    // Registers a plain function with no state of its own, so nothing has to be kept alive for the
    // hook. Neither the table of added texts nor its lock is touched here; both come into play
    // only when a string is loaded whose id is not built in.
    SetLoadStringHook(&LoadFromTable);
}
