// Message texts of the generated table workbooks (receipts, shipments and the
// scheduling product), added to the string table at start-up (engine/ProgramStrings.h).
#pragma once

#include "platform/afx/Types.h"

enum : UINT
{
    IDS_GEN_RECEIVE_TITLE = 207,
    IDS_GEN_TIBO_PROCESS_REFUSED = 245,
    IDS_GEN_TIBO_TABLE_FAILED = 246,
    IDS_GEN_TIBO_ROWSET_FAILED = 247,
    IDS_GEN_TIBO_COLSET_FAILED = 248,
    IDS_GEN_TIBO_TITLE = 249,
    IDS_GEN_TIBO_READING = 256,
    IDS_GEN_RECEIVE_NONE_IN_RANGE = 367,
    IDS_GEN_SHIP_NONE_IN_RANGE = 395,
    IDS_GEN_SHIP_TITLE = 396,
    IDS_GEN_CRUDE_MIX_CONFLICT = 452,
    IDS_GEN_TANK_NOT_DESIGNATED = 465,
    IDS_GEN_TIBO_READ_FAILED = 506,
    IDS_GEN_TIBO_NO_PROCESS = 510,
    IDS_GEN_CREATE_TABLE_FAILED = 733,
};

void InstallGeneratedTableStrings();
