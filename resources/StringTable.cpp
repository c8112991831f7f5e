// The built-in texts of the program's string table and their look-up.
#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace
{

// Texts are Windows-1252; bytes above 0x7F are written as octal escapes.
const StringTableEntry kBuiltinStrings[] = {
    {1, "(No Model)"},
    {11, "%1\nis currently open! Save or close it now if desired."},
    {15, "Archiving Status"},
    {25, "Output file not specified."},
    {26, "Input file %1 does not exist."},
    {35, "Execution aborted"},
    {43, "INVDIST failed."},
    {56, "Table: %1\nis currently open!\n\nClose it for open to proceed!"},
    {66, "This file is maintained by QUOR.  Do not modify or try to read values from this file!"},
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
    {181, "Select a Model"},
    {182, "Model %1 has already been selected."},
    {268, "Moving blend batches ..."},
    {270, "        %1 violates maximum inventory limit in period %2 by %3"},
    {273, "Intraperiod Violations:"},
    {274, "Gross Margin"},
    {276, "IntraPeriod Feasible"},
    {277, "IntraPeriod Infeasibilities"},
    {278, "Can not open file %1"},
    {279, "Error updating file %1"},
    {282, "The solution file %1 is damaged: its header gives fewer records than rows, or a negative number of rows."},
    {284, "Unable to create %1 Primal/Dual Report File"},
    {285, "QUOR PRIMAL/DUAL SOLUTION REPORT"},
    {286, "PAGE"},
    {287, "FUNCTION VALUE:"},
    {288, "MODEL NAME:"},
    {289, "STATUS:"},
    {290, "OPTIMAL Basic Solution"},
    {291, "UNBOUNDED Solution"},
    {292, "NON-OPTIMAL Solution"},
    {293, "   INDEX ROW.NAME  ST    ACTIVITY   ROW.SLACK     LO.RHS      UP.RHS    PI.VALUE"},
    {296, "   INDEX COL.NAME  ST    ACTIVITY   COL.PRICE     LO.BND      UP.BND  MARG.VALUE"},
    {297, "CASE:"},
    {358, "Pass"},
    {368, "No tanks specified for QUOR-SX screen %1"},
    {370, "        %1 violates minimum inventory limit in period %2 by %3"},
    {401, "The archive file %1 already exists.\n\nEither delete this file or turn on the option to overwrite existing "
          "archive files."},
    {411, "MIP skipped because of identical previous solutions"},
    {420, "Unable to open or write to %1"},
    {422, "Invalid TimeSlice %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model screen "
          "configuration to resolve this problem.\n\n"},
    {423, "Invalid Throughput %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model screen "
          "configuration to resolve this problem.\n\n"},
    {424, "Invalid J Variable %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model screen "
          "configuration to resolve this problem.\n\n"},
    {425, "Invalid Material Balance Tank Feed %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX "
          "model screen configuration to resolve this problem.\n\n"},
    {426, "Invalid Material Balance Tank Product %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your "
          "QUOR-SX model screen configuration to resolve this problem.\n\n"},
    {427, "Invalid Tank Feed Vector %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model "
          "screen configuration to resolve this problem.\n\n"},
    {428, "Invalid Tank Product Vector %1 detected for %2 %3 in mode %4 submode %5.\nPlease edit your QUOR-SX model "
          "screen configuration to resolve this problem.\n\n"},
    {429, "Invalid Tank %1 detectect for screen %2.\nPlease edit your QUOR-SX model screen configuration to resolve "
          "this problem.\n\n"},
    {430, "Total underflow and overflow infeasibilities:  %1"},
    {440, "Static"},
    {451, "MIP activated because of active Esxp or Esxe values.\nMIP variables ignored for the present SX outer "
          "recursion pass."},
    {459, "The file version %1 of the loaded SHD file is out of date with the current SHD file version %2 of "
          "QUOR-SX.\n\nUse an older matching version of QUOR-SX to view this file."},
    {475, "        %1 material batch with TimeSlice %2 is SubMinBatch infeasible in period %3 by %4."},
    {498, "Unable to create the Recursion Validation Report\n\n%1\n\nusing the input MPS file\n\n%2"},
    {499, "There are no recursed pools for the input MPS file\n\n%1"},
    {500, "Reading MPS File ..."},
    {501, "Getting PCALCed Streams and Grouped Pools ..."},
    {505, "A File Name must be specified."},
    {554, "        %1 emptying constraint in period %2 by %3"},
    {555, "Total static tank emptying infeasibilities:    %1"},
    {558, "Feedstock Purchases"},
    {559, "Product Sales"},
    {560, "Utility Purchases"},
    {561, "Utility Sales"},
    {562, "Inventory Change"},
    {563, "Inventory Holding Costs"},
    {564, "Target Inventory Holding Costs"},
    {570, "Submodel Costs"},
    {572, "Economic Summary Information\n"},
    {573, "Total Infeasible Amount: %1"},
    {575, "Depooling Penalty Active for %1: %2"},
    {592, "--Scheduling Periods  ---------Last Period  -----------------Sum  ----------------------Type"},
    {593, "Unable to create the NLP Input File\n\n%1\n\nusing the input MPS file\n\n%2"},
    {594, "Done creating NLP Input File ..."},
    {599, "Total Esxp/Esxe:         %1"},
    {612, "Getting Initial Values for Linear Variables ..."},
    {613, "Can't create directory %1"},
    {620, "        For unit %1 mode %2 to %3 violates minimum mode transition time in period %4 by %5 days [%6]"},
    {622, "Total mode transition time infeasibilities:    %1"},
    {641, "Target"},
    {645, "Local model %1 is not \"Standard\" single period.\n\nPlease change the model type to \"Standard\""},
    {646, "Local model %1 is not multi-period.\n\nPlease change the model type to \"Periodic\""},
    {644, "Transfer Costs"},
    {684, "Suppress all local model spreadsheets as well?"},
    {706, "Unable to Launch Solution Tracking Component.\n\nPlease make sure that this component has been properly "
          "installed and the .NET framework is working properly."},
    {723, "Home directory %1 does not exist"},
    {724, "Home directory %1 does not contain a model %2"},
    {725, "Save Model As"},
    {730, "New Model"},
    {733, "Unable to create table %1\n\nPlease make sure that this table is not open and that the destination "
          "directory is not read only."},
    {765, "In order to be able to use the Solution Tracking Data Assistant, the model setting \"Output Solution "
          "Tracking Database Tables\" must be on.  This setting is located in the \"Output Database\" tab"},
    {789, "Submodel Calculator requires *.map and *.fil files. Verify that the Report Settings \221Delete *.map and "
          "*.fil Files at the End of Run\222 option is not selected, then regenerate the model."},
    {827, "Reporting"},
    {863, "Unable to launch Tarvo Assay Management\n\nPlease verify that Tarvo Assay Management has been properly "
          "installed and registered."},
    {882, "Unable to copy files to model %1"},
    {883, "Unable to delete all %1 in model %2"},
    {884, "Unable to remove model %1"},
    {891, "Unable to delete file %1"},
    {900, "Building Columns ..."},
    {901, "Building Rows ..."},
    {902, "Building Nonlinear Equations ..."},
    {903, "Building DORF Equations ..."},
    {904, "Building External Models ..."},
    {905, "Building SI structures ..."},
    {906, "Initializing NEXF ..."},
    {907, "Writing NEXF ..."},
    {914, "Generate Global Model tables succeeded.\n\nPlease look in your global model directory for the newly created "
          "tables starting with AUTO_GLOBAL."},
    {915, "Generate Global Model tables failed."},
    {1456, "Model:"},
    {1458, "Page"},
    {1463, "Min"},
    {1464, "Max"},
    {1470, "Solution Status:"},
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
    {1797, "Unhandled exception starting the QVT matrix generator."},
    {1798, "Unhandled exception loading the model data in the QVT matrix generator."},
    {1799, "Unhandled exception loading the cases in the QVT matrix generator."},
    {1800, "Unhandled exception performing validation in the QVT matrix generator."},
    {1802, "Unhandled exception performing case stacking in the QVT matrix generator."},
    {1805, "No SCD files were found."},
    {1813, "There was invalid data in Excel during table loading.  Please see the %s for more information.  These cell "
           "entries will be ignored if you execute the model."},
    {1835, "File sharing violation with %1"},
    {1878, "Select Model(s)"},
    {1940, "SQL Server is not supported for this option."},
    {1967, "Toggle QUOR-AO option\nTurn on QUOR-AO"},
    {1968, "Turn off QUOR-AO"},
    {1975, "Save Model to Extended Tags Format complete."},
    {1999, "Toggle QUOR-AO option"},
    {2510, "Unable to open file %1"},
    {2646,
     "The Input Database connection failed. Please reset the connection in General Model Settings, Input Database tab"},
    {2654,
     "There was invalid data in Excel during table loading.  Please see the %s for more information.  These table load "
     "errors will prevent a QVT solve due to the option being enabled - Prevent QVT solve if table load has errors."},
    {2657, "Nonlinear equations defined at the global level will not be used for VENK."},
    {2658, "Database Maintenance: Purge Existing"},
    {2659, "Database Maintenance: Keep Only Unique Cases"},
    {2660, "Database Maintenance"},
    {2662, "Error processing cases. One or more cases had generation errors and will not be solved."},
    {2663, "User Canceled Data Validation."},
    {2665, "User Canceled Model Execution."},
    {2666, "User Canceled Table Loading. Closing Model."},
    {2672, "No case data was retrieved from the output database."},
    {2673, "The model directory does not exist - %1"},
    {2693, "Change the Excel extension to XLSX in the QUOR Model Settings."},
    {2694, "The solution data was not written to the database. No reports will be created."},
    {7050, "User Tools"},
    {7051, "ShellExecute failure=%2 launching %1"},
    {7052, "No association found for %1 file extension.  Please associate extension in Explorer"},
    {7069, "Open of Clipboard Failed"},
    {7070, "Pg %1, Ln %2, Col %3"},
    {7071, "Ln %1, Col %2"},
    {7072, "The string '%1' was not found."},
    {7073, "Banner"},
    {7074, "Table of Contents"},
    {7075, "Passed the start of the file"},
    {7076, "Passed the end of the file"},
    {10001, "Error"},
    {10005, "Error Executing %1"},
    {10012, "Warning"},
    {10025, "Show help file information?"},
    {10061, "Warning -- No Matching Values Found For Deletion."},
    {10063, "No Key Values Specified."},
    {10074, " formatted column"},
    {10091, "Can Not Free SQL Statement."},
    {10092, "Can Not Find Extract Column."},
    {10100, "SQL BINARY Data Fetch Failed."},
    {10104, "Unknown SQL Data Type Encountered."},
    {10106, "No Match for Source Key Value."},
    {10107, "No Data Available To Put Into Cell."},
    {10108, "No Match for Target Key Value."},
    {10109, "Can Not Find Result Column."},
    {10110, "Data Type Not Yet Supported."},
    {10111, "The number of Key Fields does not match the number of Key Values."},
    {10112, "Key Fields are incorrectly specified."},
    {10113, "Key Values are incorrectly specified."},
    {10114, "Number of Source And Target Key Fields and/or Values Do Not  Match."},
    {10115, "Number of Extract Columns does not match number of Result Columns."},
    {10116, "No Match for Some Source Key Values."},
    {10122, "Can Not Find Result Column [%1]."},
    {10128, "ODBC SQL Invalid Handle Error encountered."},
    {10129, "ODBC SQLBindCol Statement Execution Error encountered."},
    {10130, "ODBC SQLGetTypeInfo Level 1 Function Failed."},
    {10133, "ODBC SQLGetInfo Level 1 Function Failed."},
    {10134, "Warning:  Database does not support delimited identifiers.  Column names with blanks will not be "
            "supported.  Other features may also not work."},
    {10141, "ODBC call to SQLAllocEnv failed."},
    {10142, "Make sure that ODBC drivers are available and properly configuerd."},
    {10143, "ODBC call to SQLAllocConnect failed."},
    {10144, "ODBC call to SQLSetConnectOption function to set SQL connection timeout failed."},
    {10145, "Failed to connect to ODBC data source."},
    {10146, "The following SQL connection parameters were used:"},
    {10147, "[%1] column added to Target Table."},
    {10149, "No records found (internal program errror)."},
    {10151, "ODBC SQLError function failed to return error condition information."},
    {10152, "Bad Handle passed to ODBC SQLError function."},
    {10153, "ODBC SQLAllocStmt failed."},
    {10154, "ODBC SQLFreeStmt function failed."},
    {10155, "ODBC SQLDisconnect function failed.  This error will normally occur if the program failed to connect to a "
            "specified ODBC data source."},
    {10156, "ODBC SQLFreeConnect function failed."},
    {10157, "ODBC SqlFreeEnv function failed."},
    {10160, "Warning:  ODBC Data type skipped.  Please check your data results carefully."},
    {10198, "Create Table Failed."},
    {10200, "ODBC Table Created: "},
    {10201, "ODBC CreateTable Failed."},
    {10203, "ODBC Insert Failed.  Unable to add row to table."},
    {10206, "Unable to find first data row in table."},
    {10207, "Warning -- Empty or Bad Column Name cell encountered in Row, Column: "},
    {10208, "Warning -- All further columns will be ignored."},
    {10209, "ODBC Update Failed.  Unable to change value(s) in  table."},
    {10213, "Column Addition Failed."},
    {10214, "Unable to update existing data source."},
    {10216, "Unable to update existing data source with specified values.."},
    {10217, "Find SQL type failed."},
    {10221, "ODBC SQLColumns Level 1 Function Failed."},
    {10223, "ODBC Remove Failed.  Unable to delete row(s) in  table."},
    {10225, "Data Source Name: [%1]"},
    {10236, "Excel3"},
    {10237, "Excel4"},
    {10238, "Excel4Workbook"},
    {10251, "Excel5"},
    {10255, "No ODBC Data Sources were detected."},
    {10262, "Unable to retrieve data from existing table"},
    {10263, "Unable to close Excel 5."},
    {10264, "Update Failed.  Unable to change value(s) in  table."},
    {10265, " formatted column"},
    {10266, "The APPEND option is invalid when ROW ADDITION has been set to off."},
    {10267, "No Match for Some Target Key Values."},
    {10280, "An ODBC error occurred while trying to retrieve ODBC Data Source Names."},
    {10281, "No error occurred for file %1"},
    {10282, "An unspecified file error occurred for file %1"},
    {10283, "The file %1 could not be located."},
    {10284, "All or part of the path %1 is invalid."},
    {10285, "The permitted number of open files was exceeded with %1"},
    {10286, "The file %1 could not be accessed."},
    {10287, "There was an attempt to use an invalid file handle with %1"},
    {10288, "There current working directory cannot be removed with %1"},
    {10289, "The are no more directory entries for  %1"},
    {10290, "There was an error trying to set the file pointer for %1"},
    {10291, "There was a hardware error while using %1"},
    {10292, "Sharing software was not loaded, or a shared region was locked while using %1"},
    {10293, "There was an attempt to lock a region that was already locked for %1"},
    {10294, "The disk is full while using %1"},
    {10295, "The end of file was reached for %1"},
    {10296, "Yes"},
    {10297, "No"},
    {10314, "Unable to open database [%1]"},
    {10315, "Unable to open table [%1]"},
    {10316, "An error occurred while trying to retrieve column information from table [%1]"},
    {10317, " Column [%1] with unsupported data type skipped."},
    {10318, "An error occurred while trying to close table [%1]"},
    {10319, "An error occurred while trying to retrieve a field value in table %1."},
    {10320, "An error occurred while trying to retrieve a record in table %1."},
    {10326, "UserName: [%1]"},
    {10328, "Update failed."},
    {10329, "[%1] column must exist when using the \"VALUES\" option with existing tables."},
    {10330, "Column Name: "},
    {10333, "No match for:"},
    {10345, "An error occurred while trying to delete a record in table %1."},
    {10346, "An error occurred while trying to insert a record into table %1."},
    {10347, "An error occurred while trying to update a record in table %1."},
    {10348, "An error occurred while trying to drop table %1."},
    {10349, "An error occurred while trying to create table %1."},
    {10350, "An error occurred while trying to add column %2 to table %1."},
    {15016, "Required column missing"},
    {15017, "or"},
    {15018, "Unable to locate QUOR table BLENDS\n\nCreate new table?"},
    {15019, "Unable to locate QUOR table PERIODS\n\nCreate new table?"},
    {15021, "Unable to locate QUOR table BLNMIX\n\nCreate new table?"},
    {15026, "An internal Data Assistant error has occurred."},
    {15027, "Unable to locate QUOR table BLNSPEC\n\nCreate new table?"},
    {15028, "XLS\t(Excel 5.0x)"},
    {15045, "Unable to open BLNPROP specified table"},
    {15067, "NEW"},
    {15073, "XLS\t(Excel 4.0x)"},
    {15074, "XLS\t(Excel 3.0x)"},
    {15078, "XLW\t(Excel 4.0x)"},
    {15080, "Table PERIODS"},
    {15088,
     "A cell error has been detected.\n\nError cells are drawn in highlighted colors.\n\nPlease correct any errors "
     "before proceeding."},
    {15111, "Row"},
    {15112, "The table update CAN NOT be completed as requested.\n\nRow operations such as removal or repositioning "
            "were detected.  These operations could adversely affect formulas."},
    {15113, "Invalid empty row."},
    {15114, "A blank Property Code has been detected."},
    {15115, "Missing Period Length."},
    {15116, "Table PERIODS - Read Only"},
    {15117, "Blending Data Assistant"},
    {15118, "Blending Data Assistant - Read Only"},
    {15130, "QUOR configuration information not found.\n\nPlease make sure that QUOR has been properly installed on "
            "your computer."},
    {15233, "Supply & Demand Data Assistant"},
    {15234, "One or more of the tables being accessed are Read Only or Combined.\n\nChanges WILL NOT be saved!\n\n"},
    {15235, "One or more of the tables being accessed are open by another program.\n\nChanges WILL NOT be saved!"},
    {15236, "One or more of the tables being accessed contains formulas.\n\nFormulas WILL BE REMOVED from all updated "
            "tables!"},
    {15237, "One or more of the tables being accessed are Read Only or Combined.\n\nChanges CAN NOT be saved!"},
    {15238, "One or more of the tables being accessed are open by another program.\n\nChanges CAN NOT be saved!"},
    {15239, "Update Table(s)?"},
    {15242, "QUOR Data Assistant"},
    {15254, "Supply & Demand Data Assistant - Read Only"},
    {15256, "Recursion Data Assistant"},
    {15257, "Recursion Data Assistant - Read Only"},
    {15260, "An unsupported older style CRDCUTS table has been encountered.\n\nPlease update your CRDCUTS table."},
    {15262, "Unable to open SUBMODS specified table"},
    {15271, "RECURSION BALANCE"},
    {15272, " OF"},
    {15277, "Unable to open required result database table %1\n\nPlease rerun your model with the Output Database "
            "option set to \"Model\""},
    {15281, "A discrepency was found between the number of RUNID %1 records in QUORLOGX compared to the number in "
            "QRCASE"},
    {15283, "Unable to open the Output Database with the specified format:  %1\n\nPlease rerun your model with the "
            "Output Database option set to \"Model\""},
    {15276, "Infeasibility Data Assistant"},
    {15288, "Global Supply & Demand Data Assistant - Read Only"},
    {15289, "Mixed numeric/text data cells in ROWNAMES column"},
    {15290, "Global Supply & Demand Data Assistant"},
    {15291, "QUOR Table required by Data Assistant not found:"},
    {15292, "Unable to open local BUY table:"},
    {15300, "Created by the QUOR Data Assistant"},
    {15310, "Unable to open local SELL table:"},
    {15325, "Solution Status Data Assistant"},
    {15330, "Table SUBMODS - Read Only"},
    {15331, "Table SUBMODS"},
    {15335, "A Submodel code must be specified."},
    {15336, "Invalid Submodel code %1\n\nA Submodel code must be 4 characters and must start with 'S'"},
    {15341, "Stream Data Assistant"},
    {15355, "No columns were detected in the table.\n\nPlease make sure that there are no blank rows in the table."},
    {15473, "Crude Data Assistant - Read Only"},
    {15474, "Crude Data Assistant"},
    {15480,
     "Unable to launch LibreOffice, which edits .xls workbooks\n\n\nMake sure:\n\n1) LibreOffice Calc is installed "
     "(the program soffice)\n\n2) There is enough free memory to run it\n\n3) The workbook can be converted: "},
    {15608, "Error\nCode = %1\nCode meaning = %2\nSource = %3\nDescription = %4"},
    {20001, "Internal Error--Incorrect CloseOleProgram argument specified."},
    {20006, "Internal Error--Specfied UpdateTable method not yet available."},
    {32794, "Open Model"},
    {32798, "Delete Model"},
    {57345, "For Help, press F1"},
    {59146, "%1 %2MB free"},
    {59148, "Low Disk Space: %1MB !"},
    {61446, "W699*** Warning.  Case %d has been truncated.  SEL formula: %s"},
    {61448, "The RVQ file is not found or it does not contain any usable data."},
    {61902, "Report Failed! "},
    {61906, "Move the tank"},
    {61907, "Move the unit"},
    {61908, "Ready"},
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
    {61952, " Read solution file %s"},
    {61953, " Cannot open solution file %s"},
    {61959, "Converting Nexf to Mps file ..."},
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
    {62142, "File not found: MODEL.TXT"},
    {62148, "Reporting has successfully finished."},
    {62149, "Reporting has been suspended by the user!"},
    {62150, "Reporting has failed!"},
    {62151, "Range"},
    {62152, "Summary"},
    {62153, "Result"},
    {62158, "Unable to retrieve table CASE cases."},
    {62162, "Read LP data first!"},
    {62163, "QUOR-SX Stopped because the total static tank infeasibility time %.3f is less than the threshold %g"},
    {62164, "QUOR-SX Stopped because of the infeasibility total is the same as the Esxp/Esxe total."},
    {62165, "Default Printer-Size !"},
    {62502, "Database Results.mdb is missing. Please update the database or rerun the model."},
    {62563, "Day:"},
    {62564, "Tank level:"},
    {62571, "Case Chart"},
    {62609, "Fail to open report!"},
    {62610, "Can not find %s"},
    {62611, "AO Execution Report Files %s"},
    {62612, "Generating AO Execution Report ..."},
    {62707, "Write heading..."},
    {63130, " -> Warning: %s is not recursed\n"},
    {63131, "Error opening"},
    {63132, "\n\n Removed a total of %d Recursed Variables"},
    {63133, "$ Simplification Log File for MPS File Name:  %s\n"},
    {63173, "Start Page"},
    {63501, "Please Reduce the Length of the Model Name"},
};

struct Table
{
    std::shared_mutex mutex;
    std::unordered_map<UINT, const char*> texts;

    Table()
    {
        texts.reserve(std::size(kBuiltinStrings) * 2);
        for (const StringTableEntry& e : kBuiltinStrings)
            texts.emplace(e.nID, e.pszText);
    }
};

Table& GetTable()
{
    static Table table;
    return table;
}

bool LoadFromTable(UINT nID, CString& out)
{
    const char* psz = FindStringResource(nID);
    if (!psz)
        return false;
    out = psz;
    return true;
}

// Makes CString::LoadString work as soon as the table is linked into a program.
const bool g_installed = (InstallStringTable(), true);

} // namespace

const char* FindStringResource(UINT nID)
{
    Table& table = GetTable();
    std::shared_lock lock(table.mutex);
    auto it = table.texts.find(nID);
    return it == table.texts.end() ? nullptr : it->second;
}

BOOL AddStringTableEntries(const StringTableEntry* pEntries, size_t nCount)
{
    if (!pEntries)
        return nCount == 0;
    Table& table = GetTable();
    std::unique_lock lock(table.mutex);
    BOOL bAllNew = TRUE;
    for (size_t i = 0; i < nCount; ++i)
    {
        if (!pEntries[i].pszText || !table.texts.emplace(pEntries[i].nID, pEntries[i].pszText).second)
            bAllNew = FALSE;
    }
    return bAllNew;
}

size_t GetStringTableSize()
{
    Table& table = GetTable();
    std::shared_lock lock(table.mutex);
    return table.texts.size();
}

void InstallStringTable()
{
    (void)g_installed;
    SetLoadStringHook(&LoadFromTable);
}
