// The string ids of the model wizard's messages.
#pragma once

#include "platform/afx/Types.h"

constexpr UINT IDS_WIZ_ERROR_EXECUTING = 10005;     // "Error Executing %1"
constexpr UINT IDS_WIZ_CREATE_TABLE_FAILED = 10198; // "Create Table Failed."
constexpr UINT IDS_WIZ_FORMAT_EXCEL3 = 10236;
constexpr UINT IDS_WIZ_FORMAT_EXCEL4 = 10237;
constexpr UINT IDS_WIZ_FORMAT_EXCEL4_WORKBOOK = 10238;
constexpr UINT IDS_WIZ_FORMAT_EXCEL5 = 10251;
constexpr UINT IDS_WIZ_RETRIEVE_FAILED = 10262; // "Unable to retrieve data from existing table"
constexpr UINT IDS_WIZ_CLOSE_FAILED = 10263;
constexpr UINT IDS_WIZ_UPDATE_FAILED = 10264;  // "Update Failed.  Unable to change value(s) in  table."
constexpr UINT IDS_WIZ_COLUMN_MISSING = 15016; // "Required column missing"
constexpr UINT IDS_WIZ_OR = 15017;
constexpr UINT IDS_WIZ_INTERNAL_ERROR = 15026;
constexpr UINT IDS_WIZ_CREATE_BLENDS = 15018; // "Unable to locate QUOR table BLENDS\n\nCreate new table?"
constexpr UINT IDS_WIZ_CREATE_BLNMIX = 15021;
constexpr UINT IDS_WIZ_CREATE_BLNSPEC = 15027;
constexpr UINT IDS_WIZ_BLNPROP_MISSING = 15045; // "Unable to open BLNPROP specified table"
constexpr UINT IDS_WIZ_LIST_XLS5 = 15028;
constexpr UINT IDS_WIZ_LIST_XLS4 = 15073;
constexpr UINT IDS_WIZ_LIST_XLS3 = 15074;
constexpr UINT IDS_WIZ_LIST_XLW4 = 15078;
constexpr UINT IDS_WIZ_NO_CONFIGURATION = 15130;
constexpr UINT IDS_WIZ_READ_ONLY_WILL_NOT = 15234;
constexpr UINT IDS_WIZ_OPEN_ELSEWHERE_WILL_NOT = 15235;
constexpr UINT IDS_WIZ_FORMULAS_REMOVED = 15236;
constexpr UINT IDS_WIZ_READ_ONLY_CAN_NOT = 15237;
constexpr UINT IDS_WIZ_OPEN_ELSEWHERE_CAN_NOT = 15238;
constexpr UINT IDS_WIZ_UPDATE_QUESTION = 15239; // "Update Table(s)?"
constexpr UINT IDS_WIZ_CAPTION = 15242;         // "QUOR Data Assistant"
constexpr UINT IDS_WIZ_OLD_CRDCUTS = 15260;
constexpr UINT IDS_WIZ_SUBMODEL_MISSING = 15262;  // "Unable to open SUBMODS specified table"
constexpr UINT IDS_WIZ_RECURSION_BALANCE = 15271; // "RECURSION BALANCE"
constexpr UINT IDS_WIZ_PROPERTY_OF = 15272;       // " OF"
constexpr UINT IDS_WIZ_RESULTS_TABLE_MISSING = 15277;
constexpr UINT IDS_WIZ_RUN_LOG_DISCREPANCY = 15281;
constexpr UINT IDS_WIZ_OUTPUT_DATABASE_FORMAT = 15283;
constexpr UINT IDS_WIZ_MIXED_ROWNAMES = 15289;
constexpr UINT IDS_WIZ_REQUIRED_TABLE = 15291; // "QUOR Table required by Data Assistant not found:"
constexpr UINT IDS_WIZ_LOCAL_BUY_MISSING = 15292;
constexpr UINT IDS_WIZ_LOCAL_SELL_MISSING = 15310;
constexpr UINT IDS_WIZ_CREATED_BY = 15300;
constexpr UINT IDS_WIZ_NO_COLUMNS = 15355;
constexpr UINT IDS_WIZ_CANNOT_LAUNCH = 15480;
constexpr UINT IDS_WIZ_BAD_CLOSE_ARGUMENT = 20001;
constexpr UINT IDS_WIZ_METHOD_NOT_AVAILABLE = 20006;
