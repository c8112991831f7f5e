// The hand-over of a scheduling pass to the periodic engine (its entry
// SKEDBLDMODIFY): the inventory overflows and underflows of every material
// and the mode transition conflicts of every unit, in the entry's 18
// arguments. The document calls the entry through this interface so that a
// run installs the engine's entry and a test a recording one.
#pragma once

#include "platform/afx/String.h"

// The 18 arguments, in order; texts are fixed-width fields without terminators.
using ScheduleModifyFunction = int (*)(const char* pszEnginePath, int nEnginePathLength, const char* pszListing,
                                       int nListingLength, int* pnCaseIndex, int* pnMaterials, int* pnRows,
                                       const char* pszMaterialNames, int nMaterialNameLength, const char* pszRowNames,
                                       int nRowNameLength, float* pfValues, int* pnReturnBlock, char* pszMessages,
                                       int* pnConflicts, const char* pszConflictNames, int nConflictNameLength,
                                       float* pfConflictValues);

// The answers of the entry.
constexpr int kScheduleModifyFailed = 1;
constexpr int kScheduleModifyMipActivated = 2;

// The engine side of a call: what the application hands with every entry
// (the engine's path text, its return block and message buffer) and the entry.
struct ScheduleModifyTarget
{
    ScheduleModifyFunction entry = nullptr;
    const char* enginePath = "";
    int enginePathLength = 0;
    int* returnBlock = nullptr;
    char* messages = nullptr;
};
