// String ids of the submodel calculator and their registration in the string table.
#pragma once

#include "platform/afx/Types.h"

enum SmcStringId : UINT
{
    IDS_SMC_TITLE = 538,
    IDS_SMC_BALANCE = 539,
    IDS_SMC_USE = 540,
    IDS_SMC_CALC = 543,
    IDS_SMC_RESET = 544,
    IDS_SMC_HELP = 545,
    IDS_SMC_COLS_COUNT = 546,
    IDS_SMC_ROWS_COUNT = 547,
    IDS_SMC_PLACEHOLDER_COUNT = 548,
    IDS_SMC_NO_SOLUTION = 549,
    IDS_SMC_RESOLVE = 598,
    IDS_SMC_LEGEND = 624,
    IDS_SMC_IMPORT_SOLUTION = 768,
    IDS_SMC_CLIPBOARD = 769,
    IDS_SMC_RESET_PLACEHOLDER = 771,
    IDS_SMC_NO_TABLE_CACHE = 789,
    IDS_SMC_INVALID_FILE = 790,
    IDS_SMC_REFRESH = 809,
    IDS_SMC_NOT_SQUARE = 2691,
    IDS_SMC_ROW = 10183,
    IDS_SMC_TEXT = 10240,
    IDS_SMC_YES = 10296,
    IDS_SMC_NO = 10297,
    IDS_SMC_TABLE_NOT_OPENED = 15619,
    IDS_SMC_DUPLICATE_VALUES = 15620,
    IDS_SMC_SELECT_SMC_FILE = 63101,
    IDS_SMC_ADDED_COLUMN = 63102,
    IDS_SMC_DELETED_COLUMN = 63103,
    IDS_SMC_PLACEHOLDER_CHANGED = 63104,
    IDS_SMC_USED_IN_CALC = 63105,
    IDS_SMC_NOT_USED_IN_CALC = 63106,
    IDS_SMC_ADDED_COEFFICIENT = 63107,
    IDS_SMC_DELETED_COEFFICIENT = 63108,
    IDS_SMC_ADDED_ROW = 63109,
    IDS_SMC_DELETED_ROW = 63110,
    IDS_SMC_REFRESH_RESULTS = 63111,
    IDS_SMC_REFRESH_DONE = 63112,
    IDS_SMC_NOT_LOADED = 63113,
    IDS_SMC_COEFFICIENT_CHANGED = 63114,
    IDS_SMC_DESCRIPTION = 175,
    IDS_SMC_DATE_TIME = 62645,
    IDS_SMC_TAG = 62647,
    IDS_SMC_CASE_ID = 63167,
    IDS_SMC_SOLUTION_ID = 63169,
    IDS_SMC_NODE_ID = 63170,
    IDS_SMC_PERIOD_ID = 63171,
    IDS_SMC_MODEL_NAME = 63172,
};

// The refresh log's line for a changed row text. Its string id is taken by
// another text of the program, so the line is kept here.
constexpr const char* kSmcTextChangedLine = "Text changed: Row: %s Col: %s Old: %s New: %s\n";

// Adds the calculator's texts to the string table (once; later calls do nothing).
void InstallSmcStrings();
