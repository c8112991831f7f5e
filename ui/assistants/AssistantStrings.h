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
