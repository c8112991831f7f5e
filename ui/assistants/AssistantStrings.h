// The string ids of the data assistants' texts and messages.
#pragma once

#include "platform/afx/Types.h"

constexpr UINT IDS_ASSIST_CREATE_PERIODS = 15019; // "Unable to locate QUOR table PERIODS\n\nCreate new table?"
constexpr UINT IDS_ASSIST_NEW = 15067;            // "NEW"
constexpr UINT IDS_ASSIST_CELL_ERROR = 15088;
constexpr UINT IDS_ASSIST_ROW = 15111;            // "Row"
constexpr UINT IDS_ASSIST_FORMULA_ROWS = 15112;   // row operations on rows with formulas
constexpr UINT IDS_ASSIST_EMPTY_ROW = 15113;      // "Invalid empty row."
constexpr UINT IDS_ASSIST_BLANK_CODE = 15114;     // "A blank Property Code has been detected."
constexpr UINT IDS_ASSIST_MISSING_LENGTH = 15115; // "Missing Period Length."
constexpr UINT IDS_ASSIST_ERROR = 10001;          // "Error"
constexpr UINT IDS_ASSIST_ALL_SALEABLE = 15091;   // "All Saleable Products"
constexpr UINT IDS_ASSIST_TOO_MANY_PLANTS_DLG = 15103;
constexpr UINT IDS_ASSIST_MATERIAL_REQUIRED = 15104;
constexpr UINT IDS_ASSIST_MARKET_REQUIRED = 15105;
constexpr UINT IDS_ASSIST_ONE_PLANT = 15245;
constexpr UINT IDS_ASSIST_DEMALLOC_EXISTS = 15246;
constexpr UINT IDS_ASSIST_GSUPPLY_NOT_IN_SUPPLY = 15295;
constexpr UINT IDS_ASSIST_VOL_STATUS = 15296;
constexpr UINT IDS_ASSIST_NOT_IN_LOCAL_BUY = 15297;
constexpr UINT IDS_ASSIST_LOCAL_MIN_OVER_MAX = 15298;
constexpr UINT IDS_ASSIST_MIN_OVER_LOCAL_MAX = 15304;
constexpr UINT IDS_ASSIST_MIN_OVER_MAX = 15305;
constexpr UINT IDS_ASSIST_BAD_PLANT_CODE = 15306;
constexpr UINT IDS_ASSIST_NO_ERRORS = 15312;
constexpr UINT IDS_ASSIST_DEMAND_EXISTS = 15313;
constexpr UINT IDS_ASSIST_FIX_AND_BOUND = 15314;
constexpr UINT IDS_ASSIST_SAVE_ANYWAY = 15315;
constexpr UINT IDS_ASSIST_BAD_MARKET = 15316;
constexpr UINT IDS_ASSIST_NOT_IN_ANY_SELL = 15317;
constexpr UINT IDS_ASSIST_NO_PLANTS = 15318;
constexpr UINT IDS_ASSIST_TOO_MANY_PLANTS = 15319;
constexpr UINT IDS_ASSIST_NOT_IN_LOCAL_SELL = 15320;
constexpr UINT IDS_ASSIST_NOT_ALLOCATED = 15321;
constexpr UINT IDS_ASSIST_BOUNDS_CONFLICT = 15322;
constexpr UINT IDS_ASSIST_MIN_OVER_ALLOCATED = 15323;
constexpr UINT IDS_ASSIST_MAX_UNDER_ALLOCATED = 15324;
