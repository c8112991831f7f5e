// String ids of the schedule build: the table readers, the matrix reader,
// the receipt allocation and the build's own status texts and lines.
#pragma once

#include "platform/afx/Types.h"

// The frame of the table readers.
constexpr UINT IDS_SX_READING_TABLE = 257;             // status text with the table name (no text of its own)
constexpr UINT IDS_SX_TABLE_NOT_OPEN = 202;            // "Unable to open table %1"
constexpr UINT IDS_SX_TABLE_UNREADABLE = 10262;        // "Unable to retrieve data from existing table"
constexpr UINT IDS_SX_TABLE_INTERNAL_ERROR = 15026;    // "An internal Data Assistant error has occurred."
constexpr UINT IDS_SX_TABLE_MIXED_ROWNAMES = 15289;    // "Mixed numeric/text data cells in ROWNAMES column"
constexpr UINT IDS_SX_REQUIRED_COLUMN_MISSING = 15616; // "Required column %1 is missing in %2"
constexpr UINT IDS_SX_TEXT_COLUMN = 15615;             // "Text column [%1] detected in [%2]. ..."
// RECEIVE, SHIP and the receipt allocation.
constexpr UINT IDS_SX_INVALID_TANK_TAG = 410;
constexpr UINT IDS_SX_ALLOCATING_RECEIPTS = 433;
constexpr UINT IDS_SX_SHIPMENT_NOT_SENT = 437;
constexpr UINT IDS_SX_SHIPMENT_DUMPED = 438;
constexpr UINT IDS_SX_RECEIPT_NOT_SENT = 402;
constexpr UINT IDS_SX_RECEIPT_DUMPED = 403;
constexpr UINT IDS_SX_RECEIPT_EXCEEDS_MAXIMUM = 53;
constexpr UINT IDS_SX_PURCHASE_OUT_OF_BALANCE = 54;
// SEQUENCE.
constexpr UINT IDS_SX_INVALID_TIMESLICE = 350;
constexpr UINT IDS_SX_DUPLICATE_TIMESLICE = 351;
constexpr UINT IDS_SX_MAXRATE_MISSING = 352;
constexpr UINT IDS_SX_MAXRATE_INVALID = 353;
constexpr UINT IDS_SX_MINRATE_INVALID = 355;
constexpr UINT IDS_SX_MODEMINBATCH_INVALID = 356;
constexpr UINT IDS_SX_SUBMINBATCH_INVALID = 357;
constexpr UINT IDS_SX_MOVEINCREMENT_INVALID = 596;
constexpr UINT IDS_SX_SPLITBATCH_INVALID = 597;
constexpr UINT IDS_SX_TYPE_INVALID = 598;
// TNK2TNK.
constexpr UINT IDS_SX_TRANSFER_VALUE_MISSING = 576;
constexpr UINT IDS_SX_TRANSFER_RATE_NEGATIVE = 577;
constexpr UINT IDS_SX_TRANSFER_HOURS_NEGATIVE = 578;
constexpr UINT IDS_SX_TRANSFER_DUPLICATE = 579;
constexpr UINT IDS_SX_SHIP_LINE_UNKNOWN = 642;
// The matrix reader.
constexpr UINT IDS_SX_CANNOT_OPEN_FILE = 278; // "Can not open file %1"
// The build.
constexpr UINT IDS_SX_RESULTS_DATABASE_NOT_OPEN = 176;
constexpr UINT IDS_SX_GENERATING_BATCHES = 260;
constexpr UINT IDS_SX_GENERATING_INFO = 261;
constexpr UINT IDS_SX_GENERATING_SCALES = 262;
constexpr UINT IDS_SX_GENERATING_ARRIVALS = 264;
constexpr UINT IDS_SX_GENERATING_SALES = 265;
constexpr UINT IDS_SX_GENERATING_TANK_FLOWS = 266;
constexpr UINT IDS_SX_CALCULATING_LEVELS = 267;
constexpr UINT IDS_SX_TARGETS_MISSED = 271;
constexpr UINT IDS_SX_MISSED_BY = 272;
constexpr UINT IDS_SX_RECURSION_MESSAGES = 275;
constexpr UINT IDS_SX_COMBINATORIAL_SEQUENCING = 623;
constexpr UINT IDS_SX_INVENTORY_DEFICITS = 62569;
constexpr UINT IDS_SX_INVENTORY_EXCESSES = 62570;
constexpr UINT IDS_SX_ARCHIVE_NOT_READ = 2510; // "Unable to open file %1"
// The result tables and the link tables they read.
constexpr UINT IDS_SX_OUTPUTTING_TABLES = 336;
constexpr UINT IDS_SX_EMPTY_MODE = 513;
constexpr UINT IDS_SX_DUPLICATE_COMBINE_UNIT = 514;
constexpr UINT IDS_SX_EMPTY_ENTRY = 524;
constexpr UINT IDS_SX_DUPLICATE_ENTRY = 525;
constexpr UINT IDS_SX_DUPLICATE_SLICEMAP_ROW = 643;
